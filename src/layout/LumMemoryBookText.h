#pragma once
// A book held in memory: the text-area bytes at their file offsets, the
// two tables and the heading counts. Tests, fuzzing and benchmarks build
// their books with it; LumMemoryBookText::Builder writes the items.
#include "layout/LumBookText.h"

#include <map>
#include <string>
#include <string_view>

class LumMemoryBookText : public LumBookText {
public:
    // Offset of the first text item in a book file.
    static constexpr uint32_t kTextStart = 40;

    void Read(void* buffer, uint32_t length, uint32_t position) override;
    const std::vector<uint32_t>& ParagIndex() const override { return parag_; }
    const std::vector<uint32_t>& LineIndex() const override { return lines_; }
    std::optional<uint32_t> HeadingWords(uint32_t paragraph) override;

    // Raw access for builders and for hostile-input tests.
    std::vector<uint8_t>& Bytes() { return bytes_; }
    std::vector<uint32_t>& MutableParag() { return parag_; }
    std::vector<uint32_t>& MutableLines() { return lines_; }
    std::map<uint32_t, uint32_t>& Headings() { return headings_; }

    // Writes items the way the importer does: runs of at most 255 code
    // units, space runs, a line break after every source line, and a TAB
    // at the start of each paragraph's first run.
    class Builder {
    public:
        explicit Builder(LumMemoryBookText& book);
        // Starts a new paragraph at the current position.
        Builder& Paragraph();
        // Appends the words and spaces of one source line and its break.
        Builder& Line(std::u16string_view text);
        // Appends a raw text run (1..255 code units) without a TAB.
        Builder& Run(std::u16string_view units);
        Builder& Spaces(int count);
        Builder& Break();
        // Closes both tables with the end of the text.
        void Finish();

    private:
        void PutWord(std::u16string_view word);
        LumMemoryBookText& book_;
        bool tabArmed_ = false;
    };

private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kTextStart, 0);
    std::vector<uint32_t> parag_;
    std::vector<uint32_t> lines_;
    std::map<uint32_t, uint32_t> headings_;
};
