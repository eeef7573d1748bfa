// The RAR reader of the archive front-end: what it lists (never folders),
// the flat extraction under bare names, the messages of its error
// callback, and its answers to the library's questions (next volume,
// password) through the callbacks.
#include "formats/LumRar.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path RarFixture(const std::string& name)
{
    return FixturesDir() / "archives" / "rar" / name;
}

fs::path Original(const std::string& name)
{
    return FixturesDir() / "archives" / "originals" / "rar" / name;
}

struct Shown {
    std::u16string member;
    std::u16string message;
};

class LumRarTest : public ::testing::Test {
protected:
    LumRarTest()
    {
        rar_.SetErrorCallback([this](const std::u16string& member, const std::u16string& message) {
            errors_.push_back({member, message});
        });
    }

    std::vector<std::u16string> List(const fs::path& archive)
    {
        std::vector<std::u16string> names;
        if (!rar_.OpenArchive(FromUtf8(archive.string()), out_.Wide()))
            return names;
        LumArchiveEntry entry;
        for (std::u16string name; !(name = rar_.ReadEntry(entry)).empty(); rar_.SkipEntry())
            names.push_back(name);
        rar_.CloseArchive();
        return names;
    }

    // Extracts every member; the paths returned, "" where none was.
    std::vector<std::string> ExtractAll(const fs::path& archive)
    {
        std::vector<std::string> paths;
        EXPECT_TRUE(rar_.OpenArchive(FromUtf8(archive.string()), out_.Wide()));
        LumArchiveEntry entry;
        while (!rar_.ReadEntry(entry).empty()) {
            const std::u16string path = rar_.ExtractEntry();
            paths.push_back(path.empty() ? "" : fs::path(ToUtf8(path)).filename().string());
        }
        rar_.CloseArchive();
        return paths;
    }

    TempDir out_;
    LumRar rar_;
    std::vector<Shown> errors_;
};

TEST_F(LumRarTest, ListsFilesWithTheirFoldersButNoFolders)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    EXPECT_EQ(List(RarFixture("rar3-lzss-normal.rar")),
        (std::vector<std::u16string>{u"LibarchiveAddingTest.html", u"testlink", u"testdir\\test.txt",
            u"testdir\\LibarchiveAddingTest.html"}));
    EXPECT_EQ(List(RarFixture("rar5-multivolume-solid.part01.rar")).size(), 9u);
    EXPECT_TRUE(errors_.empty());
    // Nothing to open: no listing and no message.
    EXPECT_TRUE(List(out_.Path() / "missing.rar").empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LumRarTest, ExtractsFlatAndReportsEachFailedMember)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    // The link yields no file; both files named LibarchiveAddingTest.html
    // come out under the same bare name (the second replaces the first).
    EXPECT_EQ(ExtractAll(RarFixture("rar3-ppmd.rar")),
        (std::vector<std::string>{"LibarchiveAddingTest.html", "testlink", "test.txt", "LibarchiveAddingTest.html"}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(out_.Path() / "testlink")));
    EXPECT_EQ(ReadAllBytes(out_.Path() / "test.txt"), ReadAllBytes(Original("rar3-ppmd/testdir/test.txt")));
    EXPECT_TRUE(errors_.empty());

    // Encrypted members fail as a wrong password does; the plain ones
    // after them still come out.
    EXPECT_EQ(ExtractAll(RarFixture("rar3-encrypted-mixed.rar")),
        (std::vector<std::string>{"a.txt", "", "c.txt", ""}));
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[0].member, u"b.txt");
    EXPECT_EQ(errors_[0].message, u"File CRC error");
    EXPECT_EQ(errors_[1].member, u"d.txt");
    EXPECT_EQ(ReadAllBytes(out_.Path() / "c.txt"), ReadAllBytes(Original("rar3-encrypted-mixed/c.txt")));
}

TEST_F(LumRarTest, AListingCutShortIsReportedOnceUnderTheArchiveName)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    struct Case {
        const char* file;
        size_t listed;
        std::u16string message;  // empty: nothing reported
    };
    const std::vector<Case> cases = {
        {"rar3-solid-unsupported.rar", 1, u"Unknown archive format"},
        {"rar3-encrypted-headers.rar", 0, u"File CRC error"},
        {"truncated-rar3-lzss.rar", 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        errors_.clear();
        EXPECT_EQ(List(RarFixture(c.file)).size(), c.listed);
        if (c.message.empty()) {
            EXPECT_TRUE(errors_.empty());
        } else {
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_EQ(errors_[0].member, FromUtf8(c.file));
            EXPECT_EQ(errors_[0].message, c.message);
        }
    }
}

