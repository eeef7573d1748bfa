#pragma once
// The decoded characters of a source text, read one UTF-16 code unit at a
// time. Positions are offsets into the source's bytes: the text ends when
// the position reaches Size(). Three code units never occur in decoded text
// and carry marks instead: kPreformattedEnd and kPreformattedStart (the HTML
// decoder puts them around PRE blocks), and kHeadingMark, which a decoder
// that knows the document's structure puts at the start of each line of a
// heading (an e-book's h1 to h3, an FB2 title).
#include <cstdint>

class LumCharSource {
public:
    static constexpr char16_t kPreformattedEnd = 1;
    static constexpr char16_t kPreformattedStart = 2;
    static constexpr char16_t kHeadingMark = 3;

    virtual ~LumCharSource() = default;
    // One code unit at `position`, advancing it past the bytes consumed.
    virtual char16_t NextChar(int64_t& position) = 0;
    // Size of the source in bytes.
    virtual int64_t Size() const = 0;
};
