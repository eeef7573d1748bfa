#pragma once
// Where a source line ends. A line feed ends it, and so does a carriage
// return that no line feed follows: classic Mac OS files (and the e-text
// collections made on them) end every line with a carriage return alone,
// and reading such a file as one line would glue the last word of each line
// to the first of the next.
#include <cstdint>

inline constexpr char16_t kLineEndFeed = 10;
inline constexpr char16_t kLineEndReturn = 13;

// Whether the carriage return just read, with `position` after it, ends
// the line. `next(at)` reads the unit at `at` and advances `at`; the
// position itself is left where it is, so the line feed of a CR LF pair is
// read by the caller as usual.
template <class Next>
bool CarriageReturnEndsLine(Next&& next, int64_t position, int64_t size)
{
    if (position >= size)
        return true;
    int64_t at = position;
    const char16_t unit = next(at);
    // A source that stops advancing has nothing more: the line ends.
    return at <= position || unit != kLineEndFeed;
}
