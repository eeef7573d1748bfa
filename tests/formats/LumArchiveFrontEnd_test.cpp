// The archive branch of the import run: every ZIP and RAR fixture through
// the front-end (what is listed, what is imported, what is reported), the
// ARJ, LZH and HA fixtures importing exactly what their readers extract,
// hostile member names, and the member dialog's answers over whole runs
// of the dispatcher: "Abort" ends the run, "Import All" lasts until its
// end, an archive inside an archive becomes a plain-text book.
#include "books/LumAutoImportDialog.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumImportSession.h"
#include "formats/LumArchiveFailure.h"
#include "formats/LumArchiveFrontEnd.h"
#include "formats/LumImportDispatcher.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Archives shared with other test suites, addressed by their path below the archives folder.
fs::path Fixture(const std::string& relative)
{
    return FixturesDir() / "archives" / relative;
}

// The unpacked files that imported members must equal byte for byte.
fs::path Original(const std::string& relative)
{
    return FixturesDir() / "archives" / "originals" / relative;
}

// Archives kept with this project's own test data, such as the hostile-name archives.
fs::path Made(const std::string& name)
{
    return TestDataDir() / "formats" / "archives" / name;
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With an error_code the iterator yields nothing for a missing folder instead of throwing, so
    // a Tmp folder not yet created counts as empty.
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Answers as a script says and remembers what it was asked and shown.
class ScriptedDialogs : public LumArchiveDialogs {
public:
    // Records the archive name, lets choose untick members, then returns the next scripted answer;
    // once the script is used up every call answers Extract, so unscripted runs import every
    // ticked member.
    LumMemberAnswer ChooseMembers(const std::u16string& archiveName, LumArchive& members) override
    {
        shown.push_back(archiveName);
        if (choose)
            choose(members);
        if (answers.empty())
            return LumMemberAnswer::Extract;
        const LumMemberAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    bool AskPassword(const std::u16string& archive, const std::u16string& member, bool previousWasWrong,
        std::u16string& password) override
    {
        // Records "archive|member" with the archive cut to its file name, plus "|wrong" when the
        // previous password failed, e.g. password-traditional.zip|anekdoty-2001-06.txt|wrong.
        passwordQuestions.push_back(ToUtf8(fs::path(ToUtf8(archive)).filename().u16string()) + "|" + ToUtf8(member)
            + (previousWasWrong ? "|wrong" : ""));
        // With no passwords left the question is declined.
        if (passwords.empty())
            return false;
        password = passwords.front();
        passwords.erase(passwords.begin());
        return true;
    }
    bool ConfirmNextVolume(const std::u16string& volumePath) override
    {
        volumeQuestions.push_back(volumePath);
        // Agrees only when the volume file exists, so a missing volume is answered as if
        // cancelled.
        return WideFileExists(volumePath);
    }
    void ShowArchiveError(const std::u16string& message, const std::u16string& member) override
    {
        // Errors are kept as "member: message"; a CRC error is recorded under the Text05 key so
        // the case tables can list both kinds the same way.
        errors.push_back(ToUtf8(member) + ": " + ToUtf8(message));
    }
    void ShowCrcError(const std::u16string& member) override { errors.push_back(ToUtf8(member) + ": Text05"); }

    std::vector<LumMemberAnswer> answers;
    std::function<void(LumArchive&)> choose;
    std::vector<std::u16string> passwords;
    std::vector<std::u16string> shown;
    std::vector<std::string> passwordQuestions;
    std::vector<std::u16string> volumeQuestions;
    std::vector<std::string> errors;
};

struct Imported {
    std::string name;
    std::vector<uint8_t> bytes;
};

class FrontEndTest : public ::testing::Test {
protected:
    // Runs the branch on one archive, each member "imported" by reading
    // it; the outcome of the branch.
    ImportOutcome Process(const fs::path& archive, ImportOutcome each = ImportOutcome::Imported)
    {
        // Cleared per call so imported_ holds only this archive's members. The callback checks
        // that each extracted file sits directly in tmp_ and reads its bytes at once, because the
        // tests expect tmp_ to be empty afterwards.
        imported_.clear();
        return frontEnd_.ProcessArchive(FromUtf8(archive.string()), tmp_.Wide(), [&](const std::u16string& path) {
            const fs::path file = ToUtf8(path);
            EXPECT_EQ(file.parent_path(), tmp_.Path());
            imported_.push_back({file.filename().string(), ReadAllBytes(file)});
            return each;
        });
    }

    std::vector<std::string> ImportedNames() const
    {
        std::vector<std::string> names;
        for (const Imported& i : imported_)
            names.push_back(i.name);
        return names;
    }

    TempDir tmp_;
    ScriptedDialogs dialogs_;
    // Built from dialogs_, which is declared above it and so is constructed first.
    LumArchiveFrontEnd frontEnd_{dialogs_};
    std::vector<Imported> imported_;
};

struct Case {
    std::string archive;
    // How many members Members() lists after the run, counting folders and links where the format
    // lists them.
    size_t listed;
    // Imported members in order: bare name and the original it equals.
    std::vector<std::pair<std::string, std::string>> imported;
    // Every error the dialogs were shown, in order, as "member: message".
    std::vector<std::string> errors;
    // Answers fed to AskPassword, one per question.
    std::vector<std::u16string> passwords = {};
};

void RunCases(FrontEndTest& test, const std::vector<Case>& cases,
    const std::function<ImportOutcome(const fs::path&)>& process, ScriptedDialogs& dialogs,
    const LumArchiveFrontEnd& frontEnd, const std::vector<Imported>& imported, const fs::path& tmp)
{
    (void)test;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // Errors and passwords are reset per case; shown and passwordQuestions accumulate over all
        // cases, which the callers check afterwards.
        dialogs.errors.clear();
        dialogs.passwords = c.passwords;
        // The outcome is not checked; the listing, the imported bytes and the errors are.
        process(Fixture(c.archive));
        EXPECT_EQ(frontEnd.Members().Count(), c.listed);
        ASSERT_EQ(imported.size(), c.imported.size());
        for (size_t i = 0; i < imported.size(); ++i) {
            EXPECT_EQ(imported[i].name, c.imported[i].first);
            EXPECT_EQ(imported[i].bytes, ReadAllBytes(Original(c.imported[i].second))) << imported[i].name;
        }
        EXPECT_EQ(dialogs.errors, c.errors);
        // Every extracted file must be gone from tmp once the archive is done, whatever happened
        // to its members.
        EXPECT_TRUE(FilesIn(tmp).empty());
    }
}

TEST_F(FrontEndTest, EveryZipFixture)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const std::vector<Case> cases = {
        {"zip/deflate-two-members.zip", 2, {{"genesis-1-10.txt", "genesis-1-10.txt"}, {"kniga-cp866.txt", "kniga-cp866.txt"}}, {}},
        {"zip/stored-two-members.zip", 2,
            {{"ecclesiastes-1.txt", "ecclesiastes-1.txt"}, {"aforizmy-2001-08.txt", "aforizmy-2001-08.txt"}}, {}},
        // Folder entries are listed, never extracted; the files come out flat.
        {"zip/folders-with-entries.zip", 5,
            {{"readme.txt", "dpkg-triggers.txt"}, {"anekdoty-2001-06.txt", "anekdoty-2001-06.txt"},
                {"shutki-2002-03.txt", "shutki-2002-03.txt"}},
            {}},
        {"zip/password-traditional.zip", 2,
            {{"ruth.txt", "ruth.txt"}, {"anekdoty-2001-06.txt", "anekdoty-2001-06.txt"}}, {}, {u"fixture-pass"}},
        {"zip/bad-crc-header-patched.zip", 3,
            {{"grep-readme.txt", "grep-readme.txt"}, {"shutki-2002-03.txt", "shutki-2002-03.txt"}},
            {"genesis-1-10.txt: Text05"}},
        {"zip/bad-crc-flipped-stored-data.zip", 2, {{"ruth.txt", "ruth.txt"}}, {"aforizmy-2001-08.txt: Text05"}},
        // One level only: the inner archive is imported as a file.
        {"zip/nested-zip-in-zip.zip", 2,
            {{"inner-books.zip", "zip/inner-books.zip"}, {"dpkg-triggers.txt", "dpkg-triggers.txt"}}, {}},
        {"zip/utf8-names-flagged.zip", 2, {{"Былина.txt", "anekdoty-2001-06.txt"}, {"Притча.txt", "ruth.txt"}}, {}},
        {"zip/utf8-names-unflagged.zip", 2, {{"Былина.txt", "anekdoty-2001-06.txt"}, {"Сказка.txt", "grep-readme.txt"}}, {}},
        {"zip/truncated-deflate.zip", 2, {{"genesis-1-10.txt", "genesis-1-10.txt"}}, {"kniga-cp866.txt: Text05"}},
    };
    RunCases(*this, cases, [this](const fs::path& p) { return Process(p); }, dialogs_, frontEnd_, imported_, tmp_.Path());
    // Over all ten ZIP cases a single password question is asked: for the second member of the
    // traditionally encrypted archive, after ruth.txt came out without one.
    EXPECT_EQ(dialogs_.passwordQuestions, std::vector<std::string>{"password-traditional.zip|anekdoty-2001-06.txt"});
}

