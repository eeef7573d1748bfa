#pragma once
// One preview line of a library entry: the first words of one source line
// of the book. Lines are kept in order in their entry; besides the plain
// order (index - 1, index + 1), the non-empty lines form a chain of their
// own: each knows the non-empty line before and after it, which is how the
// author detection walks a preview. Empty lines are not in that chain.
#include <cstddef>
#include <string>
#include <string_view>

struct LumBrowseFileText {
    // A longer line is cut to this many characters and kLongLineMark is
    // appended.
    static constexpr size_t kMaxLength = 128;
    static constexpr std::u16string_view kLongLineMark = u" ...";
    // No such line.
    static constexpr int kNone = -1;

    // The line's characters, kept in one buffer with the other lines of its
    // entry (a library holds hundreds of thousands of lines).
    std::u16string_view text;
    // 0-based position in the preview.
    int index = 0;
    int previousNonEmpty = kNone;
    int nextNonEmpty = kNone;

    bool Empty() const { return text.empty(); }
};
