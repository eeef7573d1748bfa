/*
 * Tests LumFileSearchW, a search over a start folder with a wildcard mask that steps through
 * entries by FindFirstEntry and FindNextEntry and can descend into subfolders. After each
 * successful call, the accessors describe the current entry; ListAll gathers them into Seen
 * records, and NamesIn groups the records by subfolder. The tests cover empty results, plain
 * listing with dot entries and hidden files, breadth-first recursion through a queue of folders,
 * restarts that drop that queue, folders removed before they are reached, and linked folders.
 */
#include "platform/Utf.h"
#include "storage/LumFileSearchW.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Creates or overwrites the file with size bytes of 'b', so Size can be checked later.
void Touch(const fs::path& path, size_t size = 0)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'b');
}

// One reported entry; subfolder is the path relative to the start folder, empty for the start
// folder itself, with '/' between levels.
struct Seen {
    std::string subfolder;
    std::string name;
    bool directory;
};

// Runs until FindNextEntry returns false, so the search has finished when this returns.
std::vector<Seen> ListAll(LumFileSearchW& search, const std::u16string& start, const std::u16string& mask,
    bool recurse)
{
    std::vector<Seen> out;
    for (bool more = search.FindFirstEntry(start, mask, recurse); more; more = search.FindNextEntry())
        out.push_back({ToUtf8(search.Subfolder()), ToUtf8(search.EntryName()), search.IsDirectory()});
    return out;
}

std::set<std::string> NamesIn(const std::vector<Seen>& seen, const std::string& subfolder)
{
    std::set<std::string> names;
    for (const Seen& s : seen)
        if (s.subfolder == subfolder)
            names.insert(s.name);
    return names;
}

TEST(LumFileSearchW, NothingMatchingLeavesTheSearchClosed)
{
    TempDir dir;
    Touch(dir.Path() / "a.txt");
    LumFileSearchW search;
    // Nothing matches the mask, so FindFirstEntry returns false and leaves the search closed;
    // FindNextEntry then also returns false.
    EXPECT_FALSE(search.FindFirstEntry(dir.Wide(), u"*.book", false));
    EXPECT_FALSE(search.Active());
    EXPECT_FALSE(search.FindNextEntry());
    // A missing start folder behaves the same way.
    EXPECT_FALSE(search.FindFirstEntry(dir.File("missing"), u"*", false));
    EXPECT_FALSE(search.FindNextEntry());
}

TEST(LumFileSearchW, WithoutRecursionSubfoldersAreEntriesOnly)
{
    TempDir dir;
    Touch(dir.Path() / "one.book", 123);
    Touch(dir.Path() / ".hidden.book");
    Touch(dir.Path() / "notes.txt");
    fs::create_directory(dir.Path() / "sub");
    Touch(dir.Path() / "sub" / "deep.book");
    LumFileSearchW search;
    const auto all = ListAll(search, dir.Wide(), u"*", false);
    // Without recursion, the dot entries, the hidden file and the subfolder are all listed at the
    // top level, and nothing from sub is.
    EXPECT_EQ(NamesIn(all, ""), (std::set<std::string>{".", "..", ".hidden.book", "notes.txt", "one.book", "sub"}));
    EXPECT_EQ(all.size(), 6u);
    for (const Seen& s : all)
        EXPECT_EQ(s.directory, s.name == "." || s.name == ".." || s.name == "sub") << s.name;
    EXPECT_FALSE(search.Active());

    // The mask also matches names that start with a dot.
    const auto books = ListAll(search, dir.Wide(), u"*.book", false);
    EXPECT_EQ(NamesIn(books, ""), (std::set<std::string>{".hidden.book", "one.book"}));

    ASSERT_TRUE(search.FindFirstEntry(dir.Wide(), u"one.*", false));
    EXPECT_EQ(search.EntryName(), u"one.book");
    EXPECT_EQ(search.Size(), 123);
    EXPECT_EQ(search.Attributes() & kFileAttributeDirectory, 0u);
    EXPECT_GT(search.WriteTimeNs(), 0);
    // Pattern is the start folder and the mask joined with '/'.
    EXPECT_EQ(search.Pattern(), dir.Wide() + u"/one.*");
    EXPECT_FALSE(search.FindNextEntry());
}

