#include "formats/LumLit.h"

#include "formats/LitTagDecoder.h"
#include "formats/LumMemberName.h"
#include "formats/LzxSectionTransform.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

constexpr int kReadClusterBits = 18;   // 256 KiB clusters for the book
constexpr int kReadClusters = 4;
constexpr int kWriteClusterBits = 19;  // 512 KiB clusters for the output
constexpr int kWriteClusters = 2;

constexpr size_t kPrimaryHeaderSize = 40;
constexpr size_t kPieceRecordSize = 16;
constexpr size_t kSecondaryBlockSize = 80;  // CAOL and ITSF blocks together
constexpr size_t kDirectoryHeaderSize = 32;
constexpr size_t kListingHeaderSize = 48;
// A listing chunk must hold its header and its trailing entry count.
constexpr uint64_t kMinChunkSize = kListingHeaderSize + 2;
constexpr uint32_t kDirectoryPiece = 1;
constexpr uint32_t kCountPiece = 2;
constexpr uint64_t kSmallPieceSize = 16;
constexpr uint64_t kStoredSizeLimit = uint64_t(1) << 31;
constexpr uint32_t kMaxSectionName = 128;
constexpr size_t kGuidSize = 16;

constexpr char16_t kNameList[] = u"::DataSpace/NameList";
constexpr char16_t kStoragePrefix[] = u"::DataSpace/Storage/";

constexpr std::string_view kOpfHeader =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE package PUBLIC \"+//ISBN 0-9673008-1-9//DTD OEB 1.0.1 Package//EN\"\n"
    "    \"http://openebook.org/dtds/oeb-1.0.1/oebpkg101.dtd\">\n";

uint16_t U16At(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t U64At(const uint8_t* p)
{
    return uint64_t(U32At(p)) | (uint64_t(U32At(p + 4)) << 32);
}

// Reads a directory integer: big-endian groups of 7 bits, bit 7 set on
// every byte but the last. True when it runs past `end` or past 64 bits.
bool ReadEncoded(const uint8_t* data, size_t end, size_t& pos, uint64_t& value)
{
    value = 0;
    for (;;) {
        if (pos >= end || (value >> 57) != 0)
            return true;
        const uint8_t b = data[pos++];
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0)
            return false;
    }
}

// Registry form of a GUID stored as little-endian fields: braces and
// upper-case groups of 8, 4, 4, 4 and 12 hexadecimal digits.
std::u16string GuidText(const uint8_t* g)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string text = u"{";
    auto hex = [&text](uint32_t v, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            text += char16_t(kHex[(v >> (4 * i)) & 0xF]);
    };
    hex(U32At(g), 8);
    text += u'-';
    hex(U16At(g + 4), 4);
    text += u'-';
    hex(U16At(g + 6), 4);
    text += u'-';
    hex(g[8], 2);
    hex(g[9], 2);
    text += u'-';
    for (int i = 10; i < 16; ++i)
        hex(g[i], 2);
    text += u'}';
    return text;
}

// Manifest file names keep only their last path part, and characters that
// no file name may hold become "_".
std::u16string CleanManifestName(const std::u16string& name)
{
    std::u16string bare = WideExtractFileName(name);
    for (char16_t& c : bare) {
        if (c < 32 || c == 127 || std::u16string_view(u"?<>\"*|;").find(c) != std::u16string_view::npos)
            c = u'_';
    }
    return bare;
}

// Reads a manifest string: a length byte and that many bytes of UTF-8.
bool ReadShortString(const std::vector<uint8_t>& data, size_t& pos, std::u16string& text)
{
    if (pos >= data.size())
        return true;
    const size_t length = data[pos++];
    if (length > data.size() - pos)
        return true;
    text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data.data() + pos), length));
    pos += length;
    return false;
}

bool IsLink(const std::u16string& path)
{
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(NativePath(path), ec));
}

}  // namespace

