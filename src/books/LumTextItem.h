#pragma once
// One item of a book's text area: a text run (length byte 1..255, then that
// many UTF-16LE code units), a space run (bytes 0, k: k spaces) or a source
// line break (bytes 0, 0).
#include <array>
#include <cstdint>
#include <string_view>

enum class LumItemKind : uint8_t { TextRun, SpaceRun, LineBreak };

struct LumTextItem {
    static constexpr uint32_t kMaxRunLength = 255;

    LumItemKind kind = LumItemKind::LineBreak;
    uint32_t offset = 0;  // where the item starts in the book file
    uint32_t next = 0;    // just past the item
    uint32_t length = 0;  // code units of a text run, spaces of a space run
    std::array<char16_t, kMaxRunLength> units{};

    std::u16string_view Text() const { return {units.data(), kind == LumItemKind::TextRun ? length : 0}; }
};
