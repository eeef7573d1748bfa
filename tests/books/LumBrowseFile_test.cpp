// The library entries on real book files: what a scan reads (preview lines,
// the special flag, legacy record areas), the catalogue saved at shutdown
// and reused at the next start, and the write-back of author and title with
// the renaming rule.
#include "books/LumBookFile.h"
#include "books/LumBookRecords.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCatalogueRecord.h"
#include "books/ScanBookFile.h"
#include "books/WriteBackEntry.h"
#include "platform/Utf.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Lines of ordinary prose: a word start every few characters.
std::u16string Prose(int lines)
{
    // The line number makes each line differ, while the word pattern keeps every line looking like
    // ordinary prose.
    std::u16string text;
    for (int i = 0; i < lines; ++i)
        text += u"The quick brown fox jumps over the lazy dog, line " + FromUtf8(std::to_string(i)) + u".\n";
    return text;
}

class LibraryTest : public ::testing::Test {
protected:
    // Ends in a slash, so file names can be appended directly.
    std::u16string Books() const { return dir_.Wide() + u"/"; }

    std::u16string Write(const std::string& name, const std::u16string& text, const std::u16string& source = u"a.txt")
    {
        const std::u16string path = Books() + FromUtf8(name);
        // EXPECT rather than ASSERT, so the path is returned even when the write fails.
        EXPECT_EQ(WriteTextBook(text, path, false, source), LumWriteResult::Written);
        return path;
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted before comparing.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Author and title as the book file stores them.
    std::pair<std::u16string, std::u16string> Stored(const std::u16string& path)
    {
        LumBookFile book;
        // Read-only, so reading the records never writes to the book.
        EXPECT_EQ(book.Open(path, nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Opened);
        // An empty pair when the book does not open.
        if (!book.IsOpen())
            return {};
        return {book.Options()->GetChildWideText(RecAuthor, u""), book.Options()->GetChildWideText(RecTitle, u"")};
    }

    TempDir dir_;
};

TEST_F(LibraryTest, SpecialFilesByNameAndByLook)
{
    struct Case {
        std::string name;
        std::u16string source;
        std::u16string text;
        bool special;
    };
    std::u16string longWords;
    for (int i = 0; i < 40; ++i)
        longWords += u"Incomprehensibilities notwithstanding\n";
    // Special marks come from the source name (an .nfo extension, an upper-case name), from
    // shortness (20 lines are special, 32 are not) and from long words.
    const std::vector<Case> cases = {
        {"prose.book", u"prose.txt", Prose(40), false},
        {"notes.book", u"notes.nfo", Prose(40), true},
        {"upper.book", u"PROGRAM.EXE", Prose(40), true},
        {"short.book", u"short.txt", Prose(20), true},
        {"thirty-two.book", u"t.txt", Prose(32), false},
        {"words.book", u"words.txt", longWords, true},
    };
    for (const Case& c : cases) {
        const auto entry = ScanBookFile(Write(c.name, c.text, c.source), nullptr);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->special, c.special) << c.name;
        EXPECT_EQ(entry->sourceName, c.source);
        // A fresh scan has nothing to write back.
        EXPECT_FALSE(entry->Modified());
    }
}

TEST_F(LibraryTest, NamingASpecialBookMakesItOrdinary)
{
    LumBrowseFile library(Books());
    auto scanned = library.ScanBookFile(Write("notes.book", Prose(40), u"readme.nfo"));
    ASSERT_TRUE(scanned);
    LumBrowseFileObject& entry = library.Add(std::move(scanned));
    // The .nfo source makes the entry special.
    EXPECT_TRUE(entry.special);
    entry.SetTitle(u"Release Notes");
    // Setting a title clears the mark in memory at once.
    EXPECT_FALSE(entry.special);
    // Writing back stores the title in the file, so the rescan below reads it.
    EXPECT_TRUE(library.WriteBackEntry(entry));
    // Read again from the file, a book with a title is never special.
    EXPECT_FALSE(ScanBookFile(entry.bookPath, nullptr)->special);
}

TEST_F(LibraryTest, PreviewLines)
{
    std::u16string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += u"word ";  // 200 characters
    // The first line has leading spaces, runs of spaces and a TAB; then comes a blank line, a
    // 200-character line and enough prose to pass the preview cap.
    const std::u16string text = u"  First   line\twith  spaces\n\n" + longLine + u"\n" + Prose(400);
    const auto entry = ScanBookFile(Write("p.book", text), nullptr);
    ASSERT_TRUE(entry);
    // Prose(400) supplies more lines than fit, so the count stops at kMaxPreviewLines.
    ASSERT_EQ(entry->LineCount(), LumBrowseFileObject::kMaxPreviewLines);
    // Runs are joined by single spaces and the paragraph's TAB is gone.
    EXPECT_EQ(entry->Line(0).text, u"First line with spaces");
    EXPECT_TRUE(entry->Line(1).Empty());
    // The long line is cut to 128 characters with " ..." appended.
    EXPECT_EQ(entry->Line(2).text, longLine.substr(0, 128) + u" ...");
    EXPECT_EQ(entry->FirstNonEmpty(), 0);
    EXPECT_EQ(entry->Line(0).nextNonEmpty, 2);
    EXPECT_EQ(entry->Line(2).previousNonEmpty, 0);
}

TEST_F(LibraryTest, UnreadableFilesGiveNoEntry)
{
    const std::u16string notBook = Books() + u"x.book";
    // One hundred 'x' bytes cannot pass the header checks.
    WriteAllBytes(dir_.Path() / "x.book", std::vector<uint8_t>(100, 'x'));
    EXPECT_FALSE(ScanBookFile(notBook, nullptr));
    EXPECT_FALSE(ScanBookFile(Books() + u"missing.book", nullptr));

    // Both digests broken: no entry, and the file is left as it was.
    const std::u16string path = Write("broken.book", Prose(40));
    std::vector<uint8_t> bytes = ReadAllBytes(dir_.Path() / "broken.book");
    // One byte is damaged in the text and one near the end of the file, so neither digest can be
    // relied on.
    bytes[50] ^= 1;
    bytes[bytes.size() - 20] ^= 1;
    WriteAllBytes(dir_.Path() / "broken.book", bytes);
    EXPECT_FALSE(ScanBookFile(path, nullptr));
    // A scan that gives no entry leaves the file exactly as it was.
    EXPECT_EQ(ReadAllBytes(dir_.Path() / "broken.book"), bytes);
}

// The record area in the older 16-bit form: type and size as 16-bit
// numbers, each record followed by its children and 0xFFFF, sealed with
// the text seed.
void MakeLegacyRecords(const std::u16string& path, const std::u16string& author)
{
    // Writes a 16-bit number low byte first.
    auto add16 = [](std::vector<uint8_t>& out, uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    // Writes one text record: type, size in bytes, UTF-16 code units, then 0xFFFF to end its empty
    // child list.
    auto addText = [&](std::vector<uint8_t>& out, uint32_t type, const std::u16string& text) {
        add16(out, type);
        add16(out, uint32_t(2 * text.size()));
        for (char16_t c : text)
            add16(out, c);
        add16(out, 0xFFFF);
    };
    std::vector<uint8_t> records;
    // The area opens with two zero 16-bit numbers.
    add16(records, 0);
    add16(records, 0);
    addText(records, RecSourceName, u"old.txt");
    addText(records, RecAuthor, author);
    // The source size record has a one-byte payload, 77, which the scan reports as sourceSize.
    add16(records, RecSourceSize);
    add16(records, 1);
    records.push_back(77);
    // The first 0xFFFF ends the source size record's children, and the second ends the area.
    add16(records, 0xFFFF);
    add16(records, 0xFFFF);

    LumFile file;
    file.Attach(WideOpenFile(path, true), 12, 2);
    const uint32_t recordOffset = ReadRecordOffset(file);
    // Cuts the file at the record offset, writes the legacy area there, and places its digest
    // right after it under the text seed.
    file.Truncate(recordOffset);
    file.Write(records.data(), uint32_t(records.size()), recordOffset);
    file.WriteDigest(kDigestLength, kDigestPasses, TextSeed, recordOffset, recordOffset + int64_t(records.size()));
    file.Close();
}

TEST_F(LibraryTest, LegacyRecordAreaIsConvertedOnTheFirstScan)
{
    const std::u16string path = Write("old.book", Prose(40));
    MakeLegacyRecords(path, u"Old Author");
    const auto entry = ScanBookFile(path, nullptr);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Author(), u"Old Author");
    EXPECT_EQ(entry->sourceName, u"old.txt");
    EXPECT_EQ(entry->sourceSize, 77);

    LumFile file;
    file.Attach(WideOpenFile(path, false), 12, 2);
    const uint32_t recordOffset = ReadRecordOffset(file);
    // The area now verifies under the record seed, so the scan rewrote it in the current form.
    EXPECT_FALSE(file.VerifyDigest(kDigestLength, kDigestPasses, RecordSeed, recordOffset, file.Size() - 16));
    file.Close();
    // The author survives the conversion and is readable by an ordinary open.
    EXPECT_EQ(Stored(path).first, u"Old Author");
}

TEST_F(LibraryTest, LostRecordDigestIsRecoveredWhileTheTextHolds)
{
    const std::u16string path = Write("d.book", Prose(40), u"src.txt");
    std::vector<uint8_t> bytes = ReadAllBytes(dir_.Path() / "d.book");
    // Flips the last byte of the file, which belongs to the record digest, while the text digest
    // still holds.
    bytes.back() ^= 0x55;
    WriteAllBytes(dir_.Path() / "d.book", bytes);
    const auto entry = ScanBookFile(path, nullptr);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->sourceName, u"src.txt");
    // Stored expects a read-only open to succeed, and a read-only open with damaged records
    // reports Corrupted, so this shows the scan has rewritten the records.
    EXPECT_EQ(Stored(path).first, u"");
}

