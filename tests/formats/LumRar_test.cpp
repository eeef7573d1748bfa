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
#include <optional>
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

// The next member; nothing at the end. The RAR reader reports damage
// through its error callback and never fails a header read.
std::optional<LumArchiveEntry> Next(LumRar& rar)
{
    LumEntryResult next = rar.ReadEntry();
    EXPECT_TRUE(next.Ok());
    return next ? next.TakeValue() : std::nullopt;
}

std::vector<std::u16string> ListWith(LumRar& rar, const fs::path& archive, const TempDir& out)
{
    std::vector<std::u16string> names;
    if (!rar.OpenArchive(FromUtf8(archive.string()), out.Wide()))
        return names;
    for (std::optional<LumArchiveEntry> member; (member = Next(rar)); rar.SkipEntry())
        names.push_back(member->name);
    rar.CloseArchive();
    return names;
}

// Extracts every member; the bare names of the files written, "" where
// none was. A file the reader says it wrote is there.
std::vector<std::string> ExtractAllWith(LumRar& rar, const fs::path& archive, const TempDir& out)
{
    std::vector<std::string> paths;
    EXPECT_TRUE(rar.OpenArchive(FromUtf8(archive.string()), out.Wide()));
    while (Next(rar)) {
        const LumResult<std::u16string> path = rar.ExtractEntry();
        if (path) {
            EXPECT_TRUE(fs::is_regular_file(ToUtf8(path.Value())));
        }
        paths.push_back(path ? fs::path(ToUtf8(path.Value())).filename().string() : "");
    }
    rar.CloseArchive();
    return paths;
}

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
        return ListWith(rar_, archive, out_);
    }

    std::vector<std::string> ExtractAll(const fs::path& archive)
    {
        return ExtractAllWith(rar_, archive, out_);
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
        (std::vector<std::string>{"LibarchiveAddingTest.html", "", "test.txt", "LibarchiveAddingTest.html"}));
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

// Solid RAR 1.5 to 4 archives are read to their end: every member carries
// on the stream of the members before it, whichever of them were picked.
TEST_F(LumRarTest, SolidArchivesGiveEveryMemberWhicheverArePicked)
{
    const fs::path data = TestDataDir() / "archives";
    const std::vector<std::string> names = {"one.txt", "two.txt", "three.txt"};
    const std::vector<std::vector<bool>> picks = {
        {true, true, true}, {false, true, true}, {false, false, true}, {true, false, true}, {false, true, false}};
    for (const std::vector<bool>& pick : picks) {
        TempDir out;
        ASSERT_TRUE(rar_.OpenArchive(FromUtf8((data / "solid-three.rar").string()), out.Wide()));
        for (size_t i = 0; i < names.size(); ++i) {
            const std::optional<LumArchiveEntry> member = Next(rar_);
            ASSERT_TRUE(member.has_value());
            EXPECT_EQ(ToUtf8(member->name), names[i]);
            if (!pick[i]) {
                rar_.SkipEntry();
                continue;
            }
            const LumResult<std::u16string> path = rar_.ExtractEntry();
            ASSERT_TRUE(path.Ok()) << names[i] << ": " << path.Detail();
            EXPECT_EQ(ReadAllBytes(ToUtf8(path.Value())), ReadAllBytes(data / "solid-three" / names[i])) << names[i];
        }
        EXPECT_FALSE(Next(rar_).has_value());
        rar_.CloseArchive();
    }
    EXPECT_TRUE(errors_.empty());

    // The shared fixture's second member, which only a reader of solid
    // archives reaches, has the same two bytes as its first.
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const fs::path shared = RarFixture("rar3-solid-unsupported.rar");
    EXPECT_EQ(List(shared).size(), 2u);
    TempDir out;
    ASSERT_TRUE(rar_.OpenArchive(FromUtf8(shared.string()), out.Wide()));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Next(rar_).has_value());
        const LumResult<std::u16string> path = rar_.ExtractEntry();
        ASSERT_TRUE(path.Ok()) << path.Detail();
        EXPECT_EQ(ReadAllBytes(ToUtf8(path.Value())),
            ReadAllBytes(Original("rar3-solid-unsupported/\u0443\u0438\u0438\u043e\u043e\u0442\u0438\u0432\u043b.txt")));
    }
    rar_.CloseArchive();
    EXPECT_TRUE(errors_.empty());
}

// A damaged member of a solid archive fails its CRC and leaves no file;
// the members around it are intact (the flipped bit lies far from the
// bytes the third member copies).
TEST_F(LumRarTest, ADamagedSolidMemberFailsItsCrc)
{
    std::vector<uint8_t> bytes = ReadAllBytes(TestDataDir() / "archives" / "solid-three.rar");
    // Member two's header starts at 6149 and is 39 bytes long; a bit of a
    // literal early in its data is flipped.
    bytes.at(6149 + 39 + 100) ^= 0x10;
    WriteAllBytes(out_.Path() / "damaged.rar", bytes);
    TempDir out;
    EXPECT_EQ(ExtractAllWith(rar_, out_.Path() / "damaged.rar", out),
        (std::vector<std::string>{"one.txt", "", "three.txt"}));
    EXPECT_FALSE(fs::exists(out.Path() / "two.txt"));
    EXPECT_EQ(ReadAllBytes(out.Path() / "three.txt"), ReadAllBytes(TestDataDir() / "archives" / "solid-three" / "three.txt"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].member, u"two.txt");
    EXPECT_EQ(errors_[0].message, u"File CRC error");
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
            "escape-backslash.txt", "", "", "good.txt", ""}));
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