bool LumLit::Open(const std::u16string& path)
{
    Close();
    const FileHandle handle = WideOpenFile(path, false);
    if (handle == kInvalidFileHandle)
        return true;
    file_.Attach(handle, kReadClusterBits, kReadClusters);
    path_ = path;
    try {
        if (ReadHeaders() || ReadDirectory() || ReadSectionNames() || ReadManifest()) {
            Close();
            return true;
        }
    } catch (const IoFailure&) {
        Close();
        return true;
    }
    return false;
}

void LumLit::Close()
{
    try {
        file_.Close();
    } catch (const IoFailure&) {
        // The file is only read; a failing close loses nothing.
    }
    path_.clear();
    guid_.fill(0);
    headersEnd_ = 0;
    contentOffset_ = 0;
    chunkValues_.fill(0);
    pieces_.clear();
    directory_.clear();
    sectionNames_.clear();
    for (auto& group : manifest_)
        group.clear();
    decodedSection_ = -1;
    decodedData_.clear();
    decodedData_.shrink_to_fit();
}

bool LumLit::ReadBytes(uint64_t position, uint64_t length, std::vector<uint8_t>& bytes)
{
    const uint64_t size = uint64_t(file_.Size());
    if (position > size || length > size - position || position + length > uint64_t(LumFile::kReadLimit))
        return true;
    bytes.resize(size_t(length));
    if (length != 0)
        file_.Read(bytes.data(), uint32_t(length), int64_t(position));
    return false;
}

bool LumLit::ReadHeaders()
{
    std::vector<uint8_t> h;
    if (ReadBytes(0, kPrimaryHeaderSize, h))
        return true;
    if (std::memcmp(h.data(), "ITOLITLS", 8) != 0 || U32At(&h[8]) != 1)
        return true;
    const uint64_t headerLength = U32At(&h[12]);
    const uint32_t pieceCount = U32At(&h[16]);
    const uint64_t secondaryLength = U32At(&h[20]);
    std::copy(h.begin() + 24, h.begin() + 40, guid_.begin());
    if (pieceCount < kMinPieces)
        return true;
    headersEnd_ = headerLength + secondaryLength + kPieceRecordSize * uint64_t(pieceCount);
    if (headersEnd_ > uint64_t(file_.Size()))
        return true;

    std::vector<uint8_t> table;
    if (ReadBytes(kPrimaryHeaderSize, kPieceRecordSize * uint64_t(pieceCount), table))
        return true;
    const uint64_t size = uint64_t(file_.Size());
    for (uint32_t i = 0; i < pieceCount; ++i) {
        const LumLitPiece piece{U64At(&table[kPieceRecordSize * i]), U64At(&table[kPieceRecordSize * i + 8])};
        if (piece.offset > size || piece.size > size - piece.offset)
            return true;
        pieces_.push_back(piece);
    }
    return ReadSecondaryHeader(kPrimaryHeaderSize + kPieceRecordSize * uint64_t(pieceCount));
}

bool LumLit::ReadSecondaryHeader(uint64_t start)
{
    std::vector<uint8_t> lead;
    if (ReadBytes(start, 8, lead) || lead[0] != 2)
        return true;
    // Only the low byte of the CAOL offset is meaningful.
    const uint64_t caol = start + lead[4];
    std::vector<uint8_t> b;
    if (ReadBytes(caol, kSecondaryBlockSize, b))
        return true;
    if (std::memcmp(&b[0], "CAOL", 4) != 0 || U32At(&b[4]) != 2)
        return true;
    for (size_t i = 0; i < 4; ++i)
        chunkValues_[i] = U32At(&b[20 + 4 * i]);
    if (std::memcmp(&b[48], "ITSF", 4) != 0 || U32At(&b[52]) != 4)
        return true;
    contentOffset_ = U64At(&b[64]);
    if (caol + kSecondaryBlockSize != headersEnd_)
        return true;

    // The chunk counts piece must agree with the CAOL block, and the two
    // GUID pieces must have their fixed size.
    const LumLitPiece& counts = pieces_[kCountPiece];
    std::vector<uint8_t> c;
    if (counts.size < 16 || ReadBytes(counts.offset, 16, c))
        return true;
    if (U32At(&c[8]) != chunkValues_[1] || U32At(&c[12]) != chunkValues_[3])
        return true;
    return pieces_[3].size != kSmallPieceSize || pieces_[4].size != kSmallPieceSize;
}

