#pragma once
// The import reads every character of a source twice, so the way it is
// read matters. Plain text, the common case, is decoded by the plain
// decoder a line or more at a time (DecodeUnits), and looked at unit by
// unit through its inline fast path, instead of the virtual NextChar
// (which does nothing but call it); every other source goes through
// NextChar.
#include "books/LumCharSource.h"
#include "books/LumPlainDecoder.h"

#include <typeinfo>

// Decodes units from `position` into `units` until a unit of `stops` (at
// most two; 0 stands for none) has been read, `capacity` units are there,
// the position reaches `end`, or the source stops advancing (then the
// position is set to `end`). Returns the count. Keeping the decoding in a
// loop of its own, apart from the work on the units, lets the compiler keep
// the decoder's state in registers.
template <class Next>
size_t ReadUnitsWith(Next&& next, int64_t& position, int64_t end, char16_t* units, size_t capacity, char16_t stopA,
    char16_t stopB)
{
    size_t count = 0;
    int64_t at = position;
    while (count < capacity && at < end) {
        const int64_t before = at;
        const char16_t unit = next(at);
        if (at <= before) {
            at = end;
            break;
        }
        units[count++] = unit;
        if (unit != 0 && (unit == stopA || unit == stopB))
            break;
    }
    position = at;
    return count;
}

struct LumVirtualUnitReader {
    LumCharSource& source;
    char16_t Next(int64_t& position) { return source.NextChar(position); }
    size_t Read(int64_t& position, int64_t end, char16_t* units, size_t capacity, char16_t stopA, char16_t stopB)
    {
        return ReadUnitsWith([this](int64_t& at) { return source.NextChar(at); }, position, end, units, capacity,
            stopA, stopB);
    }
};

struct LumPlainUnitReader {
    LumPlainDecoder& source;
    char16_t Next(int64_t& position) { return LumPlainDecoder::AsCharacter(source.DecodePlain(position)); }
    size_t Read(int64_t& position, int64_t end, char16_t* units, size_t capacity, char16_t stopA, char16_t stopB)
    {
        return source.DecodeUnits(position, end, units, capacity, stopA, stopB);
    }
};

// The units up to and with the next line feed (see ReadUnitsWith).
template <class Reader>
size_t ReadUnits(Reader& reader, int64_t& position, int64_t end, char16_t* units, size_t capacity)
{
    return reader.Read(position, end, units, capacity, u'\n', 0);
}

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
