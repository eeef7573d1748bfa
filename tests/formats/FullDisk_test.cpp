// A full disk: an import, a configuration save and a rewrite of a book's
// records each fail with a message that says why, the old Global.cfg and
// the old book stay as they were, and nothing half-written is left in Books
// or Tmp. The disk is a small tmpfs the test mounts, which needs root (as
// in CI); elsewhere the test is skipped.
#include "books/LumAutoImportDialog.h"
#include "books/LumBookFile.h"
#include "books/LumBrowseFile.h"
#include "books/LumImportSession.h"
#include "books/LumRecordJournal.h"
#include "formats/LumImportDispatcher.h"
#include "platform/Utf.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include "books/BookTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kPage = 4096;

// A tmpfs of a few pages, mounted over a fresh folder and unmounted however
// the test ends.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& size)
    {
        if (::geteuid() != 0) {
            reason_ = "mounting a small file system needs root";
            return;
        }
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("lumtest", dir_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            reason_ = std::string("tmpfs could not be mounted: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    const fs::path& Path() const { return dir_.Path(); }

    // Takes every free byte.
    void Fill()
    {
        const int fd = ::open((dir_.Path() / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        std::vector<char> block(size_t(kPage), 'f');
        for (size_t piece = block.size(); piece > 0; piece /= 2) {
            while (::write(fd, block.data(), piece) == ssize_t(piece)) {}
        }
        ::close(fd);
    }

    // Gives `pages` pages back.
    void Free(int64_t pages)
    {
        const fs::path filler = dir_.Path() / "filler";
        fs::resize_file(filler, uint64_t(std::max<int64_t>(0, int64_t(fs::file_size(filler)) - pages * kPage)));
    }

    void FreeAll() { fs::remove(dir_.Path() / "filler"); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

struct Report {
    std::string key;
    std::string detail;
};

class RecordingReporter : public LumImportReporter {
public:
    void ReportError(std::string_view key, const std::u16string&, const std::string& detail) override
    {
        reports.push_back({std::string(key), detail});
    }
    std::vector<Report> reports;
};

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::u16string Paragraphs(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += u"A paragraph of the book, written to fill a little room on the disk.\n\n";
    return text;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk_.Mounted())
            GTEST_SKIP() << "full-disk test skipped: " << disk_.Reason();
        root_ = disk_.Path();
        fs::create_directories(root_ / "Books");
        ASSERT_EQ(WriteTextBook(Paragraphs(20), Wide(root_ / "Books" / "old.book")), LumWriteResult::Written);
        LumBookFile book;
        ASSERT_EQ(book.Open(Wide(root_ / "Books" / "old.book")), LumBookOpenResult::Opened);
        book.Bookmarks().AddBookmark(100, u"kept");
        book.SaveState(100, 16384, 1, true);
        book.Close();
        options_.SetLps(77);
        configuration_.SetSavingAllowed(true);
        ASSERT_TRUE(configuration_.Save(Wide(root_ / "Global.cfg")));
        oldBook_ = ReadAllBytes(root_ / "Books" / "old.book");
        oldConfiguration_ = ReadAllBytes(root_ / "Global.cfg");
    }

    static std::u16string Wide(const fs::path& path) { return FromUtf8(path.string()); }

    // Nothing but the old book in Books, nothing in Tmp, no stray file
    // beside Global.cfg; the old files byte for byte.
    void ExpectOldFilesOnly()
    {
        EXPECT_EQ(Names(root_ / "Books"), std::vector<std::string>{"old.book"});
        EXPECT_TRUE(Names(root_ / "Tmp").empty());
        std::vector<std::string> top = Names(root_);
        std::erase(top, "filler");
        std::erase(top, "Tmp");
        EXPECT_EQ(top, (std::vector<std::string>{"Books", "Global.cfg"}));
        EXPECT_EQ(ReadAllBytes(root_ / "Books" / "old.book"), oldBook_);
        EXPECT_EQ(ReadAllBytes(root_ / "Global.cfg"), oldConfiguration_);
    }

    SmallDisk disk_{"512k"};
    fs::path root_;
    LumOptions options_;
    LumConfiguration configuration_{options_, LumInterfaceLanguage::Program()};
    std::vector<uint8_t> oldBook_;
    std::vector<uint8_t> oldConfiguration_;
};

TEST_F(FullDisk, ImportFailsAndLeavesNothingBehind)
{
    TempDir sources;
    std::ofstream(sources.Path() / "big.txt") << ToUtf8(Paragraphs(400));
    std::ofstream(sources.Path() / "letter.rtf") << "{\\rtf1\\ansi " << ToUtf8(Paragraphs(400)) << "}";
    disk_.Fill();

    LumBrowseFile library(Wide(root_ / "Books") + u"/");
    LumImportSession session(1252);
    LumAutoImportDialog dialog(1252, false);
    RecordingReporter reporter;
    LumImportDispatcher dispatcher(session, dialog, library, reporter, Wide(root_ / "Tmp") + u"/");
    for (const char* name : {"big.txt", "letter.rtf"}) {
        SCOPED_TRACE(name);
        reporter.reports.clear();
        EXPECT_NE(dispatcher.RunImport({Wide(sources.Path() / name)}), ImportOutcome::Imported);
        ASSERT_FALSE(reporter.reports.empty());
        EXPECT_EQ(reporter.reports.back().key, "Text03");
        ExpectOldFilesOnly();
        EXPECT_EQ(library.Count(), 0u);
    }
    // The plain text reaches the book writer, whose failure names the cause.
    disk_.FreeAll();
    disk_.Fill();
    reporter.reports.clear();
    dispatcher.RunImport({Wide(sources.Path() / "big.txt")});
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_NE(reporter.reports[0].detail.find("No space left on device"), std::string::npos)
        << reporter.reports[0].detail;
}

TEST_F(FullDisk, ConfigurationSaveFailsAndKeepsTheOldFile)
{
    disk_.Fill();
    options_.SetLps(78);
    EXPECT_THROW(configuration_.Save(Wide(root_ / "Global.cfg")), IoFailure);
    ExpectOldFilesOnly();
}

TEST_F(FullDisk, RecordRewriteFailsAndKeepsTheOldBook)
{
    LumBookFile book;
    ASSERT_EQ(book.Open(Wide(root_ / "Books" / "old.book")), LumBookOpenResult::Opened);
    // Records that need more room than the book's last page has left.
    book.Bookmarks().AddBookmark(300, std::u16string(3000, u'm'));
    disk_.Fill();
    try {
        book.SaveState(300, 20000, 2, false);
        ADD_FAILURE() << "the rewrite succeeded on a full disk";
    } catch (const IoFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("disk"), std::string::npos) << failure.what();
    }
    ExpectOldFilesOnly();

    // Room for the journal, but not for the book to grow: the book is not
    // touched, and the journal finishes the rewrite once there is room.
    disk_.Free(2);
    EXPECT_THROW(book.SaveState(300, 20000, 2, false), IoFailure);
    EXPECT_EQ(ReadAllBytes(root_ / "Books" / "old.book"), oldBook_);
    book.Close();
    disk_.FreeAll();
    LumBookFile reopened;
    ASSERT_EQ(reopened.Open(Wide(root_ / "Books" / "old.book")), LumBookOpenResult::Opened);
    EXPECT_EQ(reopened.StoredPosition(), 300);
    ASSERT_EQ(reopened.Bookmarks().Count(), 2u);
    EXPECT_FALSE(WideFileExists(RecordJournalPath(Wide(root_ / "Books" / "old.book"))));
}

}  // namespace