TEST_F(FrontEndTest, ZipPasswordAskedAgainSaysTheLastWasWrong)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    // The first password fails, so the question comes back marked wrong and the second one lets
    // both members import.
    dialogs_.passwords = {u"not-the-password", u"fixture-pass"};
    Process(Fixture("zip/password-traditional.zip"));
    EXPECT_EQ(ImportedNames(), (std::vector<std::string>{"ruth.txt", "anekdoty-2001-06.txt"}));
    EXPECT_EQ(dialogs_.passwordQuestions, (std::vector<std::string>{"password-traditional.zip|anekdoty-2001-06.txt",
                                              "password-traditional.zip|anekdoty-2001-06.txt|wrong"}));
}

TEST_F(FrontEndTest, ZipNamesInTheOemCodePage)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    // Names without a Unicode flag that are no UTF-8 decode in the OEM
    // code page; the file names written are those decoded names.
    Process(Fixture("zip/cp866-names.zip"));
    ASSERT_EQ(imported_.size(), 2u);
    EXPECT_EQ(imported_[0].bytes, ReadAllBytes(Original("shutki-2002-03.txt")));
    EXPECT_EQ(imported_[1].bytes, ReadAllBytes(Original("ecclesiastes-1.txt")));
    // The file written carries the same decoded name the front-end lists for that member.
    EXPECT_EQ(FromUtf8(imported_[0].name), frontEnd_.Members().At(0).name);
}

