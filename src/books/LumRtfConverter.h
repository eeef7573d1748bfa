#pragma once
// RTF to plain text. The import reads rich text as a plain-text file made
// from it: one paragraph per line, in UTF-16LE with a byte order mark (so
// the import recognises it as "(Unicode)" and no character is lost), lines
// ending in CR LF. The converter keeps the document's visible text: groups,
// character escapes in the code page of the font in use, Unicode escapes
// with their fallback text skipped, and paragraph, line and tab marks. The
// font table, colours, style sheet, document information, pictures,
// headers, footers, field instructions and every "\*" destination are left
// out; footnotes follow the body as paragraphs of their own. Any input is
// accepted: damaged rich text gives whatever text can be recovered.
#include "platform/LumResult.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CodePageDecoder;
// What a control word does; defined with the table of control words.
enum class RtfAction;

class LumRtfConverter {
public:
    // Inputs larger than this are refused by ConvertFile.
    static constexpr int64_t kMaxInputSize = int64_t(1) << 30;

    LumRtfConverter();
    ~LumRtfConverter();
    LumRtfConverter(const LumRtfConverter&) = delete;
    LumRtfConverter& operator=(const LumRtfConverter&) = delete;

    // True when the bytes start like rich text ("{\rtf").
    [[nodiscard]] static bool LooksLikeRtf(std::string_view bytes);

    // The text of an RTF document, paragraphs ending in '\n'.
    [[nodiscard]] std::u16string Convert(std::string_view rtf);

    // Converts the RTF file at `rtfPath` into the text file `textPath`.
    // Fails when the file cannot be read or the text file written (Io),
    // when it is larger than kMaxInputSize (TooLarge), or when it is not
    // rich text (Damaged).
    [[nodiscard]] static LumStatus ConvertFile(const std::u16string& rtfPath, const std::u16string& textPath);

private:
    enum class Destination { Text, Skip, FontTable, Footnote };

    struct GroupState {
        Destination destination = Destination::Text;
        int font = -1;
        int unicodeSkip = 1;
        bool hidden = false;
    };

    struct FontInfo {
        int charset = -1;
        int codePage = 0;
    };

    void Reset();
    void ParseControl();
    void ReadControlWord(std::string& name, bool& hasParameter, int32_t& parameter);
    void ApplyControlWord(std::string_view name, bool hasParameter, int32_t parameter);
    void ApplyControlSymbol(char symbol);
    void ApplyKeyword(RtfAction action, int value, bool hasParameter, int32_t parameter);
    void OpenGroup();
    void CloseGroup();
    void SkipBinary(int32_t count);
    bool SkippingFallback();
    void EmitByte(uint8_t byte);
    void EmitUnit(char16_t unit);
    void EmitBreak();
    void EmitSoftBreak();
    void FlushBytes();
    bool Visible() const;
    int CodePageOfFont(int font) const;
    CodePageDecoder& DecoderFor(int codePage);

    std::string_view input_;
    size_t pos_ = 0;
    std::vector<GroupState> groups_;
    GroupState state_;
    // Groups opened past the depth limit, which only count.
    size_t overflowDepth_ = 0;
    // Fallback characters still to skip after a Unicode escape.
    int pendingSkip_ = 0;
    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    int definingFont_ = -1;
    std::map<int, FontInfo> fonts_;
    std::map<int, std::unique_ptr<CodePageDecoder>> decoders_;
    // Escaped bytes wait here so that a double-byte character written as
    // two escapes decodes as one.
    std::string pendingBytes_;
    int pendingCodePage_ = 0;
    std::u16string body_;
    std::u16string footnotes_;
};