TEST_F(LibraryTest, CatalogueIsReusedForUnchangedFilesOnly)
{
    const std::u16string kept = Write("kept.book", Prose(40), u"kept.txt");
    const std::u16string changed = Write("changed.book", Prose(40), u"changed.txt");
    LumOpt catalogue;
    {
        LumBrowseFile library(Books());
        library.LoadLibrary(nullptr);
        ASSERT_EQ(library.Count(), 2u);
        // SaveCatalogue writes one child per entry into catalogue.
        library.SaveCatalogue(catalogue);
    }
    // Every saved record is then given an author that no scan of these books would ever produce.
    ASSERT_EQ(catalogue.ChildCount(), 2u);
    // Mark the cached values so that reuse shows: a scan would never give
    // this author.
    for (LumOpt* child = catalogue.First(); child != nullptr; child = catalogue.Next(child))
        child->SetChildWideText(LumCatalogueRecord::kAuthor, u"From The Catalogue");
    // One book changes on disk; another arrives that the catalogue never saw.
    Write("changed.book", Prose(50), u"changed.txt");
    // changed.book was just rewritten with 50 lines, so its size no longer matches the catalogue,
    // and new.book has no record at all.
    Write("new.book", Prose(40), u"new.txt");

    LumBrowseFile library(Books());
    // LoadLibrary takes its matching records out of the catalogue as it goes.
    library.LoadLibrary(&catalogue);
    ASSERT_EQ(library.Count(), 3u);
    // The unchanged file reuses its record, including the marked author.
    EXPECT_EQ(library.FindByPath(kept)->Author(), u"From The Catalogue");
    EXPECT_EQ(library.FindByPath(kept)->LineCount(), 40);
    // The changed file is scanned again, giving no author and 50 lines.
    EXPECT_EQ(library.FindByPath(changed)->Author(), u"");
    EXPECT_EQ(library.FindByPath(changed)->LineCount(), 50);
    EXPECT_EQ(library.FindByPath(Books() + u"new.book")->Author(), u"");
    // The record is rebuilt from the entries at the next save.
    EXPECT_EQ(catalogue.ChildCount(), 0u);
}

