#include "books/LumBrowseFileObject.h"

#include <utility>

std::u16string CutPreviewText(std::u16string text)
{
    if (text.size() > LumBrowseFileText::kMaxLength) {
        text.resize(LumBrowseFileText::kMaxLength);
        text += LumBrowseFileText::kLongLineMark;
    }
    return text;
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

void LumBrowseFileObject::SetPreview(std::vector<std::u16string> lines)
{
    if (lines.size() > size_t(kMaxPreviewLines))
        lines.resize(size_t(kMaxPreviewLines));
    lines_.clear();
    lines_.reserve(lines.size());
    firstNonEmpty_ = LumBrowseFileText::kNone;
    int previous = LumBrowseFileText::kNone;
    for (size_t i = 0; i < lines.size(); ++i) {
        LumBrowseFileText line;
        // A line longer than a preview line can only come from a damaged
        // catalogue; it is cut as a scanned one would be.
        if (lines[i].size() > LumBrowseFileText::kMaxLength + LumBrowseFileText::kLongLineMark.size())
            line.text = CutPreviewText(std::move(lines[i]));
        else
            line.text = std::move(lines[i]);
        line.index = int(i);
        if (!line.Empty()) {
            line.previousNonEmpty = previous;
            if (previous != LumBrowseFileText::kNone)
                lines_[size_t(previous)].nextNonEmpty = int(i);
            else
                firstNonEmpty_ = int(i);
            previous = int(i);
        }
        lines_.push_back(std::move(line));
    }
}