bool LumLit::ReadDirectory()
{
    const LumLitPiece& piece = pieces_[kDirectoryPiece];
    std::vector<uint8_t> h;
    if (piece.size < kDirectoryHeaderSize || ReadBytes(piece.offset, kDirectoryHeaderSize, h))
        return true;
    if (std::memcmp(h.data(), "IFCM", 4) != 0 || U32At(&h[8]) != chunkValues_[0] || U32At(&h[12]) != chunkValues_[2])
        return true;
    const uint64_t chunkSize = chunkValues_[0];
    const uint64_t chunkCount = U32At(&h[24]);
    if (chunkSize < kMinChunkSize || piece.size != kDirectoryHeaderSize + chunkSize * chunkCount)
        return true;
    std::vector<uint8_t> chunk;
    for (uint64_t i = 0; i < chunkCount; ++i) {
        if (ReadBytes(piece.offset + kDirectoryHeaderSize + i * chunkSize, chunkSize, chunk))
            return true;
        // Index chunks ("AOLI") only speed up lookups; listing chunks hold
        // the entries.
        if (std::memcmp(chunk.data(), "AOLL", 4) == 0 && ReadListingChunk(chunk))
            return true;
    }
    return false;
}

bool LumLit::ReadListingChunk(const std::vector<uint8_t>& chunk)
{
    const size_t chunkSize = chunk.size();
    const uint64_t quickRef = U32At(&chunk[4]);
    if (quickRef + kListingHeaderSize > chunkSize)
        return true;
    const size_t end = chunkSize - size_t(quickRef);
    size_t count = U16At(&chunk[chunkSize - 2]);
    if (count == 0)
        count = 65536;
    size_t pos = kListingHeaderSize;
    for (size_t k = 0; k < count; ++k) {
        uint64_t nameLength = 0;
        if (ReadEncoded(chunk.data(), end, pos, nameLength) || nameLength > std::numeric_limits<int32_t>::max()
            || nameLength + 3 > end - pos)
            return true;
        LumLitEntry entry;
        entry.name = FromUtf8(std::string_view(reinterpret_cast<const char*>(&chunk[pos]), size_t(nameLength)));
        pos += size_t(nameLength);
        if (ReadEncoded(chunk.data(), end, pos, entry.section) || ReadEncoded(chunk.data(), end, pos, entry.offset)
            || ReadEncoded(chunk.data(), end, pos, entry.size))
            return true;
        directory_.push_back(std::move(entry));
    }
    return false;
}

bool LumLit::ReadStoredEntry(std::u16string_view name, std::vector<uint8_t>& bytes)
{
    // Entries that describe sections must themselves be stored plainly, or
    // reading a section would need that same section.
    const LumLitEntry* entry = FindEntry(name);
    return entry == nullptr || entry->section != 0 || ReadEntry(*entry, bytes);
}

bool LumLit::ReadSectionNames()
{
    std::vector<uint8_t> data;
    if (ReadStoredEntry(kNameList, data) || data.size() < 4)
        return true;
    const size_t count = U16At(&data[2]);
    size_t pos = 4;
    for (size_t i = 0; i < count; ++i) {
        if (data.size() - pos < 2)
            return true;
        const uint32_t length = U16At(&data[pos]);
        pos += 2;
        if (length > kMaxSectionName || data.size() - pos < 2 * size_t(length) + 2)
            return true;
        std::u16string name;
        for (uint32_t k = 0; k < length; ++k)
            name += char16_t(U16At(&data[pos + 2 * k]));
        pos += 2 * size_t(length) + 2;
        sectionNames_.push_back(std::move(name));
    }
    return false;
}

