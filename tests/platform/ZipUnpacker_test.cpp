// The ZIP unpacker over the shared ZIP fixtures and small archives made
// for these tests: names in every encoding the fixtures use, folders,
// passwords (traditional and AES) through the bad-password event, CRC
// failures through the bad-CRC event with no file left behind, damaged
// and hostile archives.
#include "platform/Utf.h"
#include "platform/ZipUnpacker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ZipFixture(const std::string& name)
{
    const fs::path dir = FixturesDir();
    return dir.empty() ? fs::path() : dir / "archives" / "zip" / name;
}

fs::path Original(const std::string& name)
{
    return FixturesDir() / "archives" / "originals" / name;
}

fs::path TestArchive(const std::string& name)
{
    return TestDataDir() / "formats" / "archives" / name;
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Names without a Unicode flag are in the OEM code page the user's
// language implies; these tests speak Russian (code page 866).
class RussianLocale {
public:
    RussianLocale()
    {
        if (const char* value = std::getenv("LC_ALL"))
            saved_ = value;
        ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    }
    ~RussianLocale()
    {
        if (saved_)
            ::setenv("LC_ALL", saved_->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    RussianLocale(const RussianLocale&) = delete;
    RussianLocale& operator=(const RussianLocale&) = delete;

private:
    std::optional<std::string> saved_;
};

struct Listed {
    std::u16string fullName;
    std::u16string fileName;
    uint64_t size;
    bool folder;
};

struct Events {
    std::vector<int> badCrc;
    std::vector<int> badPassword;
};

class ZipTest : public ::testing::Test {
protected:
    void Open(const fs::path& archive)
    {
        zip_.SetZipName(FromUtf8(archive.string()));
        const LumStatus read = zip_.ReadZip();
        EXPECT_TRUE(read) << read.Detail();
        zip_.SetDestDir(FromUtf8(out_.Path().string()));
        zip_.SetOnBadCrc([this](int index, const std::string&) { events_.badCrc.push_back(index); });
    }

    std::vector<Listed> Listing() const
    {
        std::vector<Listed> listed;
        for (int i = 0; i < zip_.Count(); ++i) {
            listed.push_back({zip_.Fullname(i), zip_.Filename(i), zip_.UnCompressedSize(i),
                (zip_.ExternalFileAttributes(i) & ZipUnpacker::kDirectoryAttribute) != 0});
        }
        return listed;
    }

    // Unzips member i alone, as the import does; the file's bytes, or
    // nullopt when no file came out.
    std::optional<std::vector<uint8_t>> UnzipOne(int index)
    {
        zip_.SetSelected(index, true);
        const int written = zip_.UnZipSelected();
        EXPECT_FALSE(zip_.Selected(index));
        const fs::path file = out_.Path() / ToUtf8(zip_.Filename(index));
        if (zip_.Filename(index).empty() || !fs::exists(file)) {
            EXPECT_EQ(written, 0);
            return std::nullopt;
        }
        EXPECT_EQ(written, 1);
        auto bytes = ReadAllBytes(file);
        fs::remove(file);
        return bytes;
    }

    TempDir out_;
    ZipUnpacker zip_;
    Events events_;
};

TEST_F(ZipTest, ListsNamesInEveryEncodingTheFixturesUse)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const RussianLocale russian;
    struct Case {
        const char* archive;
        std::vector<Listed> members;
    };
    const std::vector<Case> cases = {
        {"deflate-two-members.zip",
            {{u"genesis-1-10.txt", u"genesis-1-10.txt", 33424, false}, {u"kniga-cp866.txt", u"kniga-cp866.txt", 59444, false}}},
        {"folders-with-entries.zip",
            {{u"docs\\", u"", 0, true}, {u"docs\\readme.txt", u"readme.txt", 36616, false}, {u"docs\\ru\\", u"", 0, true},
                {u"docs\\ru\\anekdoty-2001-06.txt", u"anekdoty-2001-06.txt", 28860, false},
                {u"docs\\ru\\shutki-2002-03.txt", u"shutki-2002-03.txt", 7284, false}}},
        // Without the UTF-8 flag: OEM code page 866 bytes ...
        {"cp866-names.zip",
            {{u"Сказка.txt", u"Сказка.txt", 7284, false}, {u"docs\\Притча.txt", u"Притча.txt", 2199, false}}},
        {"cp866-names-dos-host.zip", {{u"Сказка.TXT", u"Сказка.TXT", 59444, false}}},
        // ... or UTF-8 that a Unix packer did not flag; and flagged UTF-8.
        {"utf8-names-unflagged.zip",
            {{u"Былина.txt", u"Былина.txt", 28860, false}, {u"Сказка.txt", u"Сказка.txt", 2370, false}}},
        {"utf8-names-flagged.zip",
            {{u"Былина.txt", u"Былина.txt", 28860, false}, {u"docs\\Притча.txt", u"Притча.txt", 13733, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        Open(ZipFixture(c.archive));
        const std::vector<Listed> listed = Listing();
        ASSERT_EQ(listed.size(), c.members.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].fullName, c.members[i].fullName);
            EXPECT_EQ(listed[i].fileName, c.members[i].fileName);
            EXPECT_EQ(listed[i].size, c.members[i].size);
            EXPECT_EQ(listed[i].folder, c.members[i].folder);
        }
    }
}

TEST_F(ZipTest, UnzipsMembersOneAtATimeAndReportsCrcFailures)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    struct Case {
        const char* archive;
        // The original each member must equal, or "" when it must fail
        // its check (reported through the bad-CRC event, no file left).
        std::vector<std::string> originals;
    };
    const std::vector<Case> cases = {
        {"deflate-two-members.zip", {"genesis-1-10.txt", "kniga-cp866.txt"}},
        {"stored-two-members.zip", {"ecclesiastes-1.txt", "aforizmy-2001-08.txt"}},
        {"cp866-names.zip", {"shutki-2002-03.txt", "ecclesiastes-1.txt"}},
        {"utf8-names-flagged.zip", {"anekdoty-2001-06.txt", "ruth.txt"}},
        {"nested-zip-in-zip.zip", {"zip/inner-books.zip", "dpkg-triggers.txt"}},
        {"bad-crc-header-patched.zip", {"grep-readme.txt", "", "shutki-2002-03.txt"}},
        {"bad-crc-flipped-stored-data.zip", {"ruth.txt", ""}},
        // No central directory: the local headers still give the first
        // member; the cut one fails.
        {"truncated-deflate.zip", {"genesis-1-10.txt", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        events_ = {};
        Open(ZipFixture(c.archive));
        ASSERT_EQ(zip_.Count(), int(c.originals.size()));
        std::vector<int> failed;
        for (int i = 0; i < zip_.Count(); ++i) {
            const auto bytes = UnzipOne(i);
            if (c.originals[size_t(i)].empty()) {
                EXPECT_FALSE(bytes) << i;
                failed.push_back(i);
            } else {
                ASSERT_TRUE(bytes) << i;
                EXPECT_EQ(*bytes, ReadAllBytes(Original(c.originals[size_t(i)]))) << i;
            }
        }
        EXPECT_EQ(events_.badCrc, failed);
        EXPECT_TRUE(FilesIn(out_.Path()).empty());
    }
}

TEST_F(ZipTest, UnzipsEverySelectedMemberInOnePassAndGoesBackWhenAsked)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    Open(ZipFixture("folders-with-entries.zip"));
    for (int i = 0; i < zip_.Count(); ++i)
        zip_.SetSelected(i, true);
    // Folders are selected but never written.
    EXPECT_EQ(zip_.UnZipSelected(), 3);
    EXPECT_EQ(FilesIn(out_.Path()),
        (std::vector<std::string>{"anekdoty-2001-06.txt", "readme.txt", "shutki-2002-03.txt"}));
    // The archive stays open after the pass; an earlier member is read
    // again from the start, and the file in the way is replaced.
    const auto again = UnzipOne(1);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, ReadAllBytes(Original("dpkg-triggers.txt")));
}

TEST_F(ZipTest, PasswordsComeThroughTheBadPasswordEvent)
{
    struct Case {
        fs::path archive;
        int member;
        std::string password;
        std::string original;  // under the fixtures' originals, or "" for the made text
    };
    std::vector<Case> cases = {{TestArchive("aes256.zip"), 0, "aes-secret", ""}};
    if (!FixturesDir().empty())
        cases.push_back({ZipFixture("password-traditional.zip"), 1, "fixture-pass", "anekdoty-2001-06.txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.filename().string());
        // No handler: the member is given up, quietly.
        events_ = {};
        Open(c.archive);
        EXPECT_FALSE(UnzipOne(c.member));
        EXPECT_TRUE(events_.badCrc.empty());

        // A wrong password, then the right one: the event comes once for
        // the missing password and once for the wrong one.
        std::vector<std::string> offered;
        std::vector<std::string> answers = {"wrong", c.password};
        zip_.SetOnBadPassword([&](int index, std::string& password) {
            EXPECT_EQ(index, c.member);
            offered.push_back(password);
            if (!answers.empty()) {
                password = answers.front();
                answers.erase(answers.begin());
            }
        });
        const auto bytes = UnzipOne(c.member);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(offered, (std::vector<std::string>{"", "wrong"}));
        if (!c.original.empty())
            EXPECT_EQ(*bytes, ReadAllBytes(Original(c.original)));
        else
            EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 6), "Behold");
        // The password found is kept for the members that follow.
        EXPECT_EQ(zip_.Password(), c.password);

        // Cancel leaves the password as offered: the member is given up,
        // no CRC failure is reported.
        zip_.ClearZip();
        Open(c.archive);
        int asked = 0;
        zip_.SetOnBadPassword([&](int, std::string&) { ++asked; });
        EXPECT_FALSE(UnzipOne(c.member));
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(events_.badCrc.empty());
        zip_.SetOnBadPassword(nullptr);
    }
}

TEST_F(ZipTest, HostileNamesWriteOnlyBareNamesInsideTheFolder)
{
    const TempDir outside;
    const fs::path target = outside.Path() / "outside-target.txt";
    std::ofstream(target) << "untouched";
    Open(TestArchive("hostile-names.zip"));
    std::vector<std::u16string> names;
    for (int i = 0; i < zip_.Count(); ++i) {
        names.push_back(zip_.Filename(i));
        zip_.SetSelected(i, true);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"escape-parent.txt", u"escape-absolute.txt", u"escape-drive.txt",
                         u"escape-backslash.txt", u"", u"", u"good.txt", u""}));
    EXPECT_EQ(zip_.UnZipSelected(), 5);
    EXPECT_EQ(FilesIn(out_.Path()), (std::vector<std::string>{"escape-absolute.txt", "escape-backslash.txt",
                                         "escape-drive.txt", "escape-parent.txt", "good.txt"}));
    EXPECT_FALSE(fs::exists(out_.Path().parent_path() / "escape-parent.txt"));
    EXPECT_FALSE(fs::exists("/abs/escape-absolute.txt"));
    EXPECT_EQ(ReadAllBytes(target), (std::vector<uint8_t>{'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd'}));
    EXPECT_TRUE(events_.badCrc.empty());
}

