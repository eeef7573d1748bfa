/*
 * Keeps an entry's author, title and preview. The setters mark the entry modified only when the
 * text really changes. Every preview ends in LinkLines, which turns the line lengths into views
 * over one text and chains the non-empty lines together. That text lives either in previewText_
 * or, for a library loaded from its catalogue, in an outside buffer kept alive by previewOwner_;
 * each SetPreview empties the other of the two.
 */
#include "books/LumBrowseFileObject.h"

#include <algorithm>
#include <utility>

std::u16string CutPreviewText(std::u16string_view text)
{
    // A text of exactly kMaxLength characters is kept whole; a longer one keeps kMaxLength
    // characters followed by the mark.
    if (text.size() <= LumBrowseFileText::kMaxLength)
        return std::u16string(text);
    return std::u16string(text.substr(0, LumBrowseFileText::kMaxLength)) + std::u16string(LumBrowseFileText::kLongLineMark);
}

void LumBrowseFileObject::SetAuthor(const std::u16string& author)
{
    if (author == author_)
        return;
    author_ = author;
    modified_ = true;
    // A book someone has named is ordinary text, whatever it looked like.
    if (!author_.empty())
        special = false;
}

void LumBrowseFileObject::SetTitle(const std::u16string& title)
{
    if (title == title_)
        return;
    title_ = title;
    modified_ = true;
    if (!title_.empty())
        special = false;
}

void LumBrowseFileObject::SetPreview(const std::vector<std::u16string>& lines)
{
    std::u16string joined;
    std::vector<uint32_t> lengths;
    for (const std::u16string& line : lines) {
        joined += line;
        lengths.push_back(uint32_t(line.size()));
    }
    SetPreview(std::move(joined), lengths);
}

void LumBrowseFileObject::SetPreview(std::u16string joined, const std::vector<uint32_t>& lengths)
{
    // Lines beyond kMaxPreviewLines are dropped, and their text with them.
    const size_t count = std::min(lengths.size(), size_t(kMaxPreviewLines));
    constexpr size_t kLongest = LumBrowseFileText::kMaxLength + LumBrowseFileText::kLongLineMark.size();
    // A line longer than a preview line can only come from a damaged
    // catalogue; it is cut as a scanned one would be.
    std::vector<uint32_t> kept(lengths.begin(), lengths.begin() + long(count));
    size_t total = 0;
    bool cut = false;
    for (const uint32_t length : kept) {
        total += length;
        cut = cut || length > kLongest;
    }
    // Capped so that a length list longer than the text never enlarges joined.
    if (total > joined.size())
        total = joined.size();
    // The text is rebuilt line by line, each length set to its new size, only when some line is
    // too long; otherwise joined is kept, trimmed to the kept lines.
    if (cut) {
        std::u16string rebuilt;
        size_t at = 0;
        for (uint32_t& length : kept) {
            // The start is clamped and substr shortens a length running past the end, so a text
            // shorter than its lengths gives short or empty lines.
            const std::u16string_view line = std::u16string_view(joined).substr(std::min(at, joined.size()), length);
            at += length;
            const std::u16string text = line.size() > kLongest ? CutPreviewText(line) : std::u16string(line);
            rebuilt += text;
            length = uint32_t(text.size());
        }
        previewText_ = std::move(rebuilt);
    } else {
        joined.resize(total);
        previewText_ = std::move(joined);
    }
    previewOwner_.reset();
    LinkLines(previewText_, kept, count);
}

void LumBrowseFileObject::SetPreview(std::shared_ptr<const void> owner, std::u16string_view joined,
    const std::vector<uint32_t>& lengths)
{
    constexpr size_t kLongest = LumBrowseFileText::kMaxLength + LumBrowseFileText::kLongLineMark.size();
    const size_t count = std::min(lengths.size(), size_t(kMaxPreviewLines));
    for (size_t i = 0; i < count; ++i) {
        if (lengths[i] > kLongest) {
            // One over-long line is enough to send the whole preview through the copying overload,
            // which cuts it; the outside text is then not used.
            SetPreview(std::u16string(joined), lengths);
            return;
        }
    }
    previewText_.clear();
    // Releases the entry's own buffer from an earlier preview.
    previewText_.shrink_to_fit();
    previewOwner_ = std::move(owner);
    LinkLines(joined, lengths, count);
}

void LumBrowseFileObject::LinkLines(std::u16string_view text, const std::vector<uint32_t>& lengths, size_t count)
{
    lines_.clear();
    lines_.reserve(count);
    firstNonEmpty_ = LumBrowseFileText::kNone;
    int previous = LumBrowseFileText::kNone;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        LumBrowseFileText line;
        // Clamped as in SetPreview, so lengths that run past the text give short or empty views
        // rather than an out-of-range start.
        const size_t start = std::min(at, text.size());
        line.text = text.substr(start, lengths[i]);
        at += lengths[i];
        line.index = int(i);
        if (!line.Empty()) {
            line.previousNonEmpty = previous;
            if (previous != LumBrowseFileText::kNone)
                lines_[size_t(previous)].nextNonEmpty = int(i);
            else
                firstNonEmpty_ = int(i);
            previous = int(i);
        }
        lines_.push_back(line);
    }
}
