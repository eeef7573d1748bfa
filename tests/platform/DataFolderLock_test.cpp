// The data folder's lock: one holder at a time, across processes as within
// one; gone with its holder however the holder ends; and a clear answer
// when the folder cannot take a lock at all.
#include "platform/DataFolderLock.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::u16string FolderOf(const std::filesystem::path& path)
{
    return path.u16string() + u"/";
}

// A child process that takes the lock, tells the parent through a pipe and
// then waits to be killed.
pid_t HoldInChild(const std::u16string& folder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const DataFolderLock lock = DataFolderLock::Acquire(folder);
        const char answer = lock.Held() ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    const bool told = ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    if (!told || answer != 'y') {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

}  // namespace

TEST(DataFolderLock, OneHolderAtATimeWithinTheProcess)
{
    TempDir dir;
    const std::u16string folder = FolderOf(dir.Path() / "deep" / "data");
    {
        const DataFolderLock first = DataFolderLock::Acquire(folder);
        ASSERT_TRUE(first.Held()) << first.Detail();
        // The folder was made with its parents; the file is the owner's only.
        struct stat st {};
        ASSERT_EQ(::stat((dir.Path() / "deep" / "data" / "lumiscriptorium.lock").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        const DataFolderLock second = DataFolderLock::Acquire(folder);
        EXPECT_EQ(second.Status(), DataFolderLock::State::HeldByOther);
        EXPECT_EQ(second.HolderPid(), long(::getpid()));
    }
    // The first let go when it went out of scope.
    EXPECT_TRUE(DataFolderLock::Acquire(folder).Held());
}

TEST(DataFolderLock, MovingKeepsTheLockAndTheMovedFromLetsNothingGo)
{
    TempDir dir;
    const std::u16string folder = FolderOf(dir.Path());
    DataFolderLock lock = DataFolderLock::Acquire(folder);
    ASSERT_TRUE(lock.Held());
    DataFolderLock moved = std::move(lock);
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(DataFolderLock::Acquire(folder).Status(), DataFolderLock::State::HeldByOther);
    moved = DataFolderLock::Acquire(FolderOf(dir.Path() / "other"));
    EXPECT_TRUE(moved.Held());
    // Assigning over the first lock released it.
    EXPECT_TRUE(DataFolderLock::Acquire(folder).Held());
}

TEST(DataFolderLock, AnotherProcessHoldsItUntilItIsKilled)
{
    TempDir dir;
    const std::u16string folder = FolderOf(dir.Path());
    const pid_t child = HoldInChild(folder);
    ASSERT_GT(child, 0) << "the child could not take the lock";
    const DataFolderLock refused = DataFolderLock::Acquire(folder);
    EXPECT_EQ(refused.Status(), DataFolderLock::State::HeldByOther);
    EXPECT_EQ(refused.HolderPid(), long(child));
    // A holder that is killed leaves no stale lock behind.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(DataFolderLock::Acquire(folder).Held());
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsReportedNotHeld)
{
    TempDir dir;
    std::ofstream(dir.Path() / "file") << "not a folder";
    const DataFolderLock lock = DataFolderLock::Acquire(FolderOf(dir.Path() / "file" / "data"));
    EXPECT_EQ(lock.Status(), DataFolderLock::State::Unavailable);
    EXPECT_NE(lock.Detail().find("cannot create the data folder"), std::string::npos) << lock.Detail();
    // A lock file that is a link is not followed.
    std::filesystem::create_symlink(dir.Path() / "elsewhere", dir.Path() / "lumiscriptorium.lock");
    const DataFolderLock linked = DataFolderLock::Acquire(FolderOf(dir.Path()));
    EXPECT_EQ(linked.Status(), DataFolderLock::State::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "elsewhere"));
}
