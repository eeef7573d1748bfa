#pragma once
// Finds the preview lines of a library that can begin with a given text,
// by their first three characters with letter case folded. The author
// detection asks, for every remembered author, which lines start with it;
// walking every line of every entry for each author would make a library
// of thousands of books wait for seconds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class LumBrowseFile;

class LumLineIndex {
public:
    static constexpr size_t kKeyLength = 3;

    // A line of the entry at a position of the library's list.
    struct Hit {
        uint32_t entry = 0;
        uint32_t line = 0;
    };

    // Indexes every non-empty line of every entry. The index stays valid as
    // long as no entry is added, removed or given other preview lines.
    void Build(const LumBrowseFile& library);
    void Clear();
    bool Built() const { return built_; }

    // Whether Candidates can answer for the text; when not, every line must
    // be looked at (a text shorter than the key, or one whose first
    // characters are outside the basic plane).
    static bool Indexable(std::u16string_view text);
    // Every line that may begin with the text, in list order of their
    // entries and line order within an entry; lines that cannot be indexed
    // are always among them. For an indexable text only; the answer stays
    // valid until the next call.
    const std::vector<Hit>& Candidates(std::u16string_view text) const;

private:
    static uint64_t Key(std::u16string_view text);

    std::unordered_map<uint64_t, std::vector<Hit>> hits_;
    std::vector<Hit> unindexed_;
    mutable std::vector<Hit> merged_;
    bool built_ = false;
};
