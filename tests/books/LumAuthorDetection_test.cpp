// Author and title detection over library entries held in memory (their
// book files do not exist, so nothing is written back): the name shape
// test, remembered authors, shared first lines, repeated lines confirmed
// by two books, HTML titles, separating books that ended alike, and the
// user's own decisions.
#include "books/LumAuthor.h"
#include "books/LumAuthorDetection.h"
#include "books/LumBookPropDialog.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::u16string>;

// Each test gets a fresh temporary folder, a library rooted in it, an empty author memory and a
// detection bound to both. Entries live only in memory, so detection never finds their book files.
class AuthorDetectionTest : public ::testing::Test {
protected:
    // Adds an entry whose book path lies in the temporary folder, with ".book" appended to the
    // source name. The preview lines are what detection reads. SetModified(false) comes after
    // SetPreview so every entry starts unmodified, which later checks of Modified() rely on. The
    // library takes ownership, and the returned reference points at the entry it holds.
    LumBrowseFileObject& Book(const std::u16string& source, const Lines& lines)
    {
        auto entry = std::make_unique<LumBrowseFileObject>();
        entry->sourceName = source;
        entry->bookPath = dir_.Wide() + u"/" + source + u".book";
        entry->SetPreview(lines);
        entry->SetModified(false);
        return library_.Add(std::move(entry));
    }

    // Compares names exactly, letter case included, and returns nullptr when nothing matches;
    // tests use that to prove a name was forgotten or never stored.
    const LumAuthorObject* Remembered(const std::u16string& name) const
    {
        for (const LumAuthorObject& item : authors_.Items()) {
            if (item.name == name)
                return &item;
        }
        return nullptr;
    }

    // Declaration order is initialization order: library_ needs dir_.Wide(), and detection_ needs
    // library_ and authors_, so these members must stay in this order.
    TempDir dir_;
    LumBrowseFile library_{dir_.Wide()};
    LumAuthor authors_;
    LumAuthorDetection detection_{library_, authors_};
};

// NotNameLike answers the opposite question, so the assertion negates it. In these cases two to
// four words pass, and trailing initials are fine ("Pushkin A. S.") but a leading one is not ("A.
// Pushkin"). One word, a digit, a comma, five words and the empty string all fail.
TEST(NotNameLikeTest, ShapesOfNames)
{
    struct Case {
        std::u16string text;
        bool nameLike;
    };
    const std::vector<Case> cases = {
        {u"Pushkin A. S.", true},
        {u"Ivanov Petr", true},
        {u"Leo Nikolayevich Tolstoy Count", true},
        {u"\u0418\u0432\u0430\u043d\u043e\u0432 \u0418. \u0418.", true},
        {u"Pushkin", false},
        {u"A. Pushkin", false},
        {u"Chapter 12", false},
        {u"Smith, John", false},
        {u"One Two Three Four Five", false},
        {u"X", false},
        {u"", false},
    };
    // The failure message casts each UTF-16 unit to char so the case can be named in the output.
    for (const Case& c : cases)
        EXPECT_EQ(!LumAuthorDetection::NotNameLike(c.text), c.nameLike) << std::string(c.text.begin(), c.text.end());
}

// The two first lines differ only in letter case. Both books get the spelling of the first book,
// and each takes its own next line as title. The author is remembered as Detected.
TEST_F(AuthorDetectionTest, SharedNameLikeFirstLineGivesAuthorAndOwnTitles)
{
    LumBrowseFileObject& first = Book(u"a.txt", {u"Ivanov Petr", u"First Book", u"", u"Some text of the first."});
    LumBrowseFileObject& second = Book(u"b.txt", {u"IVANOV PETR", u"Second Book", u"", u"Other text here."});
    LumBrowseFileObject* selected = nullptr;
    // The tree builder is called with the entry passed to DetectAuthors, so the view can select it
    // again after the rebuild.
    detection_.SetTreeBuilder([&](LumBrowseFileObject* select) { selected = select; });
    detection_.DetectAuthors(&second);

    EXPECT_EQ(first.Author(), u"Ivanov Petr");
    EXPECT_EQ(first.Title(), u"First Book");
    EXPECT_EQ(second.Author(), u"Ivanov Petr");
    EXPECT_EQ(second.Title(), u"Second Book");
    ASSERT_NE(Remembered(u"Ivanov Petr"), nullptr);
    EXPECT_EQ(Remembered(u"Ivanov Petr")->kind, LumAuthorKind::Detected);
    EXPECT_EQ(selected, &second);
}

