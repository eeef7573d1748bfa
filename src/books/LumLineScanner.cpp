#include "books/LumLineScanner.h"

#include "books/LumCharSource.h"
#include "books/LumLineEnds.h"
#include "books/LumUnitReader.h"
#include "books/LumProgress.h"

#include <cstdint>
#include <limits>

namespace {

// What the scan carries from line to line.
struct LumLineScanState {
    LumSourceLine line;
    bool preformatted = false;
    uint64_t units = 0;
};

constexpr char16_t kLineFeed = kLineEndFeed;
constexpr char16_t kCarriageReturn = kLineEndReturn;
constexpr char16_t kSpace = 32;
constexpr char16_t kTab = 9;

// Indentation of a line that is wider than 2^31 columns saturates; no
// comparison between such lines can matter.
int32_t AddColumns(int32_t indentation, uint32_t columns)
{
    const int64_t sum = int64_t(indentation) + columns;
    return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(sum);
}

template <class Reader>
bool LoneReturn(Reader& source, int64_t position, int64_t size)
{
    return CarriageReturnEndsLine([&source](int64_t& at) { return source.Next(at); }, position, size);
}

// Reads the leading white space of a line: measures its indentation and
// follows the preformatted marks. Returns the first other unit; `ended` is
// set when the text ended (or the source stopped advancing) first.
template <class Reader>
char16_t ReadLeading(Reader& source, int64_t& position, int64_t size, LumLineScanState& state, bool& ended)
{
    uint32_t column = 0;
    while (position < size) {
        const int64_t before = position;
        const char16_t unit = source.Next(position);
        if (position <= before)
            break;
        ++state.units;
        switch (unit) {
        case kCarriageReturn:
            // Before a line feed it is part of the line end; alone it is
            // the line end, which the rest of the line sees.
            if (!LoneReturn(source, position, size))
                break;
            return unit;
        case LumCharSource::kPreformattedEnd:
            state.preformatted = false;
            break;
        case LumCharSource::kPreformattedStart:
            state.preformatted = true;
            break;
        case LumCharSource::kHeadingMark:
            state.line.heading = true;
            break;
        case kSpace:
            state.line.indentation = AddColumns(state.line.indentation, 1);
            ++column;
            break;
        case kTab: {
            const uint32_t width = 8 - column % 8;
            state.line.indentation = AddColumns(state.line.indentation, width);
            column += width;
            break;
        }
        default:
            return unit;
        }
    }
    position = size;
    ended = true;
    return 0;
}

// Reads the rest of a line, from its first unit after the leading white
// space up to and with its line end. Letters and spaces alternate without
// pattern, so nothing is decided per unit but the rare line feed and marks.
template <class Reader>
void ReadRest(Reader& source, char16_t unit, int64_t& position, int64_t size, LumLineScanState& state)
{
    bool text = false;
    for (;;) {
        text |= unit > kSpace;
        if (unit <= kCarriageReturn) {
            if (unit == kLineFeed || (unit == kCarriageReturn && LoneReturn(source, position, size)))
                break;
            if (unit == LumCharSource::kPreformattedEnd || unit == LumCharSource::kPreformattedStart)
                state.preformatted = unit == LumCharSource::kPreformattedStart;
            else if (unit == LumCharSource::kHeadingMark)
                state.line.heading = true;
        }
        if (position >= size)
            break;
        const int64_t before = position;
        unit = source.Next(position);
        // A source that stops advancing has nothing more to give; treating
        // that as the end keeps the scan finite.
        if (position <= before) {
            position = size;
            break;
        }
        ++state.units;
    }
    if (text)
        state.line.hasText = true;
}

template <class Reader>
LumLineScan ScanWith(Reader& source, int64_t size, bool preformatted, LumProgress* progress)
{
    LumLineScan scan;
    LumLineScanState state;
    state.preformatted = preformatted;
    int64_t position = 0;
    while (position < size) {
        state.line = LumSourceLine{};
        state.line.start = position;
        state.line.preformatted = state.preformatted;
        bool ended = false;
        // The unit that ends the leading white space belongs to the rest.
        const char16_t first = ReadLeading(source, position, size, state, ended);
        if (!ended)
            ReadRest(source, first, position, size, state);
        state.line.end = position;
        scan.headingMarks = scan.headingMarks || state.line.heading;
        scan.lines.push_back(state.line);
        if (progress != nullptr)
            progress->SetPosition(position);
    }
    scan.units = state.units;
    return scan;
}

} // namespace

LumLineScan LumLineScanner::Scan(LumCharSource& source, bool preformatted, LumProgress* progress)
{
    const int64_t size = source.Size();
    return WithUnitReader(source, [&](auto& reader) { return ScanWith(reader, size, preformatted, progress); });
}
