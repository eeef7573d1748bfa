#include "books/WriteBackEntry.h"

#include "books/BookNaming.h"
#include "books/LumBookFile.h"
#include "books/LumBookHeader.h"
#include "books/LumBookRecords.h"
#include "books/LumRecordJournal.h"
#include "books/LumBrowseFileObject.h"
#include "platform/FileNameLimit.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"

namespace {

// The rewrite touches only the header and the record area: two 4 KiB
// clusters.
constexpr int kWriteBackClusterBits = 12;
constexpr int kWriteBackClusterCount = 2;
// Numbered names give up after this many books of one name.
constexpr unsigned kMaxNumber = 1000000;

bool IsControl(char16_t c)
{
    return c < 0x20;
}

// The characters an author or a title loses on its way into a file name.
bool LeftOutOfName(char16_t c)
{
    switch (c) {
    case u'"':
    case u'*':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'@':
    case u'\\':
    case u'|':
    case u'/':
        return true;
    default:
        return IsControl(c);
    }
}

std::u16string WithoutLeadingDots(const std::u16string& name)
{
    const size_t first = name.find_first_not_of(u'.');
    return first == std::u16string::npos ? std::u16string() : name.substr(first);
}

// Rewrites the records of a book that is not open. False when the file is
// not a book whose record area verifies.
bool RewriteAuthorAndTitle(const LumBrowseFileObject& entry)
{
    const FileHandle handle = WideOpenFile(entry.bookPath, true);
    if (handle == kInvalidFileHandle)
        return false;
    LumFile file;
    file.Attach(handle, kWriteBackClusterBits, kWriteBackClusterCount);
    const int64_t size = file.Size();
    if (size < LumBookHeader::kSize || size > LumFile::kReadLimit)
        return false;
    LumBookHeader::Bytes bytes{};
    file.Read(bytes.data(), LumBookHeader::kSize, 0);
    const LumBookHeader header = LumBookHeader::Parse(bytes);
    if (!header.IsConsistent(size))
        return false;
    RecoverRecords(file, entry.bookPath);
    const int64_t recordEnd = file.Size() - int64_t(kDigestLength);
    if (recordEnd < int64_t(header.recordOffset))
        return false;
    if (file.VerifyDigest(kDigestLength, kDigestPasses, RecordSeed, header.recordOffset, recordEnd))
        return false;
    LumOpt records;
    FileSource source(file, header.recordOffset);
    records.LoadFrom(source);
    records.SetChildWideText(RecAuthor, entry.Author());
    records.SetChildWideText(RecTitle, entry.Title());
    RewriteRecordsDurably(file, entry.bookPath, records);
    file.Close();
    return true;
}

} // namespace

std::u16string EntryBookStem(const std::u16string& author, const std::u16string& title,
    const std::u16string& sourceName)
{
    std::u16string stem;
    if (!author.empty()) {
        for (char16_t c : author + u" - " + title) {
            if (!LeftOutOfName(c))
                stem += c;
        }
    } else {
        for (char16_t c : sourceName) {
            if (c == u'.')
                stem += u'_';
            else if (c != u'/' && !IsControl(c))
                stem += c;
        }
    }
    return WithoutLeadingDots(stem);
}

std::u16string RenamedBookPath(const std::u16string& currentPath, const std::u16string& stem)
{
    // Only '/' separates folders here: a book copied in under a name with a
    // colon or a backslash must stay in its own folder.
    const size_t slash = currentPath.rfind(u'/');
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : currentPath.substr(0, slash + 1);
    const size_t maxBytes = MaxFileNameBytes(folder);
    for (unsigned number = 0; number <= kMaxNumber; ++number) {
        const std::u16string path = folder + BookFileName(stem, number, maxBytes);
        // A book that already carries the name it would be given keeps it,
        // numbered or not, instead of moving on to the next free number.
        if (path == currentPath || (!WideFileExists(path) && !WideDirExists(path)))
            return path;
    }
    return currentPath;
}

LumWriteBack WriteBackEntry(LumBrowseFileObject& entry, LumBookFile* openBook)
{
    if (!entry.Modified())
        return LumWriteBack::Nothing;
    entry.SetModified(false);
    if (!WideFileExists(entry.bookPath))
        return LumWriteBack::Nothing;
    if (openBook != nullptr && openBook->IsOpen() && openBook->Options() != nullptr
        && openBook->Path() == entry.bookPath) {
        openBook->Options()->SetChildWideText(RecAuthor, entry.Author());
        openBook->Options()->SetChildWideText(RecTitle, entry.Title());
        return LumWriteBack::OpenBook;
    }
    try {
        if (!RewriteAuthorAndTitle(entry))
            return LumWriteBack::Failed;
    } catch (const IoFailure&) {
        return LumWriteBack::Failed;
    }
    const std::u16string target =
        RenamedBookPath(entry.bookPath, EntryBookStem(entry.Author(), entry.Title(), entry.sourceName));
    if (target != entry.bookPath && WideMoveFile(entry.bookPath, target))
        entry.bookPath = target;
    return LumWriteBack::Rewritten;
}