TEST_F(LibraryTest, SavedCatalogueRecords)
{
    const std::u16string path = Write("one.book", Prose(40), u"one.txt");
    LumBrowseFile library(Books());
    library.LoadLibrary(nullptr);
    // An entry whose file is gone by the time of saving gets no stamp.
    auto ghost = std::make_unique<LumBrowseFileObject>();
    ghost->bookPath = Books() + u"ghost.book";
    ghost->sourceName = u"ghost.txt";
    library.Add(std::move(ghost));
    library.At(0).SetTitle(u"T");
    // Cleared, so the title stays in the entry and is not written to the file.
    library.At(0).SetModified(false);

    LumOpt catalogue;
    library.SaveCatalogue(catalogue);
    // The children are keyed by entry position, 0 and 1, and their text is the book's file name.
    LumOpt* first = catalogue.FindChild(0);
    LumOpt* second = catalogue.FindChild(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetWideText(), u"one.book");
    EXPECT_EQ(first->GetChildWideText(LumCatalogueRecord::kSourceName, u""), u"one.txt");
    EXPECT_EQ(first->GetChildWideText(LumCatalogueRecord::kTitle, u""), u"T");
    // All 40 preview lines are saved.
    EXPECT_EQ(first->FindChild(LumCatalogueRecord::kPreview)->ChildCount(), 40u);
    // The size is split into low and high 32-bit halves; this small file has a high half of 0.
    EXPECT_EQ(uint32_t(first->GetChildNumber(LumCatalogueRecord::kSizeLow, -1)),
        uint32_t(std::filesystem::file_size(dir_.Path() / "one.book")));
    EXPECT_EQ(first->GetChildNumber(LumCatalogueRecord::kSizeHigh, -1), 0);
    EXPECT_NE(first->FindChild(LumCatalogueRecord::kTimeLow), nullptr);
    EXPECT_EQ(second->GetWideText(), u"ghost.book");
    // The ghost entry has no file to read a size or time from, so those children are left out.
    EXPECT_EQ(second->FindChild(LumCatalogueRecord::kSizeLow), nullptr);
    EXPECT_EQ(second->FindChild(LumCatalogueRecord::kTimeHigh), nullptr);
    (void)path;
}

