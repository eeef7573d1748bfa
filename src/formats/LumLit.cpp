#include "formats/LumLit.h"

#include "formats/LitTagDecoder.h"
#include "formats/LzxSectionTransform.h"
#include "platform/ArchiveMemberNames.h"
#include "platform/LittleEndian.h"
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

LumFailure Damaged(const std::string& what)
{
    return Fail(FailureKind::Damaged, what);
}

// Reads a directory integer: big-endian groups of 7 bits, bit 7 set on
// every byte but the last. False when it runs past `end` or past 64 bits.
bool ReadEncoded(const uint8_t* data, size_t end, size_t& pos, uint64_t& value)
{
    value = 0;
    for (;;) {
        if (pos >= end || (value >> 57) != 0)
            return false;
        const uint8_t b = data[pos++];
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0)
            return true;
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
    hex(Le32(g), 8);
    text += u'-';
    hex(Le16(g + 4), 4);
    text += u'-';
    hex(Le16(g + 6), 4);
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

// Reads a manifest string: a length byte and that many bytes of UTF-8;
// false when the data ends first.
bool ReadShortString(const std::vector<uint8_t>& data, size_t& pos, std::u16string& text)
{
    if (pos >= data.size())
        return false;
    const size_t length = data[pos++];
    if (length > data.size() - pos)
        return false;
    text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data.data() + pos), length));
    pos += length;
    return true;
}

bool IsLink(const std::u16string& path)
{
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(NativePath(path), ec));
}

}  // namespace

LumStatus LumLit::Open(const std::u16string& path)
{
    Close();
    const FileHandle handle = WideOpenFile(path, false);
    if (handle == kInvalidFileHandle)
        return Fail(FailureKind::Io, "the book cannot be opened: " + ToUtf8(path));
    file_.Attach(handle, kReadClusterBits, kReadClusters);
    path_ = path;
    LumStatus read = LumStatus::Success();
    try {
        read = ReadHeaders();
        if (read)
            read = ReadDirectory();
        if (read)
            read = ReadSectionNames();
        if (read)
            read = ReadManifest();
    } catch (const IoFailure& failure) {
        read = Fail(FailureKind::Io, failure.what());
    }
    if (!read)
        Close();
    return read;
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
        return false;
    bytes.resize(size_t(length));
    if (length != 0)
        file_.Read(bytes.data(), uint32_t(length), int64_t(position));
    return true;
}

LumStatus LumLit::ReadHeaders()
{
    std::vector<uint8_t> h;
    if (!ReadBytes(0, kPrimaryHeaderSize, h) || std::memcmp(h.data(), "ITOLITLS", 8) != 0)
        return Damaged("not a LIT book (no ITOLITLS signature)");
    if (Le32(&h[8]) != 1)
        return Fail(FailureKind::Unsupported, "a LIT book of version " + std::to_string(Le32(&h[8])));
    const uint64_t headerLength = Le32(&h[12]);
    const uint32_t pieceCount = Le32(&h[16]);
    const uint64_t secondaryLength = Le32(&h[20]);
    std::copy(h.begin() + 24, h.begin() + 40, guid_.begin());
    if (pieceCount < kMinPieces)
        return Damaged("the header names too few pieces");
    headersEnd_ = headerLength + secondaryLength + kPieceRecordSize * uint64_t(pieceCount);
    std::vector<uint8_t> table;
    if (headersEnd_ > uint64_t(file_.Size())
        || !ReadBytes(kPrimaryHeaderSize, kPieceRecordSize * uint64_t(pieceCount), table))
        return Damaged("the headers run past the end of the file");
    const uint64_t size = uint64_t(file_.Size());
    for (uint32_t i = 0; i < pieceCount; ++i) {
        const LumLitPiece piece{Le64(&table[kPieceRecordSize * i]), Le64(&table[kPieceRecordSize * i + 8])};
        if (piece.offset > size || piece.size > size - piece.offset)
            return Damaged("piece " + std::to_string(i) + " lies outside the file");
        pieces_.push_back(piece);
    }
    return ReadSecondaryHeader(kPrimaryHeaderSize + kPieceRecordSize * uint64_t(pieceCount));
}