// A shared one-word first line is not name-like, so it yields no author. The all-empty preview is
// still marked done, so it is not examined again.
TEST_F(AuthorDetectionTest, OneWordAndEmptyPreviewsTakeNoPart)
{
    LumBrowseFileObject& a = Book(u"a.txt", {u"Chapter", u"It was a dark night.", u""});
    LumBrowseFileObject& b = Book(u"b.txt", {u"Chapter", u"The sun rose early.", u""});
    LumBrowseFileObject& empty = Book(u"c.txt", {u"", u"", u""});
    detection_.DetectAuthors(nullptr);
    EXPECT_EQ(a.Author(), u"");
    EXPECT_EQ(b.Author(), u"");
    EXPECT_TRUE(empty.detection.done);
    EXPECT_EQ(authors_.Count(), 0u);
}

// A remembered author standing alone takes a neighbour as title. In the first book the line after
// it sits between empty lines, while the line before is joined to other text. In the second book
// the line before opens the preview and is preferred.
TEST_F(AuthorDetectionTest, RememberedAuthorOnALineOfItsOwnTakesTheBetterIsolatedNeighbour)
{
    authors_.Remember(LumAuthorKind::Detected, u"Tolstoy Leo");
    // The line after the author stands between empty lines; the one before
    // is glued to other text.
    LumBrowseFileObject& after = Book(u"a.txt",
        {u"Preface line one", u"preface line two", u"", u"Tolstoy Leo", u"", u"War and Peace", u"", u"Text."});
    // Here the line before opens the preview, which counts most.
    LumBrowseFileObject& before =
        Book(u"b.txt", {u"Anna Karenina", u"", u"TOLSTOY LEO", u"", u"Part One", u"", u"Text."});
    detection_.DetectAuthors(nullptr);
    EXPECT_EQ(after.Author(), u"Tolstoy Leo");
    EXPECT_EQ(after.Title(), u"War and Peace");
    EXPECT_EQ(before.Author(), u"Tolstoy Leo");
    EXPECT_EQ(before.Title(), u"Anna Karenina");
}

// The typed author is matched in any letter case at the start of a line, and the separator and
// punctuation after it are dropped. The rest of the line becomes the title only when it is longer
// than one character.
TEST_F(AuthorDetectionTest, AuthorCommaTitleLine)
{
    authors_.Remember(LumAuthorKind::Typed, u"Pushkin Alexander");
    LumBrowseFileObject& book =
        Book(u"a.txt", {u"pushkin alexander, ;The Captain's Daughter", u"Chapter I", u"Text follows."});
    // A rest of one character is no title; the neighbours are used.
    LumBrowseFileObject& shortRest = Book(u"b.txt", {u"Pushkin Alexander: X", u"", u"Dubrovsky", u"", u"Text."});
    // An author shorter than the detection's line index key is looked for
    // line by line.
    authors_.Remember(LumAuthorKind::Detected, u"Li");
    // "Li" is matched before a " / " separator, and what follows becomes the title.
    LumBrowseFileObject& shortName = Book(u"c.txt", {u"Preface", u"LI / Poems of the River", u"text"});
    detection_.DetectAuthors(nullptr);
    EXPECT_EQ(book.Author(), u"Pushkin Alexander");
    EXPECT_EQ(book.Title(), u"The Captain's Daughter");
    EXPECT_EQ(shortName.Author(), u"Li");
    EXPECT_EQ(shortName.Title(), u"Poems of the River");
    EXPECT_EQ(shortRest.Author(), u"Pushkin Alexander");
    EXPECT_EQ(shortRest.Title(), u"Dubrovsky");
}

