/*
 * Loads and saves the configuration file, which holds a record tree followed by a digest of the
 * tree's bytes. A load checks the digest under the present seed, then under the legacy seed, and
 * converts a legacy image to the present format. It keeps the catalogue record as a view into the
 * loaded bytes, held alive by a shared owner, and parses the other records into tree_, from which
 * options, session values, profiles, authors and shortcuts are read. A save rebuilds tree_ from
 * the live state, splices the catalogue back in, appends a new digest and writes the file
 * atomically.
 */
#include "settings/LumConfiguration.h"

#include "platform/AtomicFileWrite.h"
#include "platform/LargeMemory.h"
#include "platform/LargePages.h"
#include "platform/LittleEndian.h"
#include "platform/PlatformFile.h"
#include "platform/SystemCodePage.h"
#include "settings/FactoryReset.h"
#include "storage/LumCatalogueWriter.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "settings/OptionRecords.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/ParseFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <cstring>

namespace {

// SaveTo's bytes appended to a vector.
class VectorSink : public LumOptSink {
public:
    explicit VectorSink(std::vector<uint8_t>& out) : out_(out) {}
    void Write(const void* bytes, uint32_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        out_.insert(out_.end(), p, p + length);
    }

private:
    std::vector<uint8_t>& out_;
};

// LoadFrom's bytes from a fixed range of memory, never past its end.
class SpanSource : public LumOptSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    void Read(void* buffer, uint32_t length) override
    {
        // The length is compared with the bytes that remain, not added to position_, so the test
        // cannot overflow: with 10 bytes at position 8, a request for 4 throws because 4 > 2.
        if (length > bytes_.size() - position_)
            throw ParseFailure("configuration tree runs past its end");
        // Without a buffer the call only checks that the bytes are there.
        if (buffer == nullptr)
            return;
        std::memcpy(buffer, bytes_.data() + position_, length);
        position_ += length;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

std::vector<uint8_t> Digest(std::span<const uint8_t> bytes, long double seed)
{
    LumCrypt engine;
    engine.BuildTable(seed);
    // The digest is kDigestLength bytes long, and the table built from the seed keeps digests made
    // under RecordSeed apart from those made under TextSeed.
    engine.Begin(kDigestLength, kDigestPasses);
    engine.Update(bytes.data(), bytes.size());
    return engine.Finish();
}

// True when the last 16 bytes are the digest of everything before them.
bool DigestMatches(std::span<const uint8_t> image, long double seed)
{
    // Callers must pass an image longer than the digest; LoadBytes rejects shorter ones before
    // calling this.
    const size_t body = image.size() - kDigestLength;
    const std::vector<uint8_t> digest = Digest(image.first(body), seed);
    return std::equal(digest.begin(), digest.end(), image.begin() + static_cast<std::ptrdiff_t>(body));
}

std::vector<uint8_t> Serialise(LumOpt& tree)
{
    std::vector<uint8_t> image;
    VectorSink sink(image);
    tree.SaveTo(sink);
    // The digest covers the tree's bytes only, and it goes at the end, where DigestMatches expects
    // it.
    const std::vector<uint8_t> digest = Digest(image, RecordSeed);
    image.insert(image.end(), digest.begin(), digest.end());
    return image;
}

// Rewrites an earlier-format image in the present format with its old
// last-book name emptied. Raises ParseFailure when its tree does not parse.
std::vector<uint8_t> ConvertLegacy(std::span<const uint8_t> image)
{
    LumOpt legacy;
    // The trailing legacy digest is cut off before the tree is parsed.
    SpanSource source(image.first(image.size() - kDigestLength));
    legacy.LoadLegacy(source);
    legacy.SetChildText(ConfigRecord::LegacyLastBook, "");
    return Serialise(legacy);
}

std::optional<int32_t> OptionalNumber(LumOpt& tree, uint32_t type)
{
    LumOpt* record = tree.FindChild(type);
    if (record == nullptr)
        return std::nullopt;
    // An absent record gives nullopt, so a missing value can be told apart from a stored 0.
    return record->GetNumber();
}

void AppendDigest(std::vector<uint8_t>& image)
{
    const std::vector<uint8_t> digest = Digest(image, RecordSeed);
    image.insert(image.end(), digest.begin(), digest.end());
}

bool ReadFile(const std::u16string& path, std::vector<uint8_t>& image)
{
    const FileHandle handle = WideOpenFile(path, false);
    if (handle == kInvalidFileHandle)
        return false;
    const int64_t size = PlatformFileSize(handle);
    // The size is checked before the buffer is resized, so an oversized file is never allocated;
    // an empty file reads as success with an empty image, which LoadBytes then rejects.
    bool ok = size >= 0 && size <= LumConfiguration::kMaxFileSize;
    if (ok) {
        image.resize(static_cast<size_t>(size));
        ok = size == 0 || PlatformReadAt(handle, image.data(), image.size(), 0);
    }
    PlatformCloseFile(handle);
    return ok;
}

}  // namespace

LumConfiguration::LumConfiguration(LumOptions& options, LumInterfaceLanguage& language)
    : options_(options), language_(language), defaults_(FactoryOptionValues())
{
    // The import code page starts as the system ANSI code page and is replaced only when the file
    // stores one.
    importCodePage = SystemAnsiCodePage();
}

// ---- Loading ----

ConfigurationLoad LumConfiguration::Load(const std::u16string& path)
{
    return LoadFile(path, true);
}

ConfigurationLoad LumConfiguration::LoadWithoutWriting(const std::u16string& path)
{
    return LoadFile(path, false);
}

ConfigurationLoad LumConfiguration::LoadFile(const std::u16string& path, bool writeConversion)
{
    // With no file, the load still applies the menu shortcuts and creates the preset profiles.
    if (!WideFileExists(path)) {
        FinishLoad(false);
        return ConfigurationLoad::NoFile;
    }
    // A large library's file is mapped rather than read into fresh memory;
    // what cannot be mapped (an empty file) is read.
    const std::shared_ptr<const MappedFile> mapped = MappedFile::Open(path);
    std::vector<uint8_t> converted;
    ConfigurationLoad result;
    // A mapping that is too large is rejected outright and is not read again; only when mapping
    // fails (mapped is null) is the file read into memory.
    if (mapped != nullptr && int64_t(mapped->Bytes().size()) <= kMaxFileSize) {
        result = LoadBytes(mapped, mapped->Bytes(), &converted);
    } else {
        auto image = std::make_shared<std::vector<uint8_t>>();
        if (mapped != nullptr || !ReadFile(path, *image)) {
            FinishLoad(false);
            return ConfigurationLoad::Rejected;
        }
        result = LoadBytes(image, *image, &converted);
    }
    // The converted file replaces the old one the same way a save does; if
    // that fails the old file stays and is converted again next time.
    if (result == ConfigurationLoad::Converted && writeConversion)
        WriteFileAtomically(path, converted.data(), converted.size());
    return result;
}

ConfigurationLoad LumConfiguration::LoadImage(std::vector<uint8_t>& image)
{
    // The caller's bytes are copied into a shared owner, and the caller's vector is passed as the
    // conversion output, so after a Converted result it holds the present-format image.
    auto kept = std::make_shared<const std::vector<uint8_t>>(image);
    return LoadBytes(kept, *kept, &image);
}

ConfigurationLoad LumConfiguration::LoadImage(std::vector<uint8_t>&& image)
{
    auto kept = std::make_shared<const std::vector<uint8_t>>(std::move(image));
    // No conversion output is requested here, because the moved-from vector belongs to no one.
    return LoadBytes(kept, *kept, nullptr);
}

ConfigurationLoad LumConfiguration::LoadBytes(std::shared_ptr<const void> owner, std::span<const uint8_t> image,
    std::vector<uint8_t>* converted)
{
    // State from an earlier load is dropped first, so a rejected load leaves an empty tree and no
    // catalogue.
    tree_.Clear();
    catalogue_.Reset();
    if (image.size() <= kDigestSize) {
        FinishLoad(false);
        return ConfigurationLoad::Rejected;
    }
    bool wasConverted = false;
    try {
        // A digest pass over a large library's file takes a while: the
        // present format's is computed once.
        bool valid = DigestMatches(image, RecordSeed);
        // A legacy image is recognised by a digest made under TextSeed; the converted image is
        // checked again under RecordSeed before it is used.
        if (!valid && DigestMatches(image, TextSeed)) {
            auto present = std::make_shared<const std::vector<uint8_t>>(ConvertLegacy(image));
            image = *present;
            // The owner becomes the converted buffer, so the catalogue view taken in ReadImageTree
            // points into bytes that live as long as catalogue_.
            owner = present;
            wasConverted = true;
            valid = DigestMatches(image, RecordSeed);
        }
        if (!valid) {
            FinishLoad(false);
            return ConfigurationLoad::Rejected;
        }
        ReadImageTree(owner, image);
    } catch (const ParseFailure&) {
        // A tree that does not parse under a valid digest is treated like a
        // damaged file: nothing of it is used.
        tree_.Clear();
        catalogue_.Reset();
        FinishLoad(false);
        return ConfigurationLoad::Rejected;
    }
    if (wasConverted && converted != nullptr)
        converted->assign(image.begin(), image.end());
    // The image size is remembered so that the next save can reserve about the right amount of
    // memory.
    imageSize_ = image.size();
    bool profilesRead = false;
    ReadTree(profilesRead);
    FinishLoad(profilesRead);
    return wasConverted ? ConfigurationLoad::Converted : ConfigurationLoad::Loaded;
}

// The whole tree is checked first, as loading it all would; the catalogue
// stays in the image, and the rest (a few kilobytes) becomes records.
void LumConfiguration::ReadImageTree(const std::shared_ptr<const void>& owner, std::span<const uint8_t> image)
{
    const std::span<const uint8_t> body = image.first(image.size() - kDigestSize);
    size_t at = 0;
    // The body must hold a single root record at offset 0; its children are either kept as the
    // catalogue view or copied into rest.
    const LumRecordView root = LumRecordView::ReadAt(body, at);
    std::vector<uint8_t> rest;
    LumRecordWriter writer(rest);
    writer.Open(root.Type(), root.Payload());
    auto children = root.EachChild();
    for (LumRecordView child; children.Next(child);) {
        if (child.Type() == ConfigRecord::Catalogue)
            catalogue_ = LumRecordImage{owner, child};
        else
            writer.Raw(child.Bytes());
    }
    writer.Close();
    SpanSource source(rest);
    // Only the copied records are parsed into tree_, so the catalogue's bytes are never loaded
    // into records.
    tree_.LoadFrom(source);
}

void LumConfiguration::ReadTree(bool& profilesRead)
{
    ReadAllOptionRecords(tree_, defaults_);
    ReadSession();
    if (LumOpt* record = tree_.FindChild(ConfigRecord::Profiles)) {
        profiles_.LoadFrom(*record);
        profilesRead = true;
    }
    if (LumOpt* record = tree_.FindChild(ConfigRecord::Authors))
        ReadAuthors(*record);
    if (LumOpt* record = tree_.FindChild(ConfigRecord::Shortcuts))
        shortcuts_.LoadFrom(*record);
}

void LumConfiguration::ReadSession()
{
    // The wide-text record is preferred; without it, the legacy narrow name is decoded with the
    // system ANSI code page.
    if (tree_.FindChild(ConfigRecord::LastBook) != nullptr)
        lastBook = tree_.GetChildWideText(ConfigRecord::LastBook, u"");
    else
        lastBook = DecodeCodePage(SystemAnsiCodePage(), tree_.GetChildText(ConfigRecord::LegacyLastBook, ""));

    placement.mode = tree_.GetChildNumber(ConfigRecord::WindowMode, 0);
    placement.left = tree_.GetChildNumber(ConfigRecord::WindowLeft, 0);
    placement.top = tree_.GetChildNumber(ConfigRecord::WindowTop, 0);
    placement.width = OptionalNumber(tree_, ConfigRecord::WindowWidth);
    placement.height = OptionalNumber(tree_, ConfigRecord::WindowHeight);

    // Stored values outside 0..kMaxPreviewLines are clamped: -3 becomes 0, and anything above the
    // maximum becomes kMaxPreviewLines.
    previewLines = std::clamp(tree_.GetChildNumber(ConfigRecord::PreviewLines, kDefaultPreviewLines), 0,
        kMaxPreviewLines);
    if (const auto entry = OptionalNumber(tree_, ConfigRecord::LanguageEntry))
        language_.SelectStoredEntry(*entry);
    if (const auto codePage = OptionalNumber(tree_, ConfigRecord::ImportCodePage))
        importCodePage = *codePage;
}

void LumConfiguration::ReadAuthors(LumOpt& record)
{
    for (LumOpt* child = record.First(); child != nullptr; child = record.Next(child)) {
        const uint32_t size = child->PayloadSize();
        // A payload shorter than the 4-byte kind is skipped.
        if (size < 4)
            continue;
        const uint8_t* p = child->Payload();
        AuthorRecord author;
        // Each payload is a little-endian 32-bit kind followed by UTF-16LE text; a 9-byte payload
        // gives 2 units, and byte 8 is dropped.
        author.kind = static_cast<int32_t>(Le32(p));
        // An odd trailing byte is not part of any UTF-16 unit.
        for (uint32_t i = 4; i + 1 < size; i += 2)
            author.text.push_back(static_cast<char16_t>(Le16(p + i)));
        authors_.push_back(std::move(author));
    }
}

void LumConfiguration::FinishLoad(bool profilesRead)
{
    // This runs after every load, whether it succeeded or was rejected; presets are created
    // whenever no Profiles record was read.
    shortcuts_.ApplyMenuShortcuts();
    if (!profilesRead)
        profiles_.CreatePresetProfiles();
}

// ---- Applying ----

void LumConfiguration::ApplyDefaults()
{
    ApplyOptions(nullptr, true, {});
}

void LumConfiguration::ApplyBookOptions(LumOpt* bookNode, const std::function<void()>& readTitle)
{
    ApplyOptions(bookNode, false, readTitle);
}

void LumConfiguration::ApplyOptions(LumOpt* bookNode, bool allFields, const std::function<void()>& readTitle)
{
    options_.BeginUpdate();
    // BeginUpdate/EndUpdate collect the events these changes raise until the end of the method.
    options_.SetAutoScrollRunning(false);
    options_.FireViewReset(false);
    options_.SetRawAccess(true);

    // The book's FontWidth record wins over the default; without a book node, the default is used.
    LumOpt* width = bookNode ? bookNode->FindChild(OptionRecord::FontWidth) : nullptr;
    options_.SetProportional(width ? ReadFlagPayload(*width) : defaults_.proportional);
    if (allFields)
        options_.SetAllButFontWidth(defaults_);
    LumOpt* formatting = bookNode ? bookNode->FindChild(OptionRecord::TextFormatting) : nullptr;
    // Only the low byte of the stored number is used, so 0x102 becomes formatting value 2.
    options_.SetTextFormatting(formatting ? static_cast<TextFormatting>(static_cast<uint8_t>(formatting->GetNumber()))
                                          : defaults_.textFormatting);
    // The title is read while raw access and the update are still open.
    if (readTitle)
        readTitle();

    options_.SetRawAccess(false);
    options_.EndUpdate();
}

void LumConfiguration::ResetToFactory()
{
    ::ResetToFactory(options_, shortcuts_);
}

// ---- Saving ----

void LumConfiguration::WriteAuthors(LumOpt& record) const
{
    uint32_t index = 0;
    for (const AuthorRecord& author : authors_) {
        // The layout mirrors ReadAuthors: 4 bytes of kind in little-endian order, then each UTF-16
        // unit low byte first.
        std::vector<uint8_t> payload(4 + 2 * author.text.size());
        const auto kind = static_cast<uint32_t>(author.kind);
        for (int i = 0; i < 4; ++i)
            payload[i] = static_cast<uint8_t>(kind >> (8 * i));
        for (size_t i = 0; i < author.text.size(); ++i) {
            payload[4 + 2 * i] = static_cast<uint8_t>(author.text[i] & 0xFF);
            payload[5 + 2 * i] = static_cast<uint8_t>(author.text[i] >> 8);
        }
        // Children are typed 0, 1, 2... in list order.
        record.AddChild(index++)->SetPayload(payload.data(), static_cast<uint32_t>(payload.size()));
    }
}

void LumConfiguration::WriteTree()
{
    tree_.Clear();
    WriteAllOptionRecords(tree_, options_.Stored());
    tree_.SetChildNumber(ConfigRecord::ImportCodePage, importCodePage);
    // An empty last-book name is not written; the window width and height are written only when
    // known, just as ReadSession leaves them unset when absent.
    if (!lastBook.empty())
        tree_.SetChildWideText(ConfigRecord::LastBook, lastBook);
    tree_.SetChildNumber(ConfigRecord::WindowMode, placement.mode);
    tree_.SetChildNumber(ConfigRecord::WindowLeft, placement.left);
    tree_.SetChildNumber(ConfigRecord::WindowTop, placement.top);
    if (placement.width)
        tree_.SetChildNumber(ConfigRecord::WindowWidth, *placement.width);
    if (placement.height)
        tree_.SetChildNumber(ConfigRecord::WindowHeight, *placement.height);
    tree_.SetChildNumber(ConfigRecord::PreviewLines, previewLines);
    tree_.SetChildNumber(ConfigRecord::LanguageEntry, language_.SelectedEntry());
    profiles_.SaveTo(*tree_.AddChild(ConfigRecord::Profiles));
    if (!authors_.empty())
        WriteAuthors(*tree_.AddChild(ConfigRecord::Authors));
    shortcuts_.SaveTo(*tree_.AddChild(ConfigRecord::Shortcuts));
}

// The tree with the catalogue in its place among the records (they are in
// type order): from the library when there is one; without one, the
// catalogue read at start as it was, so a save never throws away what the
// library would reuse.
std::vector<uint8_t> LumConfiguration::SerialiseWithCatalogue()
{
    std::vector<uint8_t> image;
    // The reserve is one sixteenth above the last image size: for 1,600,000 bytes, 1,700,000 are
    // reserved.
    image.reserve(imageSize_ + imageSize_ / 16);
    PreferLargePages(image.data(), image.capacity());
    LumRecordWriter writer(image);
    bool catalogueWritten = false;
    const auto writeCatalogue = [&] {
        catalogueWritten = true;
        if (catalogueWriter_ != nullptr)
            catalogueWriter_->WriteCatalogue(writer, ConfigRecord::Catalogue);
        else if (!catalogue_.Empty())
            writer.Raw(catalogue_.record.Bytes());
    };
    // The root's type and payload carry nothing.
    writer.Open(0);
    for (LumOpt* child = tree_.First(); child != nullptr; child = tree_.Next(child)) {
        // The records come in type order, so the catalogue goes just before the first child whose
        // type is greater, or at the end when there is none.
        if (!catalogueWritten && child->Type() > ConfigRecord::Catalogue)
            writeCatalogue();
        writer.Record(*child);
    }
    if (!catalogueWritten)
        writeCatalogue();
    writer.Close();
    AppendDigest(image);
    // The new size feeds the next save's reserve.
    imageSize_ = image.size();
    return image;
}

std::vector<uint8_t> LumConfiguration::BuildImage()
{
    // Raw access while the tree is written, so that whatever reads options
    // on the way (the library's catalogue) sees the stored values.
    struct RawAccessScope {
        LumOptions& options;
        // The destructor clears raw access even when WriteTree or serialisation throws.
        explicit RawAccessScope(LumOptions& o) : options(o) { options.SetRawAccess(true); }
        ~RawAccessScope() { options.SetRawAccess(false); }
    } rawAccess(options_);
    WriteTree();
    return SerialiseWithCatalogue();
}

std::vector<uint8_t> LumConfiguration::ImageOf(LumOpt& tree)
{
    return Serialise(tree);
}

bool LumConfiguration::Save(const std::u16string& path)
{
    // When saving is not allowed, nothing is built or written.
    if (!savingAllowed_)
        return false;
    const std::vector<uint8_t> image = BuildImage();
    const bool written = WriteFileAtomically(path, image.data(), image.size());
    // The catalogue writer is told the save is over before a failed write throws, whether the
    // write succeeded or not.
    if (catalogueWriter_ != nullptr)
        catalogueWriter_->CatalogueWritten();
    if (!written)
        throw IoFailure("the configuration file could not be written");
    return true;
}
