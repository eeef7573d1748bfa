#include "formats/ReadOpfMetadata.h"

#include "books/LumHtmlEntities.h"
#include "platform/SystemCodePage.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <vector>

namespace {

constexpr int kClusterBits = 16;
constexpr int kClusters = 2;
// A reference needs at least two characters between "&" and ";".
constexpr size_t kMinSemicolonDistance = 3;
constexpr uint32_t kMinCharacter = 32;
constexpr uint32_t kMaxCharacter = 65535;
constexpr uint32_t kSoftHyphen = 173;
// No reference is longer than this; looking further for its ";" would only
// make a long run of "&" slow.
constexpr size_t kMaxReferenceLength = 32;

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::u16string& path, std::string& bytes)
{
    const FileHandle handle = WideOpenFile(path, false);
    if (handle == kInvalidFileHandle)
        return false;
    LumFile file;
    file.Attach(handle, kClusterBits, kClusters);
    try {
        if (file.Size() >= LumFile::kReadLimit)
            return false;
        bytes.resize(size_t(file.Size()));
        if (!bytes.empty())
            file.Read(bytes.data(), uint32_t(bytes.size()), 0);
    } catch (const IoFailure&) {
        return false;
    }
    return true;
}

// The text of the element whose start tag begins at `at` ("<" + name): from
// the byte after the start tag's ">" up to the first "</" + name. Empty
// when either is missing.
std::string_view ElementText(std::string_view data, size_t at, std::string_view name)
{
    const size_t close = data.find('>', at);
    if (close == std::string_view::npos)
        return {};
    const std::string end = "</" + std::string(name);
    const size_t stop = data.find(end, close + 1);
    if (stop == std::string_view::npos)
        return {};
    return data.substr(close + 1, stop - close - 1);
}

void TakeElement(std::string_view data, size_t at, std::string_view name, std::u16string& value)
{
    if (!value.empty() || data.compare(at, name.size() + 1, "<" + std::string(name)) != 0)
        return;
    const std::string_view text = ElementText(data, at, name);
    if (!text.empty())
        value = DecodeXmlEntities(text);
}

// A decimal reference "#123": true with its value when it is one and lies
// in the range of characters the text can hold.
bool DecimalReference(std::string_view name, uint32_t& value)
{
    if (name.size() < 2 || name[0] != '#')
        return false;
    value = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + uint32_t(name[i] - '0');
        if (value > kMaxCharacter)
            return false;
    }
    return value >= kMinCharacter;
}

}  // namespace

void ReadOpfMetadata(const std::u16string& opfPath, std::u16string& author, std::u16string& title)
{
    author.clear();
    title.clear();
    std::string data;
    if (!ReadWholeFile(opfPath, data))
        return;
    for (size_t at = 0; at < data.size() && (title.empty() || author.empty()); ++at) {
        TakeElement(data, at, "dc:Title", title);
        TakeElement(data, at, "dc:Creator", author);
    }
}

std::u16string DecodeXmlEntities(std::string_view text)
{
    const int codePage = SystemAnsiCodePage();
    std::u16string result;
    size_t at = 0;
    while (at < text.size()) {
        const size_t amp = text.find('&', at);
        if (amp != at) {
            const size_t stop = amp == std::string_view::npos ? text.size() : amp;
            result += DecodeCodePage(codePage, text.substr(at, stop - at));
            at = stop;
            continue;
        }
        const size_t semicolon = text.substr(0, amp + kMaxReferenceLength).find(';', amp);
        if (semicolon != std::string_view::npos && semicolon - amp >= kMinSemicolonDistance) {
            const std::string_view name = text.substr(amp + 1, semicolon - amp - 1);
            uint32_t value = 0;
            if (DecimalReference(name, value)) {
                if (value != kSoftHyphen)
                    result += char16_t(value);
                at = semicolon + 1;
                continue;
            }
            char16_t character = 0;
            if (LookupHtmlEntity(DecodeCodePage(codePage, name), character)) {
                result += character;
                at = semicolon + 1;
                continue;
            }
        }
        result += u'&';
        at = amp + 1;
    }
    return result;
}