// Remembering a title as RejectedTitle keeps it from being chosen even where it would otherwise
// score best.
TEST_F(AuthorDetectionTest, RejectedTitleIsNotTakenAgain)
{
    authors_.Remember(LumAuthorKind::Detected, u"Gogol Nikolai");
    authors_.Remember(LumAuthorKind::RejectedTitle, u"Contents");
    // "Contents" would score higher than "Dead Souls" were it not rejected.
    LumBrowseFileObject& book =
        Book(u"a.txt", {u"Header x1", u"Dead Souls", u"Gogol Nikolai", u"", u"Contents", u"", u"Text."});
    detection_.DetectAuthors(nullptr);
    EXPECT_EQ(book.Author(), u"Gogol Nikolai");
    EXPECT_EQ(book.Title(), u"Dead Souls");
}

// The HTML title is trimmed and split at its first ". ". For "Ivanov I. I. Book of Books" that
// gives "Ivanov I" and "I. Book of Books". An empty part before the split leaves the author empty.
// With no separator, neither author nor title is set.
TEST_F(AuthorDetectionTest, HtmlTitleWithFullStopAndSpace)
{
    LumBrowseFileObject& moses = Book(u"a.html", {u"Some first line", u"", u"text"});
    moses.htmlTitle = u"  Moses. The Second Book  ";
    // The first ". " splits, even inside initials.
    LumBrowseFileObject& initials = Book(u"b.html", {u"Another line", u"", u"text"});
    initials.htmlTitle = u"Ivanov I. I. Book of Books";
    // Without an author part only the title is taken.
    LumBrowseFileObject& titleOnly = Book(u"c.html", {u"Third line", u"", u"text"});
    titleOnly.htmlTitle = u". Just a Title";
    LumBrowseFileObject& plain = Book(u"d.html", {u"Fourth line", u"", u"text"});
    plain.htmlTitle = u"No separator here";
    detection_.DetectAuthors(nullptr);

    EXPECT_EQ(moses.Author(), u"Moses");
    EXPECT_EQ(moses.Title(), u"The Second Book");
    EXPECT_EQ(Remembered(u"Moses")->kind, LumAuthorKind::Detected);
    EXPECT_EQ(initials.Author(), u"Ivanov I");
    EXPECT_EQ(initials.Title(), u"I. Book of Books");
    EXPECT_EQ(titleOnly.Author(), u"");
    EXPECT_EQ(titleOnly.Title(), u"Just a Title");
    EXPECT_EQ(plain.Author(), u"");
    EXPECT_EQ(plain.Title(), u"");
}

// No author is remembered beforehand. The same stand-alone name-like line in two books confirms it
// as author, and the name is then remembered as Detected.
TEST_F(AuthorDetectionTest, RepeatedStandaloneNameConfirmedByTwoBooks)
{
    const Lines first = {u"The Collected Works", u"", u"Sidorov Ivan", u"", u"Poems of Spring", u"", u"text one", u"x"};
    const Lines second = {u"Another Header 1", u"", u"Sidorov Ivan", u"", u"Poems of Autumn", u"", u"text two", u"y"};
    LumBrowseFileObject& a = Book(u"a.txt", first);
    LumBrowseFileObject& b = Book(u"b.txt", second);
    detection_.DetectAuthors(nullptr);
    EXPECT_EQ(a.Author(), u"Sidorov Ivan");
    EXPECT_EQ(b.Author(), u"Sidorov Ivan");
    // The line before the author opens the preview and wins over the one
    // after it.
    EXPECT_EQ(a.Title(), u"The Collected Works");
    EXPECT_EQ(b.Title(), u"Another Header 1");
    EXPECT_EQ(Remembered(u"Sidorov Ivan")->kind, LumAuthorKind::Detected);
}

// The third book already has an author, and its first line begins with the repeated name. That
// claims the name, matched without regard to letter case, so neither book is confirmed. A longer
// text that only contains the line stays unclaimed.
TEST_F(AuthorDetectionTest, RepeatedNameAlreadyClaimedByADecidedBookIsNotConfirmed)
{
    const Lines first = {u"The Collected Works", u"", u"Sidorov Ivan", u"", u"Poems of Spring", u"", u"text one", u"x"};
    const Lines second = {u"Another Header 1", u"", u"Sidorov Ivan", u"", u"Poems of Autumn", u"", u"text two", u"y"};
    LumBrowseFileObject& a = Book(u"a.txt", first);
    LumBrowseFileObject& b = Book(u"b.txt", second);
    LumBrowseFileObject& decided = Book(u"c.txt", {u"Sidorov Ivan and friends", u"text"});
    decided.SetAuthor(u"Somebody Else");
    detection_.DetectAuthors(nullptr);
    EXPECT_FALSE(detection_.LineIsUnclaimed(u"sidorov ivan"));
    EXPECT_TRUE(detection_.LineIsUnclaimed(u"Sidorov Ivan and friends too"));
    EXPECT_EQ(a.Author(), u"");
    EXPECT_EQ(b.Author(), u"");
}