bool LumLit::ReadManifest()
{
    const LumLitEntry* entry = FindEntry(u"/manifest");
    std::vector<uint8_t> data;
    if (entry == nullptr || ReadEntry(*entry, data))
        return true;
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t folderLength = data[pos++];
        if (folderLength == 0 || folderLength > data.size() - pos)
            return true;
        pos += folderLength;
        for (int group = 0; group < kManifestGroups; ++group) {
            if (data.size() - pos < 4)
                return true;
            const uint32_t count = U32At(&data[pos]);
            pos += 4;
            for (uint32_t i = 0; i < count; ++i) {
                LumLitManifest item;
                item.group = group;
                if (data.size() - pos < 4)
                    return true;
                pos += 4;
                if (ReadShortString(data, pos, item.id) || ReadShortString(data, pos, item.fileName)
                    || ReadShortString(data, pos, item.mediaType) || pos >= data.size())
                    return true;
                ++pos;
                item.fileName = CleanManifestName(item.fileName);
                manifest_[size_t(group)].push_back(std::move(item));
            }
        }
    }
    return false;
}

const LumLitEntry* LumLit::FindEntry(std::u16string_view name) const
{
    for (const LumLitEntry& entry : directory_) {
        if (entry.name.size() != name.size())
            continue;
        UErrorCode status = U_ZERO_ERROR;
        if (u_strCaseCompare(entry.name.data(), int32_t(entry.name.size()), name.data(), int32_t(name.size()),
                U_FOLD_CASE_DEFAULT, &status)
                == 0
            && U_SUCCESS(status))
            return &entry;
    }
    return nullptr;
}

bool LumLit::ReadEntry(const LumLitEntry& entry, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (entry.section == 0) {
        // Only named entries with a size below 2 GiB carry stored data.
        if (entry.name.size() <= 1 || entry.size == 0 || entry.size >= kStoredSizeLimit)
            return false;
        if (entry.offset > std::numeric_limits<uint64_t>::max() - contentOffset_)
            return true;
        return ReadBytes(contentOffset_ + entry.offset, entry.size, bytes);
    }
    if (DecodeSection(entry.section))
        return true;
    if (entry.offset < decodedData_.size()) {
        const size_t length = size_t(std::min<uint64_t>(entry.size, decodedData_.size() - entry.offset));
        bytes.assign(decodedData_.begin() + ptrdiff_t(entry.offset), decodedData_.begin() + ptrdiff_t(entry.offset + length));
    }
    return false;
}

bool LumLit::DecodeSection(uint64_t section)
{
    if (int64_t(section) == decodedSection_)
        return false;
    if (section == 0 || section >= sectionNames_.size())
        return true;
    decodedSection_ = -1;
    decodedData_.clear();
    const std::u16string root = kStoragePrefix + sectionNames_[section];
    std::vector<uint8_t> list;
    std::vector<uint8_t> control;
    std::vector<uint8_t> data;
    if (ReadStoredEntry(root + u"/Transform/List", list) || ReadStoredEntry(root + u"/ControlData", control)
        || ReadStoredEntry(root + u"/Content", data))
        return true;
    size_t controlPos = 0;
    for (size_t at = 0; list.size() - at >= kGuidSize; at += kGuidSize) {
        const std::u16string guid = GuidText(&list[at]);
        if (control.size() < 4 || controlPos > control.size() - 4)
            return true;
        const uint64_t recordSize = 4 * (uint64_t(U32At(&control[controlPos])) + 1);
        if (recordSize > control.size() - controlPos)
            return true;
        const std::span<const uint8_t> record(control.data() + controlPos, size_t(recordSize));
        // Only LZX compression is known; any other transform (such as the
        // encryption of protected books) cannot be undone here.
        if (guid != kLzxTransformGuid)
            return true;
        std::vector<uint8_t> resetTable;
        std::vector<uint8_t> output;
        if (ReadStoredEntry(root + u"/Transform/" + guid + u"/InstanceData/ResetTable", resetTable)
            || LzxSectionTransform(lzx_, data, record, resetTable, output))
            return true;
        data = std::move(output);
        controlPos += size_t(recordSize);
    }
    decodedData_ = std::move(data);
    decodedSection_ = int64_t(section);
    return false;
}