TEST_F(LumRarTest, HostileNamesAreWrittenOnlyUnderTheirBareNames)
{
    EXPECT_EQ(ExtractAll(TestDataDir() / "formats" / "archives" / "hostile-names.rar"),
        (std::vector<std::string>{"escape-parent.txt", "escape-absolute.txt", "escape-drive.txt",
            "escape-backslash.txt", "", "", "good.txt", "link-to-outside"}));
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(out_.Path()))
        written.push_back(e.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"escape-absolute.txt", "escape-backslash.txt", "escape-drive.txt",
                           "escape-parent.txt", "good.txt"}));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LumRarTest, AnswersTheNextVolumeQuestionThroughItsCallback)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const TempDir dir;
    for (const char* part : {"part1", "part2"})
        fs::copy_file(RarFixture(std::string("rar3-multivolume.") + part + ".rar"),
            dir.Path() / (std::string("set.") + part + ".rar"));
    std::vector<std::u16string> asked;
    std::u16string answer;
    rar_.SetNextVolumeCallback([&](const std::u16string& volume) {
        asked.push_back(volume);
        return answer;
    });
    const fs::path set = dir.Path() / "set.part1.rar";
    EXPECT_EQ(ExtractAll(set), std::vector<std::string>{""});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], FromUtf8((dir.Path() / "set.part3.rar").string()));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].message, u"Volume open error");
    EXPECT_EQ(errors_[0].member, u"LibarchiveAddingTest.html");

    answer = FromUtf8(RarFixture("rar3-multivolume.part3.rar").string());
    EXPECT_EQ(ExtractAll(set), std::vector<std::string>{"LibarchiveAddingTest.html"});
    EXPECT_EQ(ReadAllBytes(out_.Path() / "LibarchiveAddingTest.html"),
        ReadAllBytes(Original("rar3-multivolume/LibarchiveAddingTest.html")));
}

TEST_F(LumRarTest, LibraryQuestionsReachTheReaderOpenedLast)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    std::vector<std::u16string> askedFor;
    rar_.SetPasswordCallback([&](const std::u16string& member) {
        askedFor.push_back(member);
        return std::u16string(200, u'p');
    });
    ASSERT_TRUE(rar_.OpenArchive(FromUtf8(RarFixture("rar3-ppmd.rar").string()), out_.Wide()));
    LumArchiveEntry entry;
    ASSERT_FALSE(rar_.ReadEntry(entry).empty());
    ASSERT_FALSE(rar_.ExtractEntry().empty());

    // A password longer than the library's buffer is cut to fit.
    char16_t password[128];
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::NeedPassword, 0, reinterpret_cast<intptr_t>(password), 128), 0);
    EXPECT_EQ(std::u16string(password), std::u16string(127, u'p'));
    EXPECT_EQ(askedFor, std::vector<std::u16string>{u"LibarchiveAddingTest.html"});

    // A volume question with no callback installed gives up; a notice is
    // simply acknowledged.
    char16_t volume[kRarVolumeNameCapacity] = u"x.part2.rar";
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ChangeVolume, 0, reinterpret_cast<intptr_t>(volume), 0), -1);
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ChangeVolume, 0, reinterpret_cast<intptr_t>(volume), 1), 0);
    rar_.SetNextVolumeCallback([](const std::u16string& path) { return u"/elsewhere/" + path; });
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ChangeVolume, 0, reinterpret_cast<intptr_t>(volume), 0), 1);
    EXPECT_EQ(std::u16string(volume), u"/elsewhere/x.part2.rar");
    rar_.CloseArchive();

    // Cancel in the password dialog hands the library an empty password.
    rar_.SetPasswordCallback([](const std::u16string&) { return std::u16string(); });
    password[0] = u'x';
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::NeedPassword, 0, reinterpret_cast<intptr_t>(password), 128), 0);
    EXPECT_EQ(password[0], u'\0');
}

TEST(LumRarMessages, EveryCodeHasItsText)
{
    const std::vector<std::pair<RarResult, std::u16string>> cases = {
        {RarResult::BadData, u"File CRC error"},
        {RarResult::BadArchive, u"Volume is not valid RAR archive"},
        {RarResult::UnknownFormat, u"Unknown archive format"},
        {RarResult::OpenError, u"Volume open error"},
        {RarResult::CreateError, u"File create error"},
        {RarResult::CloseError, u"File close error"},
        {RarResult::ReadError, u"Read error"},
        {RarResult::WriteError, u"Write error"},
        {RarResult::NoMemory, u"Unknown Error"},
        {RarResult::Unknown, u"Unknown Error"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(LumRar::MessageFor(code), text) << int(code);
}

}  // namespace