// Both books share "Anthology" and "Tolstoy, Leo" and differ only at the title line. The typed
// "Anthology" is demoted to RejectedAuthor, and the next shared line is taken as author even
// though it holds a comma.
TEST_F(AuthorDetectionTest, BooksEndingAlikeAreSeparatedWhereTheyPart)
{
    authors_.Remember(LumAuthorKind::Typed, u"Anthology");
    LumBrowseFileObject& a = Book(u"a.txt", {u"Anthology", u"", u"Tolstoy, Leo", u"", u"Childhood", u"text"});
    LumBrowseFileObject& b = Book(u"b.txt", {u"Anthology", u"", u"Tolstoy, Leo", u"", u"Boyhood", u"text"});
    detection_.DetectAuthors(nullptr);
    EXPECT_EQ(a.Author(), u"Tolstoy, Leo");
    EXPECT_EQ(a.Title(), u"Childhood");
    EXPECT_EQ(b.Author(), u"Tolstoy, Leo");
    EXPECT_EQ(b.Title(), u"Boyhood");
    EXPECT_EQ(Remembered(u"Anthology")->kind, LumAuthorKind::RejectedAuthor);
    EXPECT_EQ(Remembered(u"Tolstoy, Leo")->kind, LumAuthorKind::Detected);
}

// ApplyUserEdit trims the typed author. The detected author it replaces becomes RejectedAuthor,
// and the new one is remembered as Typed.
TEST_F(AuthorDetectionTest, ReplacedAuthorIsNeverDetectedAgain)
{
    LumBrowseFileObject& a = Book(u"a.txt", {u"Ivanov Petr", u"First Book", u"", u"Some text."});
    LumBrowseFileObject& b = Book(u"b.txt", {u"Ivanov Petr", u"Second Book", u"", u"Other text."});
    detection_.DetectAuthors(nullptr);
    ASSERT_EQ(a.Author(), u"Ivanov Petr");

    // The user puts things right on both books.
    EXPECT_TRUE(detection_.ApplyUserEdit(a, u"  Petrov Ivan ", u"First Book"));
    EXPECT_TRUE(detection_.ApplyUserEdit(b, u"Petrov Ivan", u"Second Book"));
    EXPECT_EQ(a.Author(), u"Petrov Ivan");
    EXPECT_EQ(Remembered(u"Ivanov Petr")->kind, LumAuthorKind::RejectedAuthor);
    EXPECT_EQ(Remembered(u"Petrov Ivan")->kind, LumAuthorKind::Typed);

    // New books starting with the rejected text, in any letter case, get no
    // author from it.
    LumBrowseFileObject& c = Book(u"c.txt", {u"IVANOV PETR", u"Third Book", u"", u"More text."});
    LumBrowseFileObject& d = Book(u"d.txt", {u"ivanov petr", u"Fourth Book", u"", u"Still more."});
    detection_.DetectAuthors(nullptr);
    EXPECT_EQ(c.Author(), u"");
    EXPECT_EQ(d.Author(), u"");
}

// An empty author with a title equal to the old one after trimming counts as no change. The call
// returns false and the entry stays unmodified. A real change makes the old title RejectedTitle
// and drops the new title from that list.
TEST_F(AuthorDetectionTest, UserEditsOfTitlesAndNoChange)
{
    authors_.Remember(LumAuthorKind::RejectedTitle, u"New Title");
    LumBrowseFileObject& book = Book(u"a.txt", {u"Line", u"", u"text"});
    book.SetTitle(u"Old Title");
    book.SetModified(false);
    EXPECT_FALSE(detection_.ApplyUserEdit(book, u"", u" Old Title "));
    EXPECT_FALSE(book.Modified());

    EXPECT_TRUE(detection_.ApplyUserEdit(book, u"", u"New Title"));
    EXPECT_EQ(book.Title(), u"New Title");
    EXPECT_EQ(Remembered(u"Old Title")->kind, LumAuthorKind::RejectedTitle);
    // A title the user chose is no longer rejected.
    EXPECT_EQ(Remembered(u"New Title"), nullptr);
    // An empty author is never remembered.
    EXPECT_EQ(Remembered(u""), nullptr);
}