bool LumLit::HasContent(const LumLitManifest& item) const
{
    return FindEntry(u"/data/" + item.id + u"/content") != nullptr;
}

bool LumLit::DecodeTags(const LumLitEntry& entry, bool html, std::string& text)
{
    std::vector<uint8_t> bytes;
    if (ReadEntry(entry, bytes))
        return true;
    std::vector<LitLinkTarget> targets;
    for (const auto& group : manifest_) {
        for (const LumLitManifest& item : group)
            targets.push_back({item.id, item.fileName});
    }
    LitTagDecoder decoder(html ? LitTagDecoder::Mode::Html : LitTagDecoder::Mode::Package, std::move(targets));
    return decoder.Decode(bytes, text);
}

std::u16string LumLit::ExtractPackage(const std::u16string& folder)
{
    const LumLitEntry* meta = FindEntry(u"/meta");
    if (meta == nullptr)
        return {};
    try {
        std::string text;
        if (DecodeTags(*meta, false, text))
            return {};
        // A book file without an extension still gets a name of its own,
        // so the package can never be written over the book.
        const std::u16string bookName = WideExtractFileName(path_);
        const std::u16string opfName = WideExtractFileExt(bookName).empty() ? bookName + u".opf"
                                                                             : WideChangeFileExt(bookName, u".opf");
        return WriteOutput(folder, opfName, kOpfHeader, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    } catch (const IoFailure&) {
        return {};
    }
}

std::u16string LumLit::ExtractItem(const std::u16string& folder, const LumLitManifest& item)
{
    const LumLitEntry* entry = FindEntry(u"/data/" + item.id + u"/content");
    if (entry == nullptr)
        return {};
    try {
        if (item.group <= 1) {
            std::string text;
            if (DecodeTags(*entry, true, text))
                return {};
            return WriteOutput(folder, item.fileName, {}, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        }
        std::vector<uint8_t> bytes;
        if (ReadEntry(*entry, bytes))
            return {};
        return WriteOutput(folder, item.fileName, {}, bytes.data(), bytes.size());
    } catch (const IoFailure&) {
        return {};
    }
}

// Names come from the book: only a safe bare name is used, and nothing is
// written through a symbolic link, so every file lands in the folder.
std::u16string LumLit::WriteOutput(const std::u16string& folder, const std::u16string& name, std::string_view header,
    const uint8_t* bytes, size_t length)
{
    const std::u16string bare = LumMemberName::SafeBareName(name);
    if (bare.empty())
        return {};
    const std::u16string target = WithTrailingSeparator(folder) + bare;
    if (IsLink(target))
        return {};
    const FileHandle handle = WideCreateFile(target);
    if (handle == kInvalidFileHandle)
        return {};
    LumFile out;
    out.Attach(handle, kWriteClusterBits, kWriteClusters);
    int64_t position = 0;
    out.WriteStringAdvance(position, header);
    constexpr size_t kStep = size_t(1) << 30;
    for (size_t done = 0; done < length; done += std::min(kStep, length - done)) {
        const size_t step = std::min(kStep, length - done);
        out.Write(bytes + done, uint32_t(step), position);
        position += int64_t(step);
    }
    out.Close();
    return target;
}
