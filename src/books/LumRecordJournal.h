#pragma once
// Replacing a book's record area so that a kill, a crash or a power cut at
// any moment leaves either the old records or the new ones. The record area
// ends the book file and is replaced in place (truncate, write, digest), so
// an interrupted rewrite would leave a record area whose digest fails, and
// the reading position, the bookmarks, the author and the title with it.
//
// The new area is therefore first written, complete with its digest, into a
// journal beside the book (the book's path + kJournalSuffix), by a whole-file
// replacement that is durable before it becomes visible. Only then is the
// book itself rewritten and synced, and the journal removed. Whoever opens
// the book next finds an interrupted rewrite by its journal and finishes it.
//
// A journal names the book it belongs to by the book's record offset and
// text digest, so a stale one never lands on another book of the same name.
#include <cstdint>
#include <string>
#include <string_view>

class LumFile;
class LumOpt;

inline constexpr std::u16string_view kJournalSuffix = u".records";

enum class LumJournalRecovery {
    // No journal, or one that does not belong to this book (removed).
    NoJournal,
    // The journal's records were written into the book and it was removed.
    Applied,
    // A journal that belongs to the book could not be applied (the disk is
    // full, the book is read-only); it stays for the next attempt.
    Kept,
};

// The journal of the book at `bookPath`.
std::u16string RecordJournalPath(const std::u16string& bookPath);

// Replaces the record area of the attached book file at `bookPath` with the
// serialised node. Raises IoFailure when the journal cannot be written (the
// book is then untouched) or the book cannot be (the journal then stays, and
// the next open finishes the rewrite).
void RewriteRecordsDurably(LumFile& file, const std::u16string& bookPath, LumOpt& node);

// The first half of RewriteRecordsDurably: writes the journal of the new
// record area and leaves the book as it is. What a rewrite interrupted right
// after this point leaves behind; RecoverRecords finishes it.
void WriteRecordJournal(LumFile& file, const std::u16string& bookPath, LumOpt& node);

// Finishes a rewrite that was interrupted: when a journal of this book
// exists, its records replace the book's record area. The book's header
// and text digest must already have been checked. Never raises.
LumJournalRecovery RecoverRecords(LumFile& file, const std::u16string& bookPath);