LumStatus LumLit::ReadSecondaryHeader(uint64_t start)
{
    std::vector<uint8_t> lead;
    if (!ReadBytes(start, 8, lead) || lead[0] != 2)
        return Damaged("the secondary header is damaged");
    // Only the low byte of the CAOL offset is meaningful.
    const uint64_t caol = start + lead[4];
    std::vector<uint8_t> b;
    if (!ReadBytes(caol, kSecondaryBlockSize, b) || std::memcmp(&b[0], "CAOL", 4) != 0 || Le32(&b[4]) != 2)
        return Damaged("the CAOL block is damaged");
    for (size_t i = 0; i < 4; ++i)
        chunkValues_[i] = Le32(&b[20 + 4 * i]);
    if (std::memcmp(&b[48], "ITSF", 4) != 0 || Le32(&b[52]) != 4)
        return Damaged("the ITSF block is damaged");
    contentOffset_ = Le64(&b[64]);
    if (caol + kSecondaryBlockSize != headersEnd_)
        return Damaged("the headers do not end where they say");

    // The chunk counts piece must agree with the CAOL block, and the two
    // GUID pieces must have their fixed size.
    const LumLitPiece& counts = pieces_[kCountPiece];
    std::vector<uint8_t> c;
    if (counts.size < 16 || !ReadBytes(counts.offset, 16, c) || Le32(&c[8]) != chunkValues_[1]
        || Le32(&c[12]) != chunkValues_[3])
        return Damaged("the chunk counts disagree with the CAOL block");
    if (pieces_[3].size != kSmallPieceSize || pieces_[4].size != kSmallPieceSize)
        return Damaged("a GUID piece has the wrong size");
    return LumStatus::Success();
}

LumStatus LumLit::ReadDirectory()
{
    const LumLitPiece& piece = pieces_[kDirectoryPiece];
    std::vector<uint8_t> h;
    if (piece.size < kDirectoryHeaderSize || !ReadBytes(piece.offset, kDirectoryHeaderSize, h)
        || std::memcmp(h.data(), "IFCM", 4) != 0 || Le32(&h[8]) != chunkValues_[0]
        || Le32(&h[12]) != chunkValues_[2])
        return Damaged("the directory header is damaged");
    const uint64_t chunkSize = chunkValues_[0];
    const uint64_t chunkCount = Le32(&h[24]);
    if (chunkSize < kMinChunkSize || piece.size != kDirectoryHeaderSize + chunkSize * chunkCount)
        return Damaged("the directory's chunks do not fill its piece");
    std::vector<uint8_t> chunk;
    for (uint64_t i = 0; i < chunkCount; ++i) {
        if (!ReadBytes(piece.offset + kDirectoryHeaderSize + i * chunkSize, chunkSize, chunk))
            return Damaged("a directory chunk lies outside the file");
        // Index chunks ("AOLI") only speed up lookups; listing chunks hold
        // the entries.
        if (std::memcmp(chunk.data(), "AOLL", 4) != 0)
            continue;
        if (LumStatus listed = ReadListingChunk(chunk); !listed)
            return listed;
    }
    return LumStatus::Success();
}

LumStatus LumLit::ReadListingChunk(const std::vector<uint8_t>& chunk)
{
    const size_t chunkSize = chunk.size();
    const uint64_t quickRef = Le32(&chunk[4]);
    if (quickRef + kListingHeaderSize > chunkSize)
        return Damaged("a listing chunk's quick-reference area overruns it");
    const size_t end = chunkSize - size_t(quickRef);
    size_t count = Le16(&chunk[chunkSize - 2]);
    if (count == 0)
        count = 65536;
    size_t pos = kListingHeaderSize;
    for (size_t k = 0; k < count; ++k) {
        uint64_t nameLength = 0;
        if (!ReadEncoded(chunk.data(), end, pos, nameLength) || nameLength > std::numeric_limits<int32_t>::max()
            || nameLength + 3 > end - pos)
            return Damaged("a directory entry's name overruns its chunk");
        LumLitEntry entry;
        entry.name = FromUtf8(std::string_view(reinterpret_cast<const char*>(&chunk[pos]), size_t(nameLength)));
        pos += size_t(nameLength);
        if (!ReadEncoded(chunk.data(), end, pos, entry.section) || !ReadEncoded(chunk.data(), end, pos, entry.offset)
            || !ReadEncoded(chunk.data(), end, pos, entry.size))
            return Damaged("a directory entry overruns its chunk");
        directory_.push_back(std::move(entry));
    }
    return LumStatus::Success();
}

LumResult<std::vector<uint8_t>> LumLit::ReadStoredEntry(std::u16string_view name)
{
    // Entries that describe sections must themselves be stored plainly, or
    // reading a section would need that same section.
    const LumLitEntry* entry = FindEntry(name);
    if (entry == nullptr || entry->section != 0)
        return Damaged("the stored entry " + ToUtf8(std::u16string(name)) + " is missing");
    return ReadEntry(*entry);
}

