#pragma once
// One language's interface texts in the form a translator edits: a plain
// UTF-8 file of window sections and "Key = text" lines.
//
//   # A comment line.
//   [TAA_Main]
//   Err00 = This is not a Lumiscriptorium book file
//   Author = Author:\s
//
// The parser is strict on purpose: a translation that is subtly broken
// (a doubled key, an unknown escape, a blank lost at the end of a line)
// must be caught by the tests, not shown to a reader. docs/TRANSLATING.md
// describes the format for translators.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class LumTextFile {
public:
    using Section = std::map<std::string, std::u16string, std::less<>>;
    using SectionMap = std::map<std::string, Section, std::less<>>;

    // Files larger than this are refused; the real ones are a few dozen
    // kilobytes, so the limit only bounds what a stray input can cost.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxLineBytes = 16 * 1024;

    // Parses a file image. On failure returns nothing and, when `error` is
    // given, sets it to "line N: reason".
    static std::optional<LumTextFile> Parse(std::string_view bytes, std::string* error);

    const SectionMap& Sections() const { return sections_; }
    // The text of a key, or null when the section or the key is absent.
    const std::u16string* Find(std::string_view window, std::string_view key) const;
    std::size_t EntryCount() const;

private:
    SectionMap sections_;
};