TEST_F(LibraryTest, WriteBackRenamesWithCounters)
{
    LumBrowseFile library(Books());
    std::vector<LumBrowseFileObject*> entries;
    // Three books with the same source; each is scanned and added to the library.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "b" + std::to_string(i) + ".book";
        entries.push_back(&library.Add(library.ScanBookFile(Write(name, Prose(40), u"b.txt"))));
    }
    for (LumBrowseFileObject* entry : entries) {
        entry->SetAuthor(u"Tolstoy Leo");
        entry->SetTitle(u"War and Peace");
        // The first write-back takes the plain stem, and the next two get " - 01" and " - 02".
        EXPECT_TRUE(library.WriteBackEntry(*entry));
        EXPECT_FALSE(entry->Modified());
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Tolstoy Leo - War and Peace - 01.book",
                           "Tolstoy Leo - War and Peace - 02.book", "Tolstoy Leo - War and Peace.book"}));
    // The renamed file stores both texts.
    EXPECT_EQ(Stored(entries[2]->bookPath), std::make_pair(std::u16string(u"Tolstoy Leo"), std::u16string(u"War and Peace")));

    // A book that already carries its numbered name keeps it.
    entries[1]->SetTitle(u"War and Peace ");
    // Changed and then changed back: still modified, but its existing numbered name already fits,
    // so it is kept.
    entries[1]->SetTitle(u"War and Peace");
    EXPECT_TRUE(library.WriteBackEntry(*entries[1]));
    EXPECT_EQ(WideExtractFileName(entries[1]->bookPath), u"Tolstoy Leo - War and Peace - 01.book");

    // Without an author the name comes from the source, full stops made
    // underscores.
    entries[0]->SetAuthor(u"");
    // With the author cleared, the stem comes from this source name.
    entries[0]->sourceName = u"story.part.html";
    EXPECT_TRUE(library.WriteBackEntry(*entries[0]));
    EXPECT_EQ(WideExtractFileName(entries[0]->bookPath), u"story_part_html.book");
}