LumStatus LumLit::ReadSectionNames()
{
    LumResult<std::vector<uint8_t>> stored = ReadStoredEntry(kNameList);
    if (!stored)
        return stored.Failure();
    const std::vector<uint8_t>& data = stored.Value();
    if (data.size() < 4)
        return Damaged("the section name list is cut short");
    const size_t count = Le16(&data[2]);
    size_t pos = 4;
    for (size_t i = 0; i < count; ++i) {
        if (data.size() - pos < 2)
            return Damaged("the section name list is cut short");
        const uint32_t length = Le16(&data[pos]);
        pos += 2;
        if (length > kMaxSectionName || data.size() - pos < 2 * size_t(length) + 2)
            return Damaged("a section name overruns the name list");
        std::u16string name;
        for (uint32_t k = 0; k < length; ++k)
            name += char16_t(Le16(&data[pos + 2 * k]));
        pos += 2 * size_t(length) + 2;
        sectionNames_.push_back(std::move(name));
    }
    return LumStatus::Success();
}

LumStatus LumLit::ReadManifest()
{
    const LumLitEntry* entry = FindEntry(u"/manifest");
    if (entry == nullptr)
        return Damaged("the book has no manifest");
    LumResult<std::vector<uint8_t>> read = ReadEntry(*entry);
    if (!read)
        return read.Failure();
    const std::vector<uint8_t>& data = read.Value();
    const LumFailure cut = Damaged("the manifest is cut short");
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t folderLength = data[pos++];
        if (folderLength == 0 || folderLength > data.size() - pos)
            return cut;
        pos += folderLength;
        for (int group = 0; group < kManifestGroups; ++group) {
            if (data.size() - pos < 4)
                return cut;
            const uint32_t count = Le32(&data[pos]);
            pos += 4;
            for (uint32_t i = 0; i < count; ++i) {
                LumLitManifest item;
                item.group = group;
                if (data.size() - pos < 4)
                    return cut;
                pos += 4;
                if (!ReadShortString(data, pos, item.id) || !ReadShortString(data, pos, item.fileName)
                    || !ReadShortString(data, pos, item.mediaType) || pos >= data.size())
                    return cut;
                ++pos;
                item.fileName = CleanManifestName(item.fileName);
                manifest_[size_t(group)].push_back(std::move(item));
            }
        }
    }
    return LumStatus::Success();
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

LumResult<std::vector<uint8_t>> LumLit::ReadEntry(const LumLitEntry& entry)
{
    std::vector<uint8_t> bytes;
    if (entry.section == 0) {
        // Only named entries with a size below 2 GiB carry stored data.
        if (entry.name.size() <= 1 || entry.size == 0 || entry.size >= kStoredSizeLimit)
            return bytes;
        if (entry.offset > std::numeric_limits<uint64_t>::max() - contentOffset_
            || !ReadBytes(contentOffset_ + entry.offset, entry.size, bytes))
            return Damaged("the entry " + ToUtf8(entry.name) + " lies outside the file");
        return bytes;
    }
    if (LumStatus decoded = DecodeSection(entry.section); !decoded)
        return decoded.Failure();
    if (entry.offset < decodedData_.size()) {
        const size_t length = size_t(std::min<uint64_t>(entry.size, decodedData_.size() - entry.offset));
        bytes.assign(decodedData_.begin() + ptrdiff_t(entry.offset), decodedData_.begin() + ptrdiff_t(entry.offset + length));
    }
    return bytes;
}

LumStatus LumLit::DecodeSection(uint64_t section)
{
    if (int64_t(section) == decodedSection_)
        return LumStatus::Success();
    if (section == 0 || section >= sectionNames_.size())
        return Damaged("an entry names section " + std::to_string(section) + ", which has no name");
    decodedSection_ = -1;
    decodedData_.clear();
    const std::u16string root = kStoragePrefix + sectionNames_[section];
    LumResult<std::vector<uint8_t>> list = ReadStoredEntry(root + u"/Transform/List");
    LumResult<std::vector<uint8_t>> control = list ? ReadStoredEntry(root + u"/ControlData") : list;
    LumResult<std::vector<uint8_t>> content = control ? ReadStoredEntry(root + u"/Content") : control;
    if (!content)
        return content.Failure();
    const std::vector<uint8_t>& transforms = list.Value();
    const std::vector<uint8_t>& controlData = control.Value();
    std::vector<uint8_t> data = content.TakeValue();
    size_t controlPos = 0;
    for (size_t at = 0; transforms.size() - at >= kGuidSize; at += kGuidSize) {
        const std::u16string guid = GuidText(&transforms[at]);
        if (controlData.size() < 4 || controlPos > controlData.size() - 4)
            return Damaged("a section's control data is cut short");
        const uint64_t recordSize = 4 * (uint64_t(Le32(&controlData[controlPos])) + 1);
        if (recordSize > controlData.size() - controlPos)
            return Damaged("a section's control record overruns its data");
        const std::span<const uint8_t> record(controlData.data() + controlPos, size_t(recordSize));
        // Only LZX compression is known; any other transform (such as the
        // encryption of protected books) cannot be undone here.
        if (guid != kLzxTransformGuid)
            return Fail(FailureKind::Encrypted, "the book is protected (transform " + ToUtf8(guid) + ")");
        LumResult<std::vector<uint8_t>> resetTable =
            ReadStoredEntry(root + u"/Transform/" + guid + u"/InstanceData/ResetTable");
        if (!resetTable)
            return resetTable.Failure();
        LumResult<std::vector<uint8_t>> output = LzxSectionTransform(lzx_, data, record, resetTable.Value());
        if (!output)
            return output.Failure();
        data = output.TakeValue();
        controlPos += size_t(recordSize);
    }
    decodedData_ = std::move(data);
    decodedSection_ = int64_t(section);
    return LumStatus::Success();
}