TEST_F(FrontEndTest, EveryRarFixture)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const std::vector<Case> cases = {
        // Folders are not listed; the link is listed but yields no file;
        // two members of one bare name come out one after the other.
        {"rar/rar3-lzss-normal.rar", 4,
            {{"LibarchiveAddingTest.html", "rar/rar3-lzss-normal/LibarchiveAddingTest.html"},
                {"test.txt", "rar/rar3-lzss-normal/testdir/test.txt"},
                {"LibarchiveAddingTest.html", "rar/rar3-lzss-normal/testdir/LibarchiveAddingTest.html"}},
            {}},
        {"rar/rar3-ppmd.rar", 4,
            {{"LibarchiveAddingTest.html", "rar/rar3-ppmd/LibarchiveAddingTest.html"},
                {"test.txt", "rar/rar3-ppmd/testdir/test.txt"},
                {"LibarchiveAddingTest.html", "rar/rar3-ppmd/testdir/LibarchiveAddingTest.html"}},
            {}},
        {"rar/rar3-folders-stored.rar", 3,
            {{"test.txt", "rar/rar3-folders-stored/test.txt"}, {"test.txt", "rar/rar3-folders-stored/testdir/test.txt"}}, {}},
        {"rar/rar3-filter.rar", 1, {{"bsdcat.exe", "rar/rar3-filter/bsdcat.exe"}}, {}},
        {"rar/rar3-multivolume.part1.rar", 1,
            {{"LibarchiveAddingTest.html", "rar/rar3-multivolume/LibarchiveAddingTest.html"}}, {}},
        {"rar/rar5-compressed.rar", 1, {{"test.bin", "rar/rar5-compressed/test.bin"}}, {}},
        {"rar/rar5-multiple-files.rar", 4,
            {{"test1.bin", "rar/rar5-multiple-files/test1.bin"}, {"test2.bin", "rar/rar5-multiple-files/test2.bin"},
                {"test3.bin", "rar/rar5-multiple-files/test3.bin"}, {"test4.bin", "rar/rar5-multiple-files/test4.bin"}},
            {}},
        {"rar/rar5-multivolume-solid.part01.rar", 9,
            {{"cebula.txt", "rar/rar5-multivolume-solid/cebula.txt"}, {"test.bin", "rar/rar5-multivolume-solid/test.bin"},
                {"test1.bin", "rar/rar5-multivolume-solid/test1.bin"}, {"test2.bin", "rar/rar5-multivolume-solid/test2.bin"},
                {"test3.bin", "rar/rar5-multivolume-solid/test3.bin"}, {"test4.bin", "rar/rar5-multivolume-solid/test4.bin"},
                {"test5.bin", "rar/rar5-multivolume-solid/test5.bin"}, {"test6.bin", "rar/rar5-multivolume-solid/test6.bin"},
                {"elf-Linux-ARMv7-ls", "rar/rar5-multivolume-solid/elf-Linux-ARMv7-ls"}},
            {}},
        {"rar/rar3-encrypted-mixed.rar", 4,
            {{"a.txt", "rar/rar3-encrypted-mixed/a.txt"}, {"c.txt", "rar/rar3-encrypted-mixed/c.txt"}},
            {"b.txt: File CRC error", "d.txt: File CRC error"}},
        // Solid: both members (the second holds the same two bytes as the
        // first, as its CRC in the manifest says).
        {"rar/rar3-solid-unsupported.rar", 2,
            {{"уииоотивл.txt", "rar/rar3-solid-unsupported/уииоотивл.txt"},
                {"\U0001D400\U0001D401\U0001D401\U0001D402.txt", "rar/rar3-solid-unsupported/уииоотивл.txt"}},
            {}},
        {"rar/rar3-encrypted-headers.rar", 0, {}, {"rar3-encrypted-headers.rar: File CRC error"}},
        {"rar/truncated-rar3-lzss.rar", 1, {}, {"LibarchiveAddingTest.html: File CRC error"}},
    };
    RunCases(*this, cases, [this](const fs::path& p) { return Process(p); }, dialogs_, frontEnd_, imported_, tmp_.Path());
    // The member dialog is not shown for an archive that lists nothing.
    EXPECT_EQ(std::count(dialogs_.shown.begin(), dialogs_.shown.end(), u"rar3-encrypted-headers.rar"), 0);
    // None of the cases makes the front-end ask for a volume.
    EXPECT_TRUE(dialogs_.volumeQuestions.empty());
}

