#pragma once
// The open book file as the layout reads it: text bytes through the book's
// cluster cache, its two tables, and the heading counts of its record tree.
#include "layout/LumBookText.h"

class LumBookFile;

class LumBookFileText : public LumBookText {
public:
    explicit LumBookFileText(LumBookFile& book) : book_(book) {}

    void Read(void* buffer, uint32_t length, uint32_t position) override;
    const std::vector<uint32_t>& ParagIndex() const override;
    const std::vector<uint32_t>& LineIndex() const override;
    std::optional<uint32_t> HeadingWords(uint32_t paragraph) override;

private:
    LumBookFile& book_;
};