TEST_F(LumRarTest, LibraryQuestionsReachTheReaderNamedByTheUserData)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    std::vector<std::u16string> askedFor;
    rar_.SetPasswordCallback([&](const std::u16string& member) {
        askedFor.push_back(member);
        return std::u16string(200, u'p');
    });
    ASSERT_TRUE(rar_.OpenArchive(FromUtf8(RarFixture("rar3-ppmd.rar").string()), out_.Wide()));
    ASSERT_TRUE(Next(rar_).has_value());
    ASSERT_TRUE(rar_.ExtractEntry().Ok());
    const auto self = reinterpret_cast<intptr_t>(&rar_);

    // A password longer than the library's buffer is cut to fit.
    char16_t password[128];
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::NeedPassword, self, reinterpret_cast<intptr_t>(password), 128), 0);
    EXPECT_EQ(std::u16string(password), std::u16string(127, u'p'));
    EXPECT_EQ(askedFor, std::vector<std::u16string>{u"LibarchiveAddingTest.html"});

    // A volume question with no callback installed gives up; a notice is
    // simply acknowledged.
    char16_t volume[kRarVolumeNameCapacity] = u"x.part2.rar";
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ChangeVolume, self, reinterpret_cast<intptr_t>(volume), 0), -1);
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ChangeVolume, self, reinterpret_cast<intptr_t>(volume), 1), 0);
    rar_.SetNextVolumeCallback([](const std::u16string& path) { return u"/elsewhere/" + path; });
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ChangeVolume, self, reinterpret_cast<intptr_t>(volume), 0), 1);
    EXPECT_EQ(std::u16string(volume), u"/elsewhere/x.part2.rar");
    rar_.CloseArchive();

    // Without a reader the library's questions get the answers of a reader
    // without callbacks.
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ChangeVolume, 0, reinterpret_cast<intptr_t>(volume), 0), -1);
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::ProcessData, 0, 0, 0), 0);

    // Cancel in the password dialog hands the library an empty password.
    rar_.SetPasswordCallback([](const std::u16string&) { return std::u16string(); });
    password[0] = u'x';
    EXPECT_EQ(LumRar::LibraryCallback(RarMessage::NeedPassword, self, reinterpret_cast<intptr_t>(password), 128), 0);
    EXPECT_EQ(password[0], u'\0');
}

// Two readers with archives open at once: each volume question goes to the
// reader whose archive asks, not to the one opened last.
TEST(LumRarTwoArchives, EachReaderAnswersForItsOwnArchive)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const TempDir first;
    const TempDir second;
    for (const TempDir* dir : {&first, &second}) {
        for (const char* part : {"part1", "part2"})
            fs::copy_file(RarFixture(std::string("rar3-multivolume.") + part + ".rar"),
                dir->Path() / (std::string("set.") + part + ".rar"));
    }
    struct Reader {
        LumRar rar;
        std::vector<std::u16string> asked;
        std::u16string answer;
        TempDir out;
    };
    Reader a;
    Reader b;
    for (Reader* r : {&a, &b}) {
        r->rar.SetNextVolumeCallback([r](const std::u16string& volume) {
            r->asked.push_back(volume);
            return r->answer;
        });
    }
    a.answer = FromUtf8(RarFixture("rar3-multivolume.part3.rar").string());
    ASSERT_TRUE(a.rar.OpenArchive(FromUtf8((first.Path() / "set.part1.rar").string()), a.out.Wide()));
    ASSERT_TRUE(b.rar.OpenArchive(FromUtf8((second.Path() / "set.part1.rar").string()), b.out.Wide()));
    ASSERT_TRUE(Next(a.rar).has_value());
    ASSERT_TRUE(Next(b.rar).has_value());

    const LumResult<std::u16string> fromA = a.rar.ExtractEntry();
    ASSERT_TRUE(fromA.Ok()) << fromA.Detail();
    EXPECT_EQ(a.asked, std::vector<std::u16string>{FromUtf8((first.Path() / "set.part3.rar").string())});
    EXPECT_TRUE(b.asked.empty());
    EXPECT_EQ(ReadAllBytes(ToUtf8(fromA.Value())), ReadAllBytes(Original("rar3-multivolume/LibarchiveAddingTest.html")));

    const LumResult<std::u16string> fromB = b.rar.ExtractEntry();
    ASSERT_FALSE(fromB.Ok());
    EXPECT_EQ(fromB.Kind(), FailureKind::Io);
    EXPECT_EQ(b.asked, std::vector<std::u16string>{FromUtf8((second.Path() / "set.part3.rar").string())});
    EXPECT_EQ(a.asked.size(), 1u);
    a.rar.CloseArchive();
    b.rar.CloseArchive();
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
