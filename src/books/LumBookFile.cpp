/*
 * Opens, checks, loads and saves book files. Open attaches the handle, and OpenAttached checks the
 * header against the file size. It then verifies the text digest, either at once or beside the
 * open through textCheck_, and replays a cut-short record rewrite when the book is writable.
 * Finally it reads the paragraph and line tables and then the records. Bookmarks move out of the
 * records into bookmarks_ on load, and SaveState writes them back as a record. Every failed open
 * ends in Detach, which clears the state so the object can be opened again.
 */
#include "books/LumBookFile.h"

#include "books/DetectHeadings.h"
#include "books/LumBookRecords.h"
#include "books/LumProgress.h"
#include "books/LumRecordJournal.h"
#include "platform/LittleEndian.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"


namespace {

// After the 4-byte offset, the payload holds UTF-16 units with the low byte first. An odd byte
// count leaves a last unit made from one low byte alone; for example, bytes 41 00 42 give "AB".
std::u16string BookmarkName(const LumOpt& child)
{
    const uint8_t* p = child.Payload() + 4;
    const uint32_t bytes = child.PayloadSize() - 4;
    std::u16string name((bytes + 1) / 2, u'\0');
    for (uint32_t i = 0; i < bytes; ++i)
        name[i / 2] = char16_t(name[i / 2] | p[i] << (8 * (i % 2)));
    return name;
}

} // namespace

// Opened maps to an empty key, meaning there is no message to show.
std::string_view LumBookOpenMessageKey(LumBookOpenResult result)
{
    switch (result) {
    case LumBookOpenResult::NotBook:
        return "Err00";
    case LumBookOpenResult::Corrupted:
        return "Err01";
    case LumBookOpenResult::Opened:
        break;
    }
    return {};
}

LumBookFile::LumBookFile() = default;

// These cluster settings are passed to file_.Attach on every Open.
LumBookFile::LumBookFile(int clusterBits, int clusterCount) : clusterBits_(clusterBits), clusterCount_(clusterCount)
{
}

LumBookFile::~LumBookFile()
{
    Detach();
}

LumBookOpenResult LumBookFile::Open(
    const std::u16string& path, LumProgressSink* progress, LumBookAccess access, LumTextCheck check)
{
    // The previous book's handle, tables and records are dropped first, so nothing of it survives
    // into this open.
    Detach();
    recordsRecovered_ = false;
    access_ = access;
    const FileHandle handle = WideOpenFile(path, access == LumBookAccess::ReadWrite);
    if (handle == kInvalidFileHandle)
        return LumBookOpenResult::NotBook;
    LumBookOpenResult result = LumBookOpenResult::Corrupted;
    path_ = path;
    try {
        file_.Attach(handle, clusterBits_, clusterCount_);
        result = OpenAttached(progress, check);
    } catch (const IoFailure&) {
        // Tables or records that cannot be read although the digests hold.
        result = LumBookOpenResult::Corrupted;
    }
    // A damaged text is what the book is refused for whatever else failed
    // after its check started, as when the check came first.
    if (result == LumBookOpenResult::NotBook && textCheck_.Pending() && !textCheck_.Holds())
        result = LumBookOpenResult::Corrupted;
    // Detach also clears path_, which was set above. recordsRecovered_ is cleared separately
    // because LoadRecords may already have set it and Detach leaves it alone.
    if (result != LumBookOpenResult::Opened) {
        Detach();
        recordsRecovered_ = false;
        return result;
    }
    name_ = WideExtractFileName(path);
    return result;
}

LumBookOpenResult LumBookFile::AwaitText()
{
    // A pending check that does not hold detaches the book, so IsOpen afterwards reports its
    // verdict.
    if (textCheck_.Pending() && !textCheck_.Holds()) {
        Detach();
        recordsRecovered_ = false;
    }
    return IsOpen() ? LumBookOpenResult::Opened : LumBookOpenResult::Corrupted;
}

bool LumBookFile::TextHolds()
{
    return !textCheck_.Pending() || textCheck_.Holds();
}