TEST_F(FrontEndTest, MissingRarVolumeIsAskedForWithTheExpectedPath)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const TempDir dir;
    // Copied under a new set name, so the front-end has to derive the next volume's path from
    // set.part1.rar; the third volume it looks for does not exist.
    fs::copy_file(Fixture("rar/rar3-multivolume.part1.rar"), dir.Path() / "set.part1.rar");
    fs::copy_file(Fixture("rar/rar3-multivolume.part2.rar"), dir.Path() / "set.part2.rar");
    Process(dir.Path() / "set.part1.rar");
    EXPECT_TRUE(imported_.empty());
    // Asked in the listing pass and again in the extraction pass; "Cancel"
    // fails the member.
    const std::u16string third = FromUtf8((dir.Path() / "set.part3.rar").string());
    // ConfirmNextVolume returns false both times, so the listing error names the archive and the
    // extraction error names the member.
    EXPECT_EQ(dialogs_.volumeQuestions, (std::vector<std::u16string>{third, third}));
    EXPECT_EQ(dialogs_.errors, (std::vector<std::string>{"set.part1.rar: Volume open error",
                                   "LibarchiveAddingTest.html: Volume open error"}));
}

TEST_F(FrontEndTest, OtherFormatsImportExactlyWhatTheirReadersExtract)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    // Byte contents of every original, kept as a set so an imported member can be matched without
    // knowing which original it came from.
    std::set<std::vector<uint8_t>> originals;
    for (const auto& e : fs::directory_iterator(Original("")))
        if (e.is_regular_file())
            originals.insert(ReadAllBytes(e.path()));
    size_t archives = 0;
    // Each archive is first run through its format's reader alone; the extension picks the reader,
    // and any other extension, here the ha folder's, goes to Lum_HA.
    for (const char* folder : {"arj", "lzh", "ha"}) {
        for (const auto& e : fs::directory_iterator(Fixture(folder))) {
            SCOPED_TRACE(e.path().filename().string());
            ++archives;
            // What the reader alone writes, member after member.
            const TempDir direct;
            std::vector<std::string> expected;
            std::unique_ptr<LumArchiveReader> reader;
            const std::string ext = e.path().extension().string();
            if (ext == ".arj")
                reader = std::make_unique<LumArj>();
            else if (ext == ".lzh")
                reader = std::make_unique<LumLZH>();
            else
                reader = std::make_unique<Lum_HA>();
            bool readerFailed = false;
            if (reader->OpenArchive(FromUtf8(e.path().string()), direct.Wide())) {
                for (;;) {
                    // A failed read ends the loop and marks the reader as failed; a successful
                    // read whose value is false means there are no more entries.
                    const LumEntryResult next = reader->ReadEntry();
                    readerFailed = !next.Ok();
                    if (readerFailed || !next.Value())
                        break;
                    const LumResult<std::u16string> path = reader->ExtractEntry();
                    if (path) {
                        expected.push_back(fs::path(ToUtf8(path.Value())).filename().string());
                        // Only the file name is kept; the file is deleted so direct does not fill
                        // up with members.
                        WideDeleteFile(path.Value());
                    }
                }
            }
            reader->CloseArchive();
            // When the reader alone fails, the front-end must throw LumArchiveFailure; otherwise
            // it must import exactly the names the reader wrote, in the same order.
            if (readerFailed) {
                EXPECT_THROW(Process(e.path()), LumArchiveFailure);
            } else {
                Process(e.path());
                EXPECT_EQ(ImportedNames(), expected);
            }
            for (const Imported& i : imported_)
                EXPECT_EQ(originals.count(i.bytes), 1u) << i.name;
            EXPECT_TRUE(FilesIn(tmp_.Path()).empty());
        }
    }
    // 44 archives over the three folders, so a missing or extra fixture fails here.
    EXPECT_EQ(archives, 44u);
}