TEST(BookNameTest, CountersAndSafeNames)
{
    TempDir dir;
    const std::u16string folder = dir.Wide() + u"/";
    const std::u16string current = folder + u"current.book";
    // The file being renamed, which must not collide with itself.
    WriteAllBytes(dir.Path() / "current.book", {1});
    // Each call returns the first free name, and creating that file forces the next call on to the
    // next counter: plain first, then 01 to 09.
    for (int n = 0; n <= 9; ++n) {
        const std::string name = n == 0 ? "A - T.book" : "A - T - 0" + std::to_string(n) + ".book";
        EXPECT_EQ(RenamedBookPath(current, u"A - T"), folder + FromUtf8(name));
        WriteAllBytes(dir.Path() / name, {1});
    }
    // With the plain name and 01 to 09 taken, the counter reaches two digits.
    EXPECT_EQ(RenamedBookPath(current, u"A - T"), folder + u"A - T - 10.book");

    struct Case {
        std::u16string author;
        std::u16string title;
        std::u16string source;
        std::u16string stem;
    };
    const std::vector<Case> cases = {
        {u"Au\"th*o:r<>?@\\|", u"Ti\ttle", u"", u"Author - Title"},
        {u"..Hidden", u"../../x", u"", u"Hidden - ....x"},
        {u"", u"Title", u"../.story.txt", u"___story_txt"},
        {u"", u"", u"a.b.c", u"a_b_c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryBookStem(c.author, c.title, c.source), c.stem);

    // A title far past the file system's limit is cut to fit.
    const std::u16string longTitle(400, u'\u0416');
    const std::u16string path = RenamedBookPath(current, EntryBookStem(u"A", longTitle, u""));
    // Cutting the name never moves the book out of its folder.
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    EXPECT_LE(ToUtf8(WideExtractFileName(path)).size(), 255u);
}

TEST_F(LibraryTest, UnverifiableBookKeepsItsNameAndTheTextsStayInMemory)
{
    LumBrowseFile library(Books());
    LumBrowseFileObject& entry = library.Add(library.ScanBookFile(Write("x.book", Prose(40))));
    std::vector<uint8_t> bytes = ReadAllBytes(dir_.Path() / "x.book");
    // Breaks the record digest after the scan, so the write-back cannot verify the book.
    bytes.back() ^= 1;
    WriteAllBytes(dir_.Path() / "x.book", bytes);
    entry.SetAuthor(u"Some Author");
    // Failed leaves the new author in the entry, and the file is neither renamed nor changed.
    EXPECT_EQ(WriteBackEntry(entry, nullptr), LumWriteBack::Failed);
    EXPECT_EQ(entry.Author(), u"Some Author");
    EXPECT_EQ(Files(), std::vector<std::string>{"x.book"});
    EXPECT_EQ(ReadAllBytes(dir_.Path() / "x.book"), bytes);
}

TEST_F(LibraryTest, TheOpenBookIsReadAndChangedThroughTheView)
{
    const std::u16string path = Write("open.book", Prose(40));
    LumBookFile book;
    ASSERT_EQ(book.Open(path), LumBookOpenResult::Opened);
    LumBrowseFile library(Books());
    // The library is told which book is open and how to close it.
    library.SetOpenBook(&book);
    bool closed = false;
    library.SetCloseBookHandler([&] {
        closed = true;
        book.Close();
    });
    // Records changed in the view's tree but not yet saved show in a scan.
    book.Options()->SetChildWideText(RecTitle, u"Unsaved Title");
    // The scan reads the open book's tree, not the file on disk.
    LumBrowseFileObject& entry = library.Add(library.ScanBookFile(path));
    EXPECT_EQ(entry.Title(), u"Unsaved Title");
    EXPECT_TRUE(library.IsOpenBook(entry));

    // A write-back goes into the view's tree and does not rename the file.
    entry.SetAuthor(u"New Author");
    // OpenBook means the change went into the open book's tree and the file kept its name.
    EXPECT_EQ(WriteBackEntry(entry, &book), LumWriteBack::OpenBook);
    EXPECT_EQ(book.Options()->GetChildWideText(RecAuthor, u""), u"New Author");
    EXPECT_EQ(Files(), std::vector<std::string>{"open.book"});

    // Deleting the open book closes it first.
    EXPECT_TRUE(library.DeleteBook(entry));
    // The close handler runs before the file is removed.
    EXPECT_TRUE(closed);
    EXPECT_EQ(library.Count(), 0u);
    EXPECT_TRUE(Files().empty());
}

TEST_F(LibraryTest, DestroyingAModifiedEntryWritesItBack)
{
    const std::u16string path = Write("d.book", Prose(40), u"d.txt");
    {
        LumBrowseFile library(Books());
        library.LoadLibrary(nullptr);
        library.At(0).SetAuthor(u"Late Author");
        // Both changes stay unwritten until the library is destroyed at the end of this scope.
        library.At(0).SetTitle(u"Late Title");
    }
    // Destroying the library wrote the entry back, and the file now has the author-title name.
    EXPECT_EQ(Files(), std::vector<std::string>{"Late Author - Late Title.book"});
    (void)path;
}

TEST_F(LibraryTest, DeletingEveryBook)
{
    Write("a.book", Prose(40));
    Write("b.book", Prose(40));
    LumBrowseFile library(Books());
    int changes = 0;
    // Counts change notifications from the load and the deletion together.
    library.SetChangedHandler([&] { ++changes; });
    library.LoadLibrary(nullptr);
    EXPECT_TRUE(library.DeleteAll());
    EXPECT_EQ(library.Count(), 0u);
    EXPECT_TRUE(Files().empty());
    // Three notifications in all, across loading and deleting two books.
    EXPECT_EQ(changes, 3);
}

} // namespace