LumBookOpenResult LumBookFile::OpenAttached(LumProgressSink* progress, LumTextCheck check)
{
    int64_t size = file_.Size();
    // A file shorter than the header, or longer than the file can read, is not treated as a book.
    if (size < LumBookHeader::kSize || size > LumFile::kReadLimit)
        return LumBookOpenResult::NotBook;
    LumBookHeader::Bytes bytes{};
    file_.Read(bytes.data(), LumBookHeader::kSize, 0);
    header_ = LumBookHeader::Parse(bytes);
    if (!header_.IsConsistent(size))
        return LumBookOpenResult::NotBook;

    const int64_t recordOffset = header_.recordOffset;
    // With Beside, the text digest is checked by textCheck_. When Start fails, the check runs
    // inline instead. A true result from VerifyDigest is taken as a mismatch and refuses the book.
    const bool beside = check == LumTextCheck::Beside
        && textCheck_.Start(path_, kDigestLength, kDigestPasses, TextSeed, 0, recordOffset - kDigestLength);
    if (!beside && file_.VerifyDigest(kDigestLength, kDigestPasses, TextSeed, 0, recordOffset - kDigestLength))
        return LumBookOpenResult::Corrupted;
    // A rewrite of the records that was cut short is finished first, so
    // the records read are the ones last saved. It writes into the book, so
    // the text must hold first.
    if (access_ == LumBookAccess::ReadWrite && WideFileExists(RecordJournalPath(path_))) {
        if (!TextHolds())
            return LumBookOpenResult::Corrupted;
        // Applying the journal can change the file's length, so the size is read again before the
        // records are checked.
        if (RecoverRecords(file_, path_) == LumJournalRecovery::Applied)
            size = file_.Size();
    }
    // The records must be at least one digest long. Their digest covers the bytes from
    // recordOffset up to kDigestLength bytes before the end.
    const bool recordsIntact = size >= recordOffset + kDigestLength
        && !file_.VerifyDigest(kDigestLength, kDigestPasses, RecordSeed, recordOffset, size - kDigestLength);
    if (!LoadTables())
        return LumBookOpenResult::NotBook;

    // A read-only book cannot have fresh records written, so damaged records refuse it.
    if (!recordsIntact && access_ == LumBookAccess::ReadOnly)
        return LumBookOpenResult::Corrupted;
    if (!LoadRecords(recordsIntact, progress))
        return LumBookOpenResult::Corrupted;
    return LumBookOpenResult::Opened;
}

bool LumBookFile::LoadRecords(bool recordsIntact, LumProgressSink* progress)
{
    if (recordsIntact) {
        options_ = std::make_unique<LumOpt>();
        FileSource source(file_, header_.recordOffset);
        options_->LoadFrom(source);
    } else {
        // The text is intact, only the records are damaged (a rewrite that
        // never finished): the book is kept with fresh records rather than
        // refused, which would lose its text.
        BuildDefaultRecords();
        recordsRecovered_ = true;
    }
    LumOpt* headings = options_->FindChild(RecHeadings);
    // A missing or negative headings record means the headings have not been found yet. The whole
    // text is scanned, and the result is stored when the book is writable.
    if (headings == nullptr || headings->GetNumber() < 0) {
        const int64_t textLength = TextEnd() - TextStart();
        // The headings found are stored in the book, and a scan of the
        // whole text gains little from the overlap.
        if (!TextHolds())
            return false;
        LumProgress bar(progress, textLength, kCaptionTextConvert);
        FindHeadings(file_, *options_, paragIndex_, 0, textLength, &bar);
        if (access_ == LumBookAccess::ReadWrite)
            RewriteRecordsDurably(file_, path_, *options_);
    }
    TakeBookmarks();
    return true;
}

bool LumBookFile::LoadTables()
{
    return header_.ReadTable(file_, header_.paragTableOffset, header_.paragCount, paragIndex_)
        && header_.ReadTable(file_, header_.lineTableOffset, header_.lineCount, lineIndex_);
}

void LumBookFile::BuildDefaultRecords()
{
    options_ = std::make_unique<LumOpt>();
    options_->SetChildNumber(RecPosition, int32_t(TextStart()));
    options_->SetChildNumber(RecPositionY, kDefaultPositionY);
    options_->SetChildNumber(RecFormatting, kImportFormatting);
    const uint8_t proportional = kImportProportional ? 1 : 0;
    options_->FindOrAddChild(RecProportional)->SetPayload(&proportional, 1);
}

void LumBookFile::TakeBookmarks()
{
    LumOpt* stored = options_->FindChild(RecBookmarks);
    if (stored == nullptr)
        return;
    for (LumOpt* child = stored->First(); child != nullptr; child = stored->Next(child)) {
        if (child->PayloadSize() <= 4)
            continue;
        // The first four payload bytes are a little-endian offset. Entries with no name bytes
        // (payload of 4 bytes or fewer) were skipped above.
        const auto offset = int32_t(Le32(child->Payload()));
        bookmarks_.AddBookmark(offset, BookmarkName(*child));
    }
    // From here on the list is the authority; SaveState writes it back.
    delete stored;
}