TEST_F(FrontEndTest, HostileNamesWriteNothingOutsideTmp)
{
    const TempDir root;
    // Tmp sits inside a fresh root, so any file written outside it would show up in the listing of
    // root.
    const fs::path tmp = root.Path() / "Tmp";
    fs::create_directories(tmp);
    for (const char* archive : {"hostile-names.zip", "hostile-names.rar"}) {
        SCOPED_TRACE(archive);
        std::vector<std::string> names;
        frontEnd_.ProcessArchive(FromUtf8(Made(archive).string()), FromUtf8(tmp.string()), [&](const std::u16string& path) {
            const fs::path file = ToUtf8(path);
            EXPECT_EQ(file.parent_path(), tmp);
            EXPECT_FALSE(fs::is_symlink(file));
            names.push_back(file.filename().string());
            return ImportOutcome::Imported;
        });
        // Each hostile name ends up as a bare file name inside Tmp, none of them a symlink, and no
        // error is shown.
        EXPECT_EQ(names, (std::vector<std::string>{"escape-parent.txt", "escape-absolute.txt", "escape-drive.txt",
                             "escape-backslash.txt", "good.txt"}));
        EXPECT_EQ(FilesIn(root.Path()), std::vector<std::string>{"Tmp"});
        EXPECT_TRUE(FilesIn(tmp).empty());
        EXPECT_TRUE(dialogs_.errors.empty());
    }
}

