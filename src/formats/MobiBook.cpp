#include "formats/MobiBook.h"

#include "formats/MobiContentsPage.h"

#include "platform/PlatformFile.h"
#include "platform/Utf.h"

#include <mobi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The database type and creator of a Palm database start at byte 60.
constexpr long kTypeOffset = 60;
constexpr std::string_view kMobipocketType = "BOOKMOBI";

struct MobiFree {
    void operator()(MOBIData* data) const { mobi_free(data); }
    void operator()(MOBIRawml* rawml) const { mobi_free_rawml(rawml); }
};

struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};

std::u16string TakeText(char* text)
{
    if (text == nullptr)
        return {};
    std::u16string value = FromUtf8(text);
    std::free(text);
    return value;
}

// Every author the metadata names (EXTH 100 may repeat).
std::u16string Authors(const MOBIData* data)
{
    std::vector<std::u16string> names;
    MOBIExthHeader* start = nullptr;
    for (MOBIExthHeader* record = mobi_next_exthrecord_by_tag(data, EXTH_AUTHOR, &start); record != nullptr;
         record = mobi_next_exthrecord_by_tag(data, EXTH_AUTHOR, &start)) {
        names.push_back(
            TakeText(mobi_decode_exthstring(data, static_cast<const unsigned char*>(record->data), record->size)));
        if (start == nullptr)
            break;
    }
    return JoinAuthors(names);
}

uint32_t BigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// In a KF8 book the guide's "toc" entry names a fragment (tag 6: fragment,
// offset) and the fragment names the file it belongs to (tag 3); that
// file is the generated contents page. Indexes are bounds-checked: they
// come from the book.
std::optional<size_t> Kf8ContentsFile(const MOBIRawml& rawml)
{
    constexpr size_t kGuidePositionTag = 6;
    constexpr size_t kFragmentFileTag = 3;
    const auto value = [](const MOBIIndexEntry& entry, size_t tag) -> std::optional<uint32_t> {
        for (size_t i = 0; i < entry.tags_count; ++i) {
            if (entry.tags[i].tagid == tag && entry.tags[i].tagvalues_count > 0)
                return entry.tags[i].tagvalues[0];
        }
        return std::nullopt;
    };
    if (rawml.guide == nullptr || rawml.frag == nullptr)
        return std::nullopt;
    for (size_t i = 0; i < rawml.guide->entries_count; ++i) {
        const MOBIIndexEntry& entry = rawml.guide->entries[i];
        if (entry.label == nullptr || std::string_view(entry.label) != "toc")
            continue;
        const std::optional<uint32_t> fragment = value(entry, kGuidePositionTag);
        if (fragment && *fragment < rawml.frag->entries_count)
            return value(rawml.frag->entries[*fragment], kFragmentFileTag);
    }
    return std::nullopt;
}

size_t HtmlPartCount(const MOBIRawml& rawml)
{
    size_t count = 0;
    for (const MOBIPart* part = rawml.markup; part != nullptr; part = part->next)
        count += part->type == T_HTML && part->data != nullptr ? 1 : 0;
    return count;
}

// The library sizes each record by the offset of the next one, so a list
// out of order or pointing past the end would have it allocate and clear
// gigabytes the file never holds. The list is checked before it reads it.
[[nodiscard]] bool RecordListIsSound(FILE* file, int64_t fileSize)
{
    constexpr size_t kCountOffset = 76;
    constexpr size_t kListOffset = 78;
    constexpr size_t kEntrySize = 8;
    unsigned char head[kListOffset];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, file) != sizeof head)
        return false;
    const size_t count = size_t(head[kCountOffset]) << 8 | head[kCountOffset + 1];
    std::vector<unsigned char> list(count * kEntrySize);
    if (count == 0 || std::fread(list.data(), 1, list.size(), file) != list.size())
        return false;
    int64_t previous = int64_t(kListOffset + list.size());
    for (size_t i = 0; i < count; ++i) {
        const int64_t offset = BigEndian32(&list[i * kEntrySize]);
        if (offset < previous || offset > fileSize)
            return false;
        previous = offset;
    }
    std::rewind(file);
    return true;
}

