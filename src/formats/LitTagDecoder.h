#pragma once
// Turns the LIT binary tag encoding back into markup. The package document
// ("/meta") and the HTML items of a LIT book are stored as a stream of
// UTF-8 code points in which 0 introduces a tag: flags, a tag number, then
// attribute numbers with their values. Numbers are named through the tables
// of LitNameTables; the package and HTML modes differ in those tables and in
// where line breaks go.
#include "platform/LumResult.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A manifest item as a link can name it: links hold the item's id and come
// out as the item's file name.
struct LitLinkTarget {
    std::u16string id;
    std::u16string fileName;
};

class LitTagDecoder {
public:
    enum class Mode { Package, Html };

    // Elements nest at most this deep; deeper content is damage.
    static constexpr int kMaxDepth = 100;
    // Markup is longer than its encoding (names for numbers, references for
    // characters), but never by this much in a real book; a stream that
    // would grow beyond it (links to long names, over and over) is damage.
    static constexpr size_t kMaxExpansion = 64;
    static constexpr size_t kOutputSlack = size_t(1) << 20;

    LitTagDecoder(Mode mode, std::vector<LitLinkTarget> targets);

    // Appends the markup to `output`. Fails (Damaged) on an invalid UTF-8
    // sequence, bad flags, a closing tag at the outermost level, nesting
    // deeper than kMaxDepth or a malformed length, and (TooLarge) on markup
    // beyond kMaxExpansion times the input (plus kOutputSlack). The end of
    // the input ends the decoding.
    [[nodiscard]] LumStatus Decode(std::span<const uint8_t> input, std::string& output);

private:
    enum class Status { Done, End, Failed };

    // Reads the next code point; false at the end of the input or on an
    // invalid sequence or too much output (which also set the failure).
    [[nodiscard]] bool Next(uint32_t& cp);
    Status Content(int depth, bool& textStartedAtClose);
    Status OpenElement(int depth, uint32_t flags, uint32_t tag);
    Status ReadTagName(uint32_t tag, std::string& name);
    Status ReadAttributes(uint32_t tag);
    Status ReadValue(bool keep);
    Status ReadLink();
    Status ReadCounted(std::u32string& text);
    void WriteText(uint32_t cp);
    void WriteLinkText(const std::u32string& link);
    Status EndOrFail() const { return failed_ ? Status::Failed : Status::End; }
    // Records what broke the stream; the first damage found is reported.
    Status Damage(FailureKind kind, const char* what);

    Mode mode_;
    // Link targets as code points: id, then file name.
    std::vector<std::pair<std::u32string, std::u32string>> targets_;
    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
    size_t position_ = 0;
    bool failed_ = false;
    LumFailure failure_;
    std::string* out_ = nullptr;
    size_t outputLimit_ = 0;
};
