#pragma once
// The open book: a book file attached for reading, its header, its two
// index tables, its book option node and its bookmark list. The reading
// view owns one. Open checks the file before anything else trusts it;
// SaveState writes the reading state the view computed back into the
// record area; Close detaches the file.
//
// File layout (little-endian): a 40-byte header, the text area from
// TextStart to ParagTableOffset, the paragraph table, the line table, the
// text digest, the record area (the serialised book option node) and the
// record digest. See LumBookHeader and LumBookRecords.h.
#include "books/LumBookHeader.h"
#include "books/LumBookmark.h"
#include "storage/LumDigestCheck.h"
#include "storage/LumFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LumOpt;
class LumProgressSink;

enum class LumBookOpenResult {
    Opened,
    // The file cannot be opened, is not a book or breaks a header or table
    // invariant: message "Err00".
    NotBook,
    // A digest does not match, or the record area cannot be read: message
    // "Err01".
    Corrupted,
};

// The interface text key of a failed open ("Err00", "Err01"); empty for
// Opened.
std::string_view LumBookOpenMessageKey(LumBookOpenResult result);

enum class LumBookAccess {
    // The reading view's access: the file stays writable, headings found at
    // open and recovered records are written back.
    ReadWrite,
    // For tools that only look: nothing is ever written, headings of a book
    // without them are found in memory, and a damaged record area is
    // reported (Corrupted) instead of being replaced.
    ReadOnly,
};

// When Open checks the digest of the text, the larger part of opening a
// large book.
enum class LumTextCheck {
    // Before it returns.
    Before,
    // Beside the caller: Open returns Opened once everything else holds and
    // the check goes on in a thread of its own. The text must not be shown
    // or trusted before AwaitText says it holds. Opens that write into the
    // book (a journal to finish, headings to store) wait for the verdict
    // first, so a book whose text fails is never written to.
    Beside,
};

// One detected heading: a paragraph index and the number of its words.
struct LumHeading {
    uint32_t paragraph = 0;
    int32_t words = 0;
};

class LumBookFile {
public:
    // Book files are read through 1 MiB clusters, five of them.
    static constexpr int kClusterBits = 20;
    static constexpr int kClusterCount = 5;

    LumBookFile();
    // Another cluster geometry, for uses that open many small books (the
    // fuzz target); the reader keeps the default.
    LumBookFile(int clusterBits, int clusterCount);
    ~LumBookFile();
    LumBookFile(const LumBookFile&) = delete;
    LumBookFile& operator=(const LumBookFile&) = delete;

    // Makes the file at `path` the open book. A book open before is closed
    // first without saving (the view saves its state before). Checks the
    // header and the tables (NotBook), the digests (Corrupted), loads the
    // tables and records, detects headings when the book has none yet
    // (showing progress through the sink, which may be null) and moves the
    // stored bookmarks into the bookmark list. A rewrite of the records
    // that was interrupted is finished first. When the text digest holds
    // but the record digest does not, fresh default records are written
    // instead of refusing the book (see RecordsRecovered). After a failure
    // no book is open.
    LumBookOpenResult Open(const std::u16string& path, LumProgressSink* progress = nullptr,
        LumBookAccess access = LumBookAccess::ReadWrite, LumTextCheck check = LumTextCheck::Before);

    // True while the text digest of a book opened with LumTextCheck::Beside
    // has not been settled.
    bool TextPending() const { return textCheck_.Pending(); }
    // Settles the text digest, taking part in the check: Opened when a book
    // is open and its text holds; Corrupted when the text fails (the book
    // is closed then) or no book is open.
    LumBookOpenResult AwaitText();

    // Writes the reading state into the record area: the position and its
    // vertical place as the view computed them, the font width, the text
    // formatting, and the bookmark list; then the records are rewritten
    // through their journal (LumRecordJournal.h), so that an interruption
    // leaves the old state or the new one. Does nothing when no book is
    // open, it was opened read-only or its text turns out damaged (it is
    // closed then). Raises IoFailure.
    void SaveState(int32_t position, int32_t positionY, int32_t formatting, bool proportional);

    // Detaches the file, empties the bookmark list and forgets the book's
    // name. Does not save. Raises IoFailure when the system refuses to
    // close the file (the book is forgotten all the same).
    void Close();

    bool IsOpen() const { return file_.IsAttached(); }
    // True when the last Open replaced a damaged record area.
    bool RecordsRecovered() const { return recordsRecovered_; }

    // The file name without folder, and the full path, of the open book.
    const std::u16string& Name() const { return name_; }
    const std::u16string& Path() const { return path_; }

    LumFile& File() { return file_; }
    const LumBookHeader& Header() const { return header_; }
    uint32_t TextStart() const { return header_.textStart; }
    // End of the text area (ParagTableOffset).
    uint32_t TextEnd() const { return header_.paragTableOffset; }

    // Paragraph i spans [ParagIndex()[i], ParagIndex()[i + 1]); the last
    // entry is TextEnd(). The same holds for source lines. Both are
    // non-decreasing and lie inside the text area.
    const std::vector<uint32_t>& ParagIndex() const { return paragIndex_; }
    const std::vector<uint32_t>& LineIndex() const { return lineIndex_; }
    uint32_t ParagraphCount() const;

    // The book option node. Null when no book is open.
    LumOpt* Options() const { return options_.get(); }
    LumBookmark& Bookmarks() { return bookmarks_; }
    const LumBookmark& Bookmarks() const { return bookmarks_; }

    // Stored reading state, with the defaults of a book that lacks it.
    int32_t StoredPosition() const;
    int32_t StoredPositionY() const;
    // Missing records leave the choice to the current options.
    std::optional<int32_t> StoredFormatting() const;
    std::optional<bool> StoredProportional() const;
    // Headings whose paragraph exists, in paragraph order.
    std::vector<LumHeading> Headings() const;

private:
    LumBookOpenResult OpenAttached(LumProgressSink* progress, LumTextCheck check);
    // The text digest's verdict, waiting for it when it is pending.
    bool TextHolds();
    bool LoadRecords(bool recordsIntact, LumProgressSink* progress);
    bool LoadTables();
    void BuildDefaultRecords();
    void TakeBookmarks();
    // Closes the file without reporting a failure and forgets the book.
    void Detach();

    LumFile file_;
    LumDigestCheck textCheck_;
    LumBookHeader header_;
    std::vector<uint32_t> paragIndex_;
    std::vector<uint32_t> lineIndex_;
    std::unique_ptr<LumOpt> options_;
    LumBookmark bookmarks_;
    std::u16string name_;
    std::u16string path_;
    bool recordsRecovered_ = false;
    LumBookAccess access_ = LumBookAccess::ReadWrite;
    int clusterBits_ = kClusterBits;
    int clusterCount_ = kClusterCount;
};