TEST_F(ZipTest, NeverWritesThroughALinkInTheFolder)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const TempDir outside;
    const fs::path target = outside.Path() / "target.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, out_.Path() / "ecclesiastes-1.txt");
    Open(ZipFixture("stored-two-members.zip"));
    zip_.SetSelected(0, true);
    zip_.SetSelected(1, true);
    // The member whose name a link holds is not written; the other is.
    EXPECT_EQ(zip_.UnZipSelected(), 1);
    EXPECT_TRUE(fs::is_symlink(out_.Path() / "ecclesiastes-1.txt"));
    EXPECT_EQ(ReadAllBytes(target), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(ReadAllBytes(out_.Path() / "aforizmy-2001-08.txt"), ReadAllBytes(Original("aforizmy-2001-08.txt")));
}

TEST_F(ZipTest, FilesThatAreNoZipArchiveFailToRead)
{
    const TempDir dir;
    const fs::path text = dir.Path() / "text.zip";
    std::ofstream(text) << "This is a text file with a .zip name.\n";
    const fs::path empty = dir.Path() / "empty.zip";
    std::ofstream(empty).flush();
    for (const fs::path& file : {text, empty, dir.Path() / "missing.zip"}) {
        zip_.SetZipName(FromUtf8(file.string()));
        const LumStatus read = zip_.ReadZip();
        ASSERT_FALSE(read) << file;
        EXPECT_EQ(read.Kind(), file.filename() == "missing.zip" ? FailureKind::Io : FailureKind::Damaged) << file;
        EXPECT_FALSE(read.Detail().empty()) << file;
        EXPECT_EQ(zip_.Count(), 0);
    }
}

}  // namespace
