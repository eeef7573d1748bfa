#pragma once
// One library entry: a book file of the Books folder with its source name
// and size, its author and title, the `special` flag of files that do not
// look like ordinary text, and its preview lines. The author detection
// keeps its scratch values here too.
//
// Changing the author or the title marks the entry modified; the library
// writes a modified entry back into its book file (and renames the file)
// and clears the mark.
#include "books/LumBrowseFileText.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What DetectAuthors keeps per entry while it runs.
struct LumDetectionScratch {
    bool done = false;
    int score = 0;
    int bestLine = INT_MAX;
    std::u16string candidateAuthor;
    std::u16string candidateTitle;
    // The entry's place in the list and its group of books with the same
    // author and title, while the detection runs.
    size_t position = 0;
    std::u16string groupKey;
};

class LumBrowseFileObject {
public:
    // A preview holds at most this many lines.
    static constexpr int kMaxPreviewLines = 299;

    LumBrowseFileObject() = default;
    // The preview lines point into the entry's own buffer.
    LumBrowseFileObject(const LumBrowseFileObject&) = delete;
    LumBrowseFileObject& operator=(const LumBrowseFileObject&) = delete;

    const std::u16string& Author() const { return author_; }
    const std::u16string& Title() const { return title_; }
    // Both mark the entry modified when the text changes.
    void SetAuthor(const std::u16string& author);
    void SetTitle(const std::u16string& title);
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Replaces the preview with these lines (at most kMaxPreviewLines, each
    // cut to the preview length) and links the non-empty ones.
    void SetPreview(const std::vector<std::u16string>& lines);
    // The same from the lines' texts one after the other and their lengths.
    void SetPreview(std::u16string joined, const std::vector<uint32_t>& lengths);
    // The same over text kept outside the entry (the preview store of a
    // library loaded from its catalogue), which `owner` keeps alive.
    void SetPreview(std::shared_ptr<const void> owner, std::u16string_view joined, const std::vector<uint32_t>& lengths);
    const std::vector<LumBrowseFileText>& Lines() const { return lines_; }
    int LineCount() const { return int(lines_.size()); }
    const LumBrowseFileText& Line(int index) const { return lines_[size_t(index)]; }
    bool HasLine(int index) const { return index >= 0 && index < LineCount(); }
    // A line that exists and is empty.
    bool LineIsEmpty(int index) const { return HasLine(index) && lines_[size_t(index)].Empty(); }
    // The first non-empty line, or LumBrowseFileText::kNone.
    int FirstNonEmpty() const { return firstNonEmpty_; }

    // Full path of the book file.
    std::u16string bookPath;
    // File name of the imported source (RecSourceName) and its size.
    std::u16string sourceName;
    int64_t sourceSize = 0;
    bool special = false;
    // The TITLE of an HTML source, set only on an entry an import of this
    // run created.
    std::u16string htmlTitle;
    LumDetectionScratch detection;

private:
    std::u16string author_;
    std::u16string title_;
    bool modified_ = false;
    void LinkLines(std::u16string_view text, const std::vector<uint32_t>& lengths, size_t count);

    std::u16string previewText_;
    std::shared_ptr<const void> previewOwner_;
    std::vector<LumBrowseFileText> lines_;
    int firstNonEmpty_ = LumBrowseFileText::kNone;
};

// A preview text cut to LumBrowseFileText::kMaxLength characters with the
// long-line mark appended when it is longer.
std::u16string CutPreviewText(std::u16string_view text);
