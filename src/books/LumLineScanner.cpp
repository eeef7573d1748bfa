#include "books/LumLineScanner.h"

#include "books/LumCharSource.h"
#include "books/LumLineEnds.h"
#include "books/LumUnitReader.h"
#include "books/LumProgress.h"
#include "platform/LargePages.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>

namespace {

constexpr char16_t kLineFeed = kLineEndFeed;
constexpr char16_t kCarriageReturn = kLineEndReturn;
constexpr char16_t kSpace = 32;
constexpr char16_t kTab = 9;
// Units are decoded in pieces of this many; a piece ends early at a line
// feed or a carriage return, so a line end is always its last unit.
constexpr size_t kScanChunk = 4096;
// Texts have lines of 60 to 80 bytes; a little less is planned for.
constexpr int64_t kTypicalLineBytes = 48;
constexpr int64_t kReservedLinesLimit = int64_t(1) << 22;
// Lines between two reports to the prefault thread.
constexpr size_t kPrefaultReport = size_t(1) << 15;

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

// The line table of a large text takes tens of megabytes, and on a fresh
// process every page of it costs a fault when the scan first writes it.
// A second thread takes those faults a little ahead of the scan, within a
// bound, so pages the scan will not reach are rarely touched.
class LineTablePrefault {
public:
    static constexpr size_t kAhead = size_t(16) << 20;
    static constexpr size_t kStep = size_t(2) << 20;

    LineTablePrefault(void* start, size_t bytes) : start_(static_cast<uint8_t*>(start)), bytes_(bytes)
    {
        if (bytes_ < 2 * kAhead)
            return;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // The scan takes its own faults.
        }
    }
    ~LineTablePrefault() { Stop(); }
    // Before the table moves: the thread must not go on in the old one.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    LineTablePrefault(const LineTablePrefault&) = delete;
    LineTablePrefault& operator=(const LineTablePrefault&) = delete;

    bool Running() const { return thread_.joinable(); }
    // The scan has written this many bytes of the table.
    void Reached(size_t bytes)
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            reached_ = bytes;
        }
        changed_.notify_all();
    }

private:
    void Run()
    {
        size_t populated = 0;
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            changed_.wait(guard, [&] { return stop_ || populated < Target(); });
            if (stop_)
                return;
            const size_t target = Target();
            guard.unlock();
            while (populated < target) {
                const size_t piece = std::min(kStep, target - populated);
                if (!PopulatePages(start_ + populated, piece))
                    return;
                populated += piece;
            }
            guard.lock();
        }
    }
    size_t Target() const { return std::min(bytes_, reached_ + kAhead); }

    uint8_t* start_;
    size_t bytes_;
    std::mutex lock_;
    std::condition_variable changed_;
    size_t reached_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// One line being scanned, carried from piece to piece.
struct LineState {
    LumSourceLine line;
    // Still in the leading white space, and its width so far.
    bool leading = true;
    uint32_t column = 0;
    bool text = false;
    bool ended = false;
};

// Takes the units of a piece that belong to the leading white space:
// measures the indentation and follows the marks. Returns the index of the
// first other unit. A carriage return before a line feed is part of the
// line end and is passed over; alone it ends the line.
template <class Reader>
size_t TakeLeading(Reader& source, const char16_t* units, size_t count, int64_t position, int64_t size,
    LineState& state, bool& preformatted)
{
    for (size_t i = 0; i < count; ++i) {
        switch (units[i]) {
        case kCarriageReturn:
            // A line end is the last unit of its piece, so `position` is
            // just after it.
            if (LoneReturn(source, position, size)) {
                state.ended = true;
                return count;
            }
            break;
        case LumCharSource::kPreformattedEnd:
            preformatted = false;
            break;
        case LumCharSource::kPreformattedStart:
            preformatted = true;
            break;
        case LumCharSource::kHeadingMark:
            state.line.heading = true;
            break;
        case kSpace:
            state.line.indentation = AddColumns(state.line.indentation, 1);
            ++state.column;
            break;
        case kTab: {
            const uint32_t width = 8 - state.column % 8;
            state.line.indentation = AddColumns(state.line.indentation, width);
            state.column += width;
            break;
        }
        default:
            state.leading = false;
            return i;
        }
    }
    return count;
}

// Takes the rest of a piece after the leading white space. Letters and
// spaces alternate without pattern, so nothing is decided per unit but the
// rare line end and marks.
template <class Reader>
void TakeRest(Reader& source, const char16_t* units, size_t from, size_t count, int64_t position, int64_t size,
    LineState& state, bool& preformatted)
{
    bool text = false;
    for (size_t i = from; i < count; ++i) {
        const char16_t unit = units[i];
        text |= unit > kSpace;
        if (unit <= kCarriageReturn) {
            if (unit == kLineFeed || (unit == kCarriageReturn && LoneReturn(source, position, size)))
                state.ended = true;
            else if (unit == LumCharSource::kPreformattedEnd || unit == LumCharSource::kPreformattedStart)
                preformatted = unit == LumCharSource::kPreformattedStart;
            else if (unit == LumCharSource::kHeadingMark)
                state.line.heading = true;
        }
    }
    state.text |= text;
}

// The first byte at or below 13 in [from, limit), or limit. Nearly every
// byte of a text is above, so sixteen are looked at together where the
// processor allows.
// What the decoder's table holds for a byte it must decode itself.
constexpr char16_t kNeedsDecoder = 0xFFFF;

