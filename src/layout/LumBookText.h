#pragma once
// What the layout reads of an open book: the bytes of the text area at
// random offsets, the paragraph and source-line tables, and the heading
// table. Keeping this narrow lets the engine run on a book file, on a book
// image in memory (tests, fuzzing, benchmarks) or on anything else.
#include <cstdint>
#include <optional>
#include <vector>

class LumBookText {
public:
    virtual ~LumBookText() = default;

    // Copies `length` bytes at `position`; bytes outside the text area read
    // as zeros.
    virtual void Read(void* buffer, uint32_t length, uint32_t position) = 0;
    // Paragraph and source-line start positions, each ending with the end
    // of the text area.
    virtual const std::vector<uint32_t>& ParagIndex() const = 0;
    virtual const std::vector<uint32_t>& LineIndex() const = 0;
    // The number of heading words of a paragraph, when it is a heading.
    virtual std::optional<uint32_t> HeadingWords(uint32_t paragraph) = 0;
};