TEST_F(FrontEndTest, UntickedMembersStayInTheArchive)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    // Unticks the first member, so each run imports one fewer, and the first imported name differs
    // from the unticked member's.
    dialogs_.choose = [](LumArchive& members) { members.At(0).extract = false; };
    for (const char* archive : {"zip/deflate-two-members.zip", "lzh/lh5-level0-two-members.lzh", "rar/rar5-multiple-files.rar"}) {
        Process(Fixture(archive));
        ASSERT_EQ(imported_.size(), frontEnd_.Members().Count() - 1) << archive;
        EXPECT_NE(FromUtf8(imported_[0].name), frontEnd_.Members().At(0).name) << archive;
    }
    // "Do Not Import" leaves the archive alone.
    dialogs_.choose = nullptr;
    dialogs_.answers = {LumMemberAnswer::DoNotImport};
    // The outcome is NotImported rather than a failure, and the callback is never reached.
    EXPECT_EQ(Process(Fixture("zip/deflate-two-members.zip")), ImportOutcome::NotImported);
    EXPECT_TRUE(imported_.empty());
}

TEST_F(FrontEndTest, AStopFromAMemberEndsTheArchive)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    for (const char* archive : {"zip/deflate-two-members.zip", "arj/m2.arj"}) {
        // The callback answers StopRun for the first member; the front-end returns StopRun at
        // once, so one member is imported, and its file is still removed from tmp.
        EXPECT_EQ(Process(Fixture(archive), ImportOutcome::StopRun), ImportOutcome::StopRun) << archive;
        EXPECT_EQ(imported_.size(), 1u) << archive;
        EXPECT_TRUE(FilesIn(tmp_.Path()).empty());
    }
}

// ---- Whole runs through the dispatcher ----

class RecordingReporter : public LumImportReporter {
public:
    void ReportError(std::string_view key, const std::u16string&, const std::string&) override
    {
        // Only the message key is kept; these runs check which keys appear.
        keys.emplace_back(key);
    }
    std::vector<std::string> keys;
};

class ArchiveRunTest : public ::testing::Test {
protected:
    ArchiveRunTest()
    {
        // Only Books is created here; Tmp is left to the dispatcher, and TmpIsEmpty treats a
        // missing folder as empty.
        fs::create_directories(dir_.Path() / "Books");
        // The pointer is set in the body, after every member, frontEnd_ included, has been
        // constructed.
        dispatcher_.SetArchiveImporter(&frontEnd_);
    }

    std::vector<std::string> Books() const { return FilesIn(dir_.Path() / "Books"); }
    bool TmpIsEmpty() const { return FilesIn(dir_.Path() / "Tmp").empty(); }
    std::u16string Path(const std::string& relative) const { return FromUtf8(Fixture(relative).string()); }

