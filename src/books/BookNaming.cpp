#include "books/BookNaming.h"

#include "platform/FileNameLimit.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

namespace {

constexpr std::u16string_view kBookExtension = u".book";
// Numbering gives up after this many books of one name.
constexpr unsigned kMaxNumber = 1000000;

std::u16string NumberSuffix(unsigned number)
{
    if (number == 0)
        return {};
    std::u16string digits;
    for (unsigned n = number; n > 0; n /= 10)
        digits.insert(digits.begin(), char16_t(u'0' + n % 10));
    if (number < 10)
        digits.insert(digits.begin(), u'0');
    return u" - " + digits;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::u16string BookStem(const std::u16string& sourcePath)
{
    std::u16string stem = WideExtractFileName(sourcePath);
    for (char16_t& c : stem) {
        // Dots become underscores by rule, which also keeps the book from
        // being a hidden file; a separator or NUL must never reach the
        // file system as part of a name.
        if (c == u'.' || c == u'/' || c == u'\0')
            c = u'_';
    }
    if (stem.empty())
        stem = u"_";
    return stem;
}

std::u16string BookFileName(const std::u16string& stem, unsigned number, size_t maxBytes)
{
    const std::u16string tail = NumberSuffix(number) + std::u16string(kBookExtension);
    const size_t tailBytes = ToUtf8(tail).size();
    std::u16string head = stem;
    while (!head.empty() && ToUtf8(head).size() + tailBytes > maxBytes) {
        head.pop_back();
        if (!head.empty() && IsHighSurrogate(head.back()))
            head.pop_back();
    }
    if (head.empty())
        head = u"_";
    return head + tail;
}

std::u16string BookPathForSource(const std::u16string& booksFolder, const std::u16string& sourcePath)
{
    const std::u16string stem = BookStem(sourcePath);
    const size_t maxBytes = MaxFileNameBytes(booksFolder);
    for (unsigned number = 0; number <= kMaxNumber; ++number) {
        const std::u16string path = booksFolder + BookFileName(stem, number, maxBytes);
        if (!WideFileExists(path) && !WideDirExists(path))
            return path;
    }
    throw IoFailure("no free book name is left for this source");
}