void LumBookFile::SaveState(int32_t position, int32_t positionY, int32_t formatting, bool proportional)
{
    // Nothing is written into a book whose text check failed; in that case AwaitText has already
    // detached it.
    if (!IsOpen() || access_ == LumBookAccess::ReadOnly || AwaitText() != LumBookOpenResult::Opened)
        return;
    LumOpt& node = *options_;
    node.SetChildNumber(RecPosition, position);
    node.SetChildNumber(RecPositionY, positionY);
    const uint8_t width = proportional ? 1 : 0;
    node.FindOrAddChild(RecProportional)->SetPayload(&width, 1);
    node.SetChildNumber(RecFormatting, formatting);
    // The old bookmarks record is replaced by one built from the list. Its children are typed 0,
    // 1, 2 in list order, in the layout that BookmarkName reads. For example, offset 0x0102 with
    // name "A" becomes 02 01 00 00 41 00.
    delete node.FindChild(RecBookmarks);
    if (!bookmarks_.Empty()) {
        LumOpt* stored = node.AddChild(RecBookmarks);
        uint32_t type = 0;
        for (const LumBookmarkObject& bookmark : bookmarks_.Items()) {
            std::vector<uint8_t> payload(4 + 2 * bookmark.name.size());
            for (size_t i = 0; i < 4; ++i)
                payload[i] = uint8_t(uint32_t(bookmark.offset) >> (8 * i));
            for (size_t i = 0; i < bookmark.name.size(); ++i) {
                payload[4 + 2 * i] = uint8_t(bookmark.name[i]);
                payload[5 + 2 * i] = uint8_t(bookmark.name[i] >> 8);
            }
            stored->AddChild(type++)->SetPayload(payload.data(), uint32_t(payload.size()));
        }
    }
    RewriteRecordsDurably(file_, path_, node);
}

void LumBookFile::Close()
{
    // Everything written went through RewriteRecords, which flushes, so a
    // failure here can only be a close that the system refused.
    try {
        // Detach runs even when the close fails, and the failure is then passed on to the caller.
        file_.Close();
    } catch (const IoFailure&) {
        Detach();
        throw;
    }
    Detach();
}

void LumBookFile::Detach()
{
    // The background check is cancelled before the handle it reads from is closed.
    textCheck_.Cancel();
    try {
        file_.Close();
    } catch (const IoFailure&) {
        // Nothing unwritten is left when a book is detached after a
        // failure; the handle is closed regardless.
    }
    header_ = LumBookHeader{};
    paragIndex_.clear();
    lineIndex_.clear();
    options_.reset();
    bookmarks_.ClearBookmarks();
    name_.clear();
    path_.clear();
}

uint32_t LumBookFile::ParagraphCount() const
{
    // paragIndex_ holds one entry more than the paragraph count: for example, 11 entries give 10
    // paragraphs, and an empty index gives 0.
    return paragIndex_.empty() ? 0 : uint32_t(paragIndex_.size() - 1);
}

int32_t LumBookFile::StoredPosition() const
{
    // Without records, the stored position falls back to the start of the text.
    return options_ ? options_->GetChildNumber(RecPosition, int32_t(TextStart())) : int32_t(TextStart());
}

int32_t LumBookFile::StoredPositionY() const
{
    return options_ ? options_->GetChildNumber(RecPositionY, kDefaultPositionY) : kDefaultPositionY;
}

std::optional<int32_t> LumBookFile::StoredFormatting() const
{
    LumOpt* record = options_ ? options_->FindChild(RecFormatting) : nullptr;
    // std::nullopt tells the caller that no formatting was stored, as distinct from any stored
    // number.
    return record ? std::optional<int32_t>(record->GetNumber()) : std::nullopt;
}

std::optional<bool> LumBookFile::StoredProportional() const
{
    LumOpt* record = options_ ? options_->FindChild(RecProportional) : nullptr;
    return record ? std::optional<bool>(record->GetNumber() != 0) : std::nullopt;
}

std::vector<LumHeading> LumBookFile::Headings() const
{
    std::vector<LumHeading> list;
    LumOpt* headings = options_ ? options_->FindChild(RecHeadings) : nullptr;
    if (headings == nullptr)
        return list;
    // A child's type is its paragraph number, and headings at or beyond ParagraphCount are
    // dropped.
    for (LumOpt* child = headings->First(); child != nullptr; child = headings->Next(child))
        if (child->Type() < ParagraphCount())
            list.push_back(LumHeading{child->Type(), child->GetNumber()});
    return list;
}