size_t LowByte(const uint8_t* bytes, size_t from, size_t limit)
{
#if defined(__SSE2__)
    const __m128i thirteen = _mm_set1_epi8(13);
    while (from + 16 <= limit) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v));
        if (low != 0)
            return from + size_t(std::countr_zero(unsigned(low)));
        from += 16;
    }
#endif
    while (from < limit && bytes[from] > 13)
        ++from;
    return from;
}

// A line of a text whose bytes are its units (LumPlainDecoder::
// BytesAreUnits), read from the decoder's buffer without decoding: the
// same line as the unit by unit scan finds. A line that does not end
// within the buffer, or holds a byte that needs the decoder, is left to
// that scan (false, nothing taken).
bool ScanLineAsBytes(LumPlainDecoder& decoder, int64_t& position, int64_t size, LineState& state, uint64_t& units)
{
    size_t available = 0;
    const uint8_t* bytes = decoder.BufferedBytes(position, available);
    if (bytes == nullptr)
        return false;
    available = size_t(std::min<int64_t>(int64_t(available), size - position));
    const bool textEnds = position + int64_t(available) == size;
    int32_t indentation = 0;
    uint32_t column = 0;
    size_t i = 0;
    for (; i < available; ++i) {
        const char16_t unit = decoder.UnitOfByte(bytes[i]);
        if (unit == kSpace) {
            indentation = AddColumns(indentation, 1);
            ++column;
        } else if (unit == kTab) {
            const uint32_t width = 8 - column % 8;
            indentation = AddColumns(indentation, width);
            column += width;
        } else {
            break;
        }
    }
    bool text = false;
    size_t end = 0;
    for (size_t from = i;;) {
        const size_t low = LowByte(bytes, from, available);
        for (size_t k = from; k < low && !text; ++k)
            text = decoder.UnitOfByte(bytes[k]) > kSpace;
        if (low == available) {
            // A text that ends without a line end ends its last line.
            if (!textEnds)
                return false;
            end = available;
            break;
        }
        const char16_t unit = decoder.UnitOfByte(bytes[low]);
        if (unit == kLineFeed) {
            end = low + 1;
            break;
        }
        if (unit == kCarriageReturn) {
            if (low + 1 == available) {
                if (!textEnds)
                    return false;
                end = available;
                break;
            }
            // Before a line feed it is part of the line end; alone it is
            // the line end. A byte the decoder must look at comes next:
            // only the decoder can say what follows.
            const char16_t next = decoder.UnitOfByte(bytes[low + 1]);
            if (next == kNeedsDecoder)
                return false;
            end = next == kLineFeed ? low + 2 : low + 1;
            break;
        }
        // Below 14 but no line end: a control unit, or a byte the decoder
        // must look at.
        if (unit == kNeedsDecoder)
            return false;
        text = text || unit > kSpace;
        from = low + 1;
    }
    state.line.indentation = indentation;
    state.text = text;
    state.leading = false;
    state.ended = true;
    units += end;
    position += int64_t(end);
    return true;
}

template <class Reader>
LumLineScan ScanWith(Reader& source, int64_t size, bool preformatted, LumProgress* progress)
{
    LumLineScan scan;
    // Growing the table by doubling copies it and touches fresh memory
    // each time; a room for lines of ordinary length is taken at once
    // (pages never written cost nothing), within a bound.
    scan.lines.reserve(size_t(std::min(size / kTypicalLineBytes, kReservedLinesLimit)) + 1);
    PreferLargePages(scan.lines.data(), scan.lines.capacity() * sizeof(LumSourceLine));
    LineTablePrefault prefault(scan.lines.data(), scan.lines.capacity() * sizeof(LumSourceLine));
    char16_t units[kScanChunk];
    int64_t position = 0;
    while (position < size) {
        LineState state;
        state.line.start = position;
        state.line.preformatted = preformatted;
        if constexpr (std::is_same_v<Reader, LumPlainUnitReader>) {
            if (source.source.BytesAreUnits())
                ScanLineAsBytes(source.source, position, size, state, scan.units);
        }
        // A source that stops advancing has nothing more to give: the
        // reader then moves the position to the end, which keeps the scan
        // finite.
        while (!state.ended && position < size) {
            const size_t count = source.Read(position, size, units, kScanChunk, kLineFeed, kCarriageReturn);
            scan.units += count;
            size_t from = 0;
            if (state.leading)
                from = TakeLeading(source, units, count, position, size, state, preformatted);
            if (!state.ended)
                TakeRest(source, units, from, count, position, size, state, preformatted);
        }
        state.line.end = position;
        state.line.hasText = state.text;
        scan.headingMarks = scan.headingMarks || state.line.heading;
        if (scan.lines.size() == scan.lines.capacity())
            prefault.Stop();
        scan.lines.push_back(state.line);
        if (prefault.Running() && scan.lines.size() % kPrefaultReport == 0)
            prefault.Reached(scan.lines.size() * sizeof(LumSourceLine));
        if (progress != nullptr)
            progress->SetPosition(position);
    }
    return scan;
}

} // namespace

LumLineScan LumLineScanner::Scan(LumCharSource& source, bool preformatted, LumProgress* progress)
{
    const int64_t size = source.Size();
    return WithUnitReader(source, [&](auto& reader) { return ScanWith(reader, size, preformatted, progress); });
}
