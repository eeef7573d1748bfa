#pragma once
// Breaks one unit into lines of words: reflowed paragraphs ("Full" and
// "Full+Hyphen") or source lines kept as they are ("Original"), placed for
// the chosen alignment, then coloured (headings and first letters).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class LumBookText;
struct LumLayoutSetup;
class LumRenderParagObject;
class LumRenderLineObject;

class LumParagFormatter {
public:
    LumParagFormatter(const LumLayoutSetup& setup, LumBookText& text) : setup_(setup), text_(text) {}
    // Builds the lines of a unit that has none (its Start, End and
    // StartsParagraph set). headingKey is the paragraph whose heading entry
    // applies (-1 for none).
    void Format(LumRenderParagObject& unit, int headingKey);
    // Every U+0009 becomes eight spaces.
    [[nodiscard]] static std::u16string ExpandTabs(std::u16string_view s);

private:
    // Full formatting.
    void FormatFull(LumRenderParagObject& unit);
    std::u16string TakeDialogueAndTab(std::u16string r, uint32_t& c, uint32_t end);
    void JoinHyphenated(std::u16string& r, uint32_t& c, uint32_t end);
    LumRenderLineObject* FitFull(LumRenderParagObject& unit, LumRenderLineObject* l, const std::u16string& r,
        int64_t d, uint32_t& s, uint32_t c);
    LumRenderLineObject* SplitFull(LumRenderParagObject& unit, LumRenderLineObject* l, const std::u16string& r,
        int64_t d, uint32_t s, uint32_t c);
    void PlaceFull(LumRenderParagObject& unit);

    // Original formatting.
    void FormatOriginal(LumRenderParagObject& unit);
    LumRenderLineObject* FillOriginalLine(LumRenderParagObject& unit, LumRenderLineObject* l);
    LumRenderLineObject* SplitOriginal(LumRenderParagObject& unit, LumRenderLineObject* l, const std::u16string& run,
        uint32_t runBytes, int64_t used, int64_t w);
    void PlaceOriginal(LumRenderParagObject& unit);

    // Words measured in logical units move to device units.
    void PlaceOnDevice(LumRenderParagObject& unit);

    // Colouring.
    void Colour(LumRenderParagObject& unit, int headingKey);
    void ColourFirstLetter(LumRenderLineObject& line);

    // Shared helpers.
    LumRenderLineObject* NewLine(LumRenderParagObject& unit, uint32_t start, uint32_t end);
    // The logical rows of a line without paragraph intervals.
    [[nodiscard]] int LogicalPitchBase() const;
    void SetPitch(LumRenderLineObject& line, int logicalPitch) const;
    void AppendWord(LumRenderLineObject& l, std::u16string_view text, int64_t width);
    void AppendSpaceRun(LumRenderLineObject& l, int k);
    // The longest prefix of s[from..] whose width is at most room; at
    // least one unit when `atLeastOne` is set. Returns its length and width.
    size_t FitPrefix(const std::u16string& s, size_t from, int64_t room, bool atLeastOne, int64_t& width);
    int64_t SpacesWidth(int k);

    const LumLayoutSetup& setup_;
    LumBookText& text_;
};