    TempDir dir_;
    LumBrowseFile library_{dir_.Wide() + u"/Books/"};
    LumImportSession session_{1252};
    LumAutoImportDialog dialog_{1252, false};
    RecordingReporter reporter_;
    LumImportDispatcher dispatcher_{session_, dialog_, library_, reporter_, dir_.Wide() + u"/Tmp/"};
    ScriptedDialogs dialogs_;
    LumArchiveFrontEnd frontEnd_{dialogs_};
};

TEST_F(ArchiveRunTest, AbortEndsTheRun)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    // Abort on the first archive ends the whole run: the ARJ archive's dialog is never shown and
    // the plain text after it is not imported.
    dialogs_.answers = {LumMemberAnswer::Abort};
    EXPECT_EQ(dispatcher_.RunImport({Path("zip/deflate-two-members.zip"), Path("arj/m2.arj"),
                  Path("originals/ruth.txt")}),
        ImportOutcome::StopRun);
    EXPECT_EQ(dialogs_.shown, std::vector<std::u16string>{u"deflate-two-members.zip"});
    EXPECT_TRUE(Books().empty());
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(ArchiveRunTest, ImportAllLastsUntilTheEndOfTheRun)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    // One Import All answer covers the HA archive too: its dialog is not shown, and after the run
    // the front-end reports that it no longer shows the member dialog.
    dialogs_.answers = {LumMemberAnswer::ImportAll};
    EXPECT_EQ(dispatcher_.RunImport({Path("zip/stored-two-members.zip"), Path("ha/asc-method1.ha")}),
        ImportOutcome::Imported);
    EXPECT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_FALSE(frontEnd_.ShowsMemberDialog());
    EXPECT_EQ(Books(), (std::vector<std::string>{"aforizmy-2001-08_txt.book", "anekdoty-2001-06_txt.book",
                           "ecclesiastes-1_txt.book", "ruth_txt.book"}));
    // The next run asks again.
    EXPECT_EQ(dispatcher_.RunImport({Path("lzh/lh0-level0-stored.lzh")}), ImportOutcome::Imported);
    // A new run drops the earlier answer, so the dialog is shown a second time.
    EXPECT_EQ(dialogs_.shown.size(), 2u);
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(ArchiveRunTest, AnArchiveInsideAnArchiveBecomesAPlainTextBook)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    EXPECT_EQ(dispatcher_.RunImport({Path("zip/nested-zip-in-zip.zip")}), ImportOutcome::Imported);
    // The inner ZIP is imported as a file, becoming inner-books_zip.book, and is not opened as an
    // archive.
    EXPECT_EQ(Books(), (std::vector<std::string>{"dpkg-triggers_txt.book", "inner-books_zip.book"}));
    ASSERT_EQ(library_.Count(), 2u);
    EXPECT_EQ(library_.At(0).sourceName, u"inner-books.zip");
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(ArchiveRunTest, DamageThatCannotBeSteppedOverEndsTheRun)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const fs::path notZip = dir_.Path() / "notes.zip";
    std::ofstream(notZip) << "Plain words in a file named like an archive.\n";
    // A .zip file that holds no ZIP throws LumArchiveFailure out of RunImport; the text file after
    // it is never imported, and the dispatcher is no longer running, so a new run can start.
    EXPECT_THROW(dispatcher_.RunImport({FromUtf8(notZip.string()), Path("originals/ruth.txt")}), LumArchiveFailure);
    EXPECT_TRUE(Books().empty());
    EXPECT_FALSE(dispatcher_.Running());
    // A file that is no archive of the other kinds lists nothing and the
    // run goes on.
    const fs::path notArj = dir_.Path() / "notes.arj";
    std::ofstream(notArj) << "Plain words again.\n";
    // Only ruth.txt becomes a book, and Tmp is left empty.
    EXPECT_EQ(dispatcher_.RunImport({FromUtf8(notArj.string()), Path("originals/ruth.txt")}), ImportOutcome::Imported);
    EXPECT_EQ(Books(), std::vector<std::string>{"ruth_txt.book"});
    EXPECT_TRUE(TmpIsEmpty());
}

}  // namespace