[[nodiscard]] LumResult<LumEbookText> ReadOpened(FILE* file, int64_t fileSize)
{
    if (!RecordListIsSound(file, fileSize))
        return Fail(FailureKind::Damaged, "the book's record list is out of order or runs past its end");
    const std::unique_ptr<MOBIData, MobiFree> data(mobi_init());
    if (!data)
        return Fail(FailureKind::Io, "out of memory");
    if (mobi_load_file(data.get(), file) != MOBI_SUCCESS)
        return Fail(FailureKind::Damaged, "not a Mobipocket book, or damaged");
    if (mobi_is_encrypted(data.get()))
        return Fail(FailureKind::Encrypted, "the book is protected by DRM");
    const std::unique_ptr<MOBIRawml, MobiFree> rawml(mobi_init_rawml(data.get()));
    if (!rawml)
        return Fail(FailureKind::Damaged, "the book's text cannot be read");
    if (mobi_parse_rawml(rawml.get(), data.get()) != MOBI_SUCCESS)
        return Fail(FailureKind::Damaged, "the book's text cannot be decoded");
    LumEbookText book;
    const size_t htmlParts = HtmlPartCount(*rawml);
    const std::optional<size_t> contentsFile = htmlParts > 1 ? Kf8ContentsFile(*rawml) : std::nullopt;
    for (const MOBIPart* part = rawml->markup; part != nullptr; part = part->next) {
        if (part->type != T_HTML || part->data == nullptr || (contentsFile && part->uid == *contentsFile))
            continue;
        std::string markup(reinterpret_cast<const char*>(part->data), part->size);
        if (htmlParts == 1)
            MobiContentsPage::CutFromMarkup(markup);
        AppendDocument(book.text, markup);
    }
    book.title = TakeText(mobi_meta_get_title(data.get()));
    book.author = Authors(data.get());
    if (!HasVisibleText(book.text))
        return Fail(FailureKind::NoText, "the book holds no text");
    return book;
}

}  // namespace

LumResult<LumEbookText> MobiBook::Read(const std::u16string& path)
{
    const std::string native = NativePath(path);
    const std::unique_ptr<FILE, FileClose> file(std::fopen(native.c_str(), "rb"));
    if (!file)
        return Fail(FailureKind::Io, "the book cannot be opened: " + native);
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return Fail(FailureKind::Io, "the book cannot be read: " + native);
    const long size = std::ftell(file.get());
    if (size > kMaxFileSize)
        return Fail(FailureKind::TooLarge, "the book file is too large");
    return ReadOpened(file.get(), size);
}

LumResult<LumEbookText> MobiBook::ReadMemory(std::string_view bytes)
{
    if (bytes.empty())
        return Fail(FailureKind::Damaged, "not a Mobipocket book, or damaged");
    if (int64_t(bytes.size()) > kMaxFileSize)
        return Fail(FailureKind::TooLarge, "the book file is too large");
    // fmemopen reads the buffer as it is; libmobi only reads.
    const std::unique_ptr<FILE, FileClose> file(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
    if (!file)
        return Fail(FailureKind::Io, "out of memory");
    return ReadOpened(file.get(), int64_t(bytes.size()));
}

bool MobiBook::IsMobipocketDatabase(const std::u16string& path)
{
    const std::string native = NativePath(path);
    const std::unique_ptr<FILE, FileClose> file(std::fopen(native.c_str(), "rb"));
    char type[8] = {};
    return file && std::fseek(file.get(), kTypeOffset, SEEK_SET) == 0
        && std::fread(type, 1, sizeof type, file.get()) == sizeof type
        && std::string_view(type, sizeof type) == kMobipocketType;
}
