#pragma once
// The import reads every character of a source twice, one call per code
// unit, so the call itself matters. Plain text, the common case, is read
// through the plain decoder's inline fast path instead of the virtual
// NextChar (which does nothing but call it); every other source goes
// through NextChar.
#include "books/LumCharSource.h"
#include "books/LumPlainDecoder.h"

#include <typeinfo>

// Decodes units from `position` into `units` until a line feed has been
// read, `capacity` units are there, the position reaches `end`, or the
// source stops advancing (then the position is set to `end`). Returns the
// count. Keeping the decoding in a loop of its own, apart from the work on
// the units, lets the compiler keep the decoder's state in registers.
template <class Reader>
size_t ReadUnits(Reader& reader, int64_t& position, int64_t end, char16_t* units, size_t capacity)
{
    size_t count = 0;
    int64_t at = position;
    while (count < capacity && at < end) {
        const int64_t before = at;
        const char16_t unit = reader.Next(at);
        if (at <= before) {
            at = end;
            break;
        }
        units[count++] = unit;
        if (unit == u'\n')
            break;
    }
    position = at;
    return count;
}

struct LumVirtualUnitReader {
    LumCharSource& source;
    char16_t Next(int64_t& position) { return source.NextChar(position); }
};

struct LumPlainUnitReader {
    LumPlainDecoder& source;
    char16_t Next(int64_t& position) { return LumPlainDecoder::AsCharacter(source.DecodePlain(position)); }
};

// Calls run(reader) with the fastest reader for the source.
template <class Run>
auto WithUnitReader(LumCharSource& source, Run&& run)
{
    // Only the exact class is known to read as DecodePlain does; a class
    // derived from it may answer NextChar otherwise.
    if (typeid(source) == typeid(LumPlainDecoder)) {
        LumPlainUnitReader reader{static_cast<LumPlainDecoder&>(source)};
        return run(reader);
    }
    LumVirtualUnitReader reader{source};
    return run(reader);
}