// Records the list offered and the author shown, then writes the scripted answers into the
// out-parameters even when ok is false. The caller must therefore ignore them on a false return,
// which the first half of the next test checks.
class ScriptedDialog : public LumBookPropDialog {
public:
    bool Ask(const LumBrowseFileObject&, const std::vector<std::u16string>& authors, std::u16string& author,
        std::u16string& title) override
    {
        offered = authors;
        shownAuthor = author;
        author = newAuthor;
        title = newTitle;
        return ok;
    }

    bool ok = true;
    std::u16string newAuthor;
    std::u16string newTitle;
    std::u16string shownAuthor;
    std::vector<std::u16string> offered;
};

// RejectedAuthor names are left out of the offer. "Zed Alpha", Typed and remembered later, comes
// before the Detected "abc Def", so the list is not sorted alphabetically.
TEST_F(AuthorDetectionTest, PropertiesDialogOffersRememberedAuthorsInExactOrder)
{
    authors_.Remember(LumAuthorKind::Detected, u"abc Def");
    authors_.Remember(LumAuthorKind::Typed, u"Zed Alpha");
    authors_.Remember(LumAuthorKind::RejectedAuthor, u"Not Offered");
    LumBrowseFileObject& book = Book(u"a.txt", {u"Line", u"", u"text"});
    book.SetAuthor(u"Shown Here");
    ScriptedDialog dialog;
    dialog.ok = false;
    dialog.newAuthor = u"Ignored";
    EXPECT_FALSE(detection_.EditAuthorOrTitle(book, dialog));
    EXPECT_EQ(book.Author(), u"Shown Here");
    EXPECT_EQ(dialog.shownAuthor, u"Shown Here");
    EXPECT_EQ(dialog.offered, (std::vector<std::u16string>{u"Zed Alpha", u"abc Def"}));

    dialog.ok = true;
    dialog.newAuthor = u"Zed Alpha";
    dialog.newTitle = u"A Title";
    EXPECT_TRUE(detection_.EditAuthorOrTitle(book, dialog));
    EXPECT_EQ(book.Author(), u"Zed Alpha");
    EXPECT_EQ(book.Title(), u"A Title");
}

// The expected result shows the order: Detected names first, then RejectedAuthor, then
// RejectedTitle, newest first within each kind. Remembering d1 again puts it ahead of d2.
// Remembering u1 as RejectedTitle changes its kind and puts it ahead of t1.
TEST(LumAuthorTest, RememberOrdersByKindThenRecency)
{
    LumAuthor authors;
    authors.Remember(LumAuthorKind::Detected, u"d1");
    authors.Remember(LumAuthorKind::RejectedTitle, u"t1");
    authors.Remember(LumAuthorKind::Typed, u"u1");
    authors.Remember(LumAuthorKind::Detected, u"d2");
    authors.Remember(LumAuthorKind::RejectedAuthor, u"r1");
    // Remembering again moves a name (and may change its kind).
    authors.Remember(LumAuthorKind::Detected, u"d1");
    authors.Remember(LumAuthorKind::RejectedTitle, u"u1");
    std::vector<std::u16string> names;
    for (const LumAuthorObject& item : authors.Items())
        names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"d1", u"d2", u"r1", u"u1", u"t1"}));

    // After Forget the name is gone. RememberedEqual ignores letter case, so "R1" finds "r1",
    // while RememberedExactly does not.
    authors.Forget(u"d2");
    EXPECT_FALSE(authors.RememberedExactly(LumAuthorKind::Detected, u"d2"));
    EXPECT_TRUE(authors.RememberedEqual(LumAuthorKind::RejectedAuthor, u"R1"));
    EXPECT_FALSE(authors.RememberedExactly(LumAuthorKind::RejectedAuthor, u"R1"));
}

} // namespace