TEST(LumFileSearchW, RecursionIsBreadthFirstInTheOrderFoldersWereMet)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "P" / "R");
    fs::create_directory(dir.Path() / "Q");
    Touch(dir.Path() / "top.book");
    Touch(dir.Path() / "P" / "p.book");
    Touch(dir.Path() / "Q" / "q.book");
    Touch(dir.Path() / "P" / "R" / "r.book");
    LumFileSearchW search;
    const auto all = ListAll(search, dir.Wide(), u"*", true);

    // The subfolders in the order the start folder listed them.
    std::vector<std::string> met;
    // Collects the top-level subfolders in listing order, since the test does not fix whether P or
    // Q comes first.
    for (const Seen& s : all)
        if (s.subfolder.empty() && s.directory && s.name != "." && s.name != "..")
            met.push_back(s.name);
    ASSERT_EQ(met.size(), 2u);
    std::vector<std::string> groups;
    for (const Seen& s : all)
        if (groups.empty() || groups.back() != s.subfolder)
            groups.push_back(s.subfolder);
    // Entries arrive grouped by subfolder: the start folder, then P and Q in the order they were
    // met, then P/R, which was found while P was listed and so was queued after Q.
    EXPECT_EQ(groups, (std::vector<std::string>{"", met[0], met[1], "P/R"}));
    EXPECT_EQ(NamesIn(all, "P/R"), (std::set<std::string>{".", "..", "r.book"}));
    EXPECT_EQ(NamesIn(all, "Q"), (std::set<std::string>{".", "..", "q.book"}));

    // A trailing separator on the start folder changes nothing.
    const auto again = ListAll(search, dir.Wide() + u"/", u"*", true);
    ASSERT_EQ(again.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(again[i].subfolder + "/" + again[i].name, all[i].subfolder + "/" + all[i].name);

    // With a mask that no folder name matches, no subfolder is entered.
    EXPECT_EQ(ListAll(search, dir.Wide(), u"*.book", true).size(), 1u);
}

TEST(LumFileSearchW, EmptyStartFolderSearchesTheRoot)
{
    LumFileSearchW search;
    std::set<std::string> fromEmpty;
    for (const Seen& s : ListAll(search, u"", u"*", false))
        fromEmpty.insert(s.name);
    std::set<std::string> fromRoot;
    for (const Seen& s : ListAll(search, u"/", u"*", false))
        fromRoot.insert(s.name);
    // The root is expected to hold tmp or usr, and an empty start folder and "/" must list the
    // same names.
    EXPECT_TRUE(fromEmpty.count("tmp") == 1 || fromEmpty.count("usr") == 1);
    EXPECT_EQ(fromEmpty, fromRoot);
}

TEST(LumFileSearchW, RestartingDropsTheOldQueueAndVanishedFoldersAreSkipped)
{
    TempDir dir;
    for (const char* name : {"a", "b", "c"}) {
        fs::create_directory(dir.Path() / name);
        Touch(dir.Path() / name / "x.book");
    }
    TempDir other;
    Touch(other.Path() / "only.book");
    LumFileSearchW search;
    ASSERT_TRUE(search.FindFirstEntry(dir.Wide(), u"*", true));
    // Steps until folders a, b and c are all queued.
    while (search.QueuedFolders() < 3)
        ASSERT_TRUE(search.FindNextEntry());
    // A new FindFirstEntry empties the queue, so only the other folder's single match follows.
    ASSERT_TRUE(search.FindFirstEntry(other.Wide(), u"*.book", true));
    EXPECT_EQ(search.QueuedFolders(), 0u);
    EXPECT_EQ(search.EntryName(), u"only.book");
    EXPECT_FALSE(search.FindNextEntry());

    // Queue all three, then remove one before it is reached.
    ASSERT_TRUE(search.FindFirstEntry(dir.Wide(), u"*", true));
    while (search.QueuedFolders() < 3)
        ASSERT_TRUE(search.FindNextEntry());
    // b is removed after it was queued; reaching it must not stop the search, and a and c are
    // still entered.
    fs::remove_all(dir.Path() / "b");
    std::set<std::string> subfolders;
    while (search.FindNextEntry())
        if (!search.Subfolder().empty())
            subfolders.insert(ToUtf8(search.Subfolder()));
    EXPECT_EQ(subfolders, (std::set<std::string>{"a", "c"}));
    EXPECT_FALSE(search.Active());
}

TEST(LumFileSearchW, LinkedFoldersAreReportedButNotEntered)
{
    TempDir dir;
    fs::create_directory(dir.Path() / "real");
    Touch(dir.Path() / "real" / "x.book");
    // loop inside real points back to the start folder, so entering it would list the tree again.
    fs::create_directory_symlink(dir.Path(), dir.Path() / "real" / "loop");
    LumFileSearchW search;
    const auto all = ListAll(search, dir.Wide(), u"*", true);
    const auto inReal = NamesIn(all, "real");
    EXPECT_EQ(inReal, (std::set<std::string>{".", "..", "loop", "x.book"}));
    for (const Seen& s : all)
        if (s.name == "loop") {
            EXPECT_TRUE(s.directory);
        }
    // Nothing is listed under real/loop, so the link is not followed.
    EXPECT_EQ(NamesIn(all, "real/loop").size(), 0u);
}

} // namespace