bool LumLit::HasContent(const LumLitManifest& item) const
{
    return FindEntry(u"/data/" + item.id + u"/content") != nullptr;
}

LumResult<std::string> LumLit::DecodeTags(const LumLitEntry& entry, bool html)
{
    LumResult<std::vector<uint8_t>> bytes = ReadEntry(entry);
    if (!bytes)
        return bytes.Failure();
    std::vector<LitLinkTarget> targets;
    for (const auto& group : manifest_) {
        for (const LumLitManifest& item : group)
            targets.push_back({item.id, item.fileName});
    }
    LitTagDecoder decoder(html ? LitTagDecoder::Mode::Html : LitTagDecoder::Mode::Package, std::move(targets));
    std::string text;
    if (LumStatus decoded = decoder.Decode(bytes.Value(), text); !decoded)
        return decoded.Failure();
    return text;
}

LumResult<std::u16string> LumLit::ExtractPackage(const std::u16string& folder)
{
    const LumLitEntry* meta = FindEntry(u"/meta");
    if (meta == nullptr)
        return Damaged("the book has no package document (/meta)");
    try {
        const LumResult<std::string> text = DecodeTags(*meta, false);
        if (!text)
            return text.Failure();
        // A book file without an extension still gets a name of its own,
        // so the package can never be written over the book.
        const std::u16string bookName = WideExtractFileName(path_);
        const std::u16string opfName = WideExtractFileExt(bookName).empty() ? bookName + u".opf"
                                                                             : WideChangeFileExt(bookName, u".opf");
        const std::string& markup = text.Value();
        return WriteOutput(folder, opfName, kOpfHeader, reinterpret_cast<const uint8_t*>(markup.data()), markup.size());
    } catch (const IoFailure& failure) {
        return Fail(FailureKind::Io, failure.what());
    }
}

LumResult<std::u16string> LumLit::ExtractItem(const std::u16string& folder, const LumLitManifest& item)
{
    const LumLitEntry* entry = FindEntry(u"/data/" + item.id + u"/content");
    if (entry == nullptr)
        return Damaged("the item " + ToUtf8(item.id) + " has no content");
    try {
        if (item.group <= 1) {
            const LumResult<std::string> text = DecodeTags(*entry, true);
            if (!text)
                return text.Failure();
            const std::string& markup = text.Value();
            return WriteOutput(folder, item.fileName, {}, reinterpret_cast<const uint8_t*>(markup.data()),
                markup.size());
        }
        const LumResult<std::vector<uint8_t>> bytes = ReadEntry(*entry);
        if (!bytes)
            return bytes.Failure();
        return WriteOutput(folder, item.fileName, {}, bytes.Value().data(), bytes.Value().size());
    } catch (const IoFailure& failure) {
        return Fail(FailureKind::Io, failure.what());
    }
}

// Names come from the book: only a safe bare name is used, and nothing is
// written through a symbolic link, so every file lands in the folder.
LumResult<std::u16string> LumLit::WriteOutput(const std::u16string& folder, const std::u16string& name,
    std::string_view header, const uint8_t* bytes, size_t length)
{
    const std::u16string bare = ArchiveMemberBareName(name);
    if (bare.empty())
        return Damaged("the name " + ToUtf8(name) + " cannot become a file name");
    const std::u16string target = WithTrailingSeparator(folder) + bare;
    if (IsLink(target))
        return Fail(FailureKind::Io, "a link stands at " + ToUtf8(target));
    const FileHandle handle = WideCreateFile(target);
    if (handle == kInvalidFileHandle)
        return Fail(FailureKind::Io, "the file cannot be created: " + ToUtf8(target));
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
