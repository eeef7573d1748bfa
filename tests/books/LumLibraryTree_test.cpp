// The library tree as data: author groups (letter case ignored, captioned
// after the first entry met) in caption order with their books by title
// and source name, then the books without an author and the special files;
// the preview lines a node shows and the limits of their number.
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumLibraryTree.h"
#include "books/LumVisibleLines.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class LibraryTreeTest : public ::testing::Test {
protected:
    void Book(const std::u16string& source, const std::u16string& author, const std::u16string& title,
        bool special = false)
    {
        auto entry = std::make_unique<LumBrowseFileObject>();
        entry->sourceName = source;
        entry->bookPath = dir_.Wide() + u"/" + source + u".book";
        entry->SetAuthor(author);
        entry->SetTitle(title);
        entry->special = special;
        entry->SetModified(false);
        library_.Add(std::move(entry));
    }

    // Each group as its caption followed by its books' source names.
    std::vector<std::vector<std::u16string>> Tree() const
    {
        std::vector<std::vector<std::u16string>> groups;
        for (const LumTreeGroup& group : LumLibraryTree::Build(library_, LumTreeCaptions())) {
            std::vector<std::u16string> row{group.caption};
            for (const LumBrowseFileObject* book : group.books)
                row.push_back(book->sourceName);
            groups.push_back(row);
        }
        return groups;
    }

    TempDir dir_;
    LumBrowseFile library_{dir_.Wide()};
};

TEST_F(LibraryTreeTest, GroupsAndOrder)
{
    Book(u"w2.txt", u"tolstoy leo", u"War and Peace");
    Book(u"zz.nfo", u"", u"", true);
    Book(u"b.txt", u"", u"");
    Book(u"ak.txt", u"Tolstoy Leo", u"Anna Karenina");
    Book(u"w1.txt", u"TOLSTOY LEO", u"war and peace");
    Book(u"a.txt", u"", u"");
    Book(u"dub.txt", u"Pushkin Alexander", u"Dubrovsky");
    Book(u"aa.exe", u"", u"", true);
    const std::vector<std::vector<std::u16string>> expected = {
        {u"Author: Pushkin Alexander", u"dub.txt"},
        // Captioned after the first entry met; equal titles by source name.
        {u"Author: tolstoy leo", u"ak.txt", u"w1.txt", u"w2.txt"},
        {u"Author: Unknown", u"a.txt", u"b.txt"},
        {u"Not Text Files", u"aa.exe", u"zz.nfo"},
    };
    EXPECT_EQ(Tree(), expected);
}

TEST_F(LibraryTreeTest, EmptyGroupsAreLeftOut)
{
    Book(u"b.txt", u"Author B", u"");
    EXPECT_EQ(Tree(), (std::vector<std::vector<std::u16string>>{{u"Author: Author B", u"b.txt"}}));
    LumBrowseFile empty(dir_.Wide());
    EXPECT_TRUE(LumLibraryTree::Build(empty, LumTreeCaptions()).empty());
}

TEST(VisibleLinesTest, Limits)
{
    EXPECT_EQ(LumVisibleLines().Count(), 10);
    EXPECT_EQ(LumVisibleLines(-5).Count(), 0);
    EXPECT_EQ(LumVisibleLines(99).Count(), 24);

    LumVisibleLines top(24);
    EXPECT_FALSE(top.Increase());
    EXPECT_EQ(top.Count(), 24);
    LumVisibleLines one(1);
    EXPECT_FALSE(one.Decrease());
    EXPECT_EQ(one.Count(), 1);
    // A stored 0 shows no lines until the first increase.
    LumVisibleLines none(0);
    EXPECT_FALSE(none.Decrease());
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(none.Increase());
    EXPECT_EQ(none.Count(), 1);
}

TEST(VisibleLinesTest, PreviewShowsTheFirstNonEmptyLines)
{
    LumBrowseFileObject entry;
    entry.SetPreview({u"", u"one", u"", u"two", u"three", u""});
    std::vector<std::u16string> shown;
    for (const LumBrowseFileText* line : LumLibraryTree::VisiblePreview(entry, 2))
        shown.emplace_back(line->text);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"one", u"two"}));
    EXPECT_TRUE(LumLibraryTree::VisiblePreview(entry, 0).empty());
    EXPECT_EQ(LumLibraryTree::VisiblePreview(entry, 24).size(), 3u);
}

} // namespace
