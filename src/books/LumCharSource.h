#pragma once
// The decoded characters of a source text, read one UTF-16 code unit at a
// time. Positions are offsets into the source's bytes: the text ends when
// the position reaches Size(). Two code units never occur in decoded text
// and carry marks instead: kPreformattedEnd and kPreformattedStart (the HTML
// decoder puts them around PRE blocks).
#include <cstdint>

class LumCharSource {
public:
    static constexpr char16_t kPreformattedEnd = 1;
    static constexpr char16_t kPreformattedStart = 2;

    virtual ~LumCharSource() = default;
    // One code unit at `position`, advancing it past the bytes consumed.
    virtual char16_t NextChar(int64_t& position) = 0;
    // Size of the source in bytes.
    virtual int64_t Size() const = 0;
};
