#include "books/LumLineScanner.h"

#include "books/LumCharSource.h"
#include "books/LumItemEncoder.h"
#include "books/LumProgress.h"

#include <cstdint>
#include <limits>

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kSpace = 32;
constexpr char16_t kTab = 9;

// Indentation of a line that is wider than 2^31 columns saturates; no
// comparison between such lines can matter.
int32_t AddColumns(int32_t indentation, uint32_t columns)
{
    const int64_t sum = int64_t(indentation) + columns;
    return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(sum);
}

// The state of one line while its code units are read.
struct LineReader {
    LumSourceLine line;
    bool leading = true;
    uint32_t column = 0;

    // Returns true when the unit ends the line.
    bool Take(char16_t unit, bool& preformatted)
    {
        if (leading) {
            switch (unit) {
            case kCarriageReturn:
                return false;
            case LumCharSource::kPreformattedEnd:
                preformatted = false;
                return false;
            case LumCharSource::kPreformattedStart:
                preformatted = true;
                return false;
            case kSpace:
                line.indentation = AddColumns(line.indentation, 1);
                ++column;
                return false;
            case kTab: {
                const uint32_t width = 8 - column % 8;
                line.indentation = AddColumns(line.indentation, width);
                column += width;
                return false;
            }
            default:
                // Any other unit ends the leading white space and belongs
                // to the rest of the line.
                leading = false;
                break;
            }
        }
        if (unit > kSpace) {
            line.hasText = true;
            return false;
        }
        if (unit == kLineFeed)
            return true;
        if (unit == LumCharSource::kPreformattedEnd)
            preformatted = false;
        else if (unit == LumCharSource::kPreformattedStart)
            preformatted = true;
        return false;
    }
};

} // namespace

LumLineScan LumLineScanner::Scan(LumCharSource& source, bool preformatted, LumProgress* progress)
{
    LumLineScan scan;
    LumItemEncoder counter(nullptr);
    const int64_t size = source.Size();
    int64_t position = 0;
    while (position < size) {
        LineReader reader;
        reader.line.start = position;
        reader.line.preformatted = preformatted;
        counter.BeginLine();
        while (position < size) {
            const int64_t before = position;
            const char16_t unit = source.NextChar(position);
            // A source that stops advancing has nothing more to give;
            // treating that as the end keeps the scan finite.
            if (position <= before) {
                position = size;
                break;
            }
            counter.Feed(unit);
            if (reader.Take(unit, preformatted))
                break;
        }
        counter.EndLine();
        reader.line.end = position;
        scan.lines.push_back(reader.line);
        if (progress != nullptr)
            progress->SetPosition(position);
    }
    scan.itemBytes = counter.Bytes();
    return scan;
}
