/*
 * Tests how a book's file name is made from its source: a stem from the source's last path
 * element, a two-digit number when the name is already taken in the folder, and trimming to a byte
 * limit without splitting characters.
 */
#include "books/BookNaming.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BookNaming, StemKeepsTheExtensionAndHidesNoFile)
{
    struct Case {
        std::u16string source;
        std::u16string stem;
    };
    // Each dot becomes an underscore, so the extension stays part of the stem and no name starts
    // with a dot. Both slash kinds end the folder part, and a path ending in a separator gives
    // "_".
    const std::vector<Case> cases = {
        {u"/home/u/a.txt", u"a_txt"},
        {u"story.part.html", u"story_part_html"},
        {u"README", u"README"},
        {u"/x/.profile", u"_profile"},
        {u"..", u"__"},
        {u"C:\\books\\War and Peace.TXT", u"War and Peace_TXT"},
        {u"/folder/", u"_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookStem(c.source), c.stem) << ToUtf8(c.source);
}

TEST(BookNaming, NumbersTakenNamesWithTwoDigitsUpToNine)
{
    TempDir dir;
    const std::u16string folder = dir.Wide() + u"/";
    std::vector<std::u16string> names;
    // Writing each file makes its name taken for the next call: the second call gets 01, the tenth
    // 09, then 10 and 11 follow.
    for (int i = 0; i < 12; ++i) {
        const std::u16string path = BookPathForSource(folder, u"/somewhere/a.txt");
        names.push_back(WideExtractFileName(path));
        WriteAllBytes(std::filesystem::path(ToUtf8(path)), {1});
    }
    EXPECT_EQ(names[0], u"a_txt.book");
    EXPECT_EQ(names[1], u"a_txt - 01.book");
    EXPECT_EQ(names[9], u"a_txt - 09.book");
    EXPECT_EQ(names[10], u"a_txt - 10.book");
    EXPECT_EQ(names[11], u"a_txt - 11.book");
}

TEST(BookNaming, LongNamesFitTheFileSystem)
{
    // 200 Cyrillic letters take 400 bytes in UTF-8.
    const std::u16string stem(200, u'ж');
    const std::u16string name = BookFileName(stem, 0, 255);
    EXPECT_LE(ToUtf8(name).size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 5), u".book");
    const std::u16string numbered = BookFileName(stem, 12, 255);
    EXPECT_LE(ToUtf8(numbered).size(), 255u);
    EXPECT_EQ(numbered.substr(numbered.size() - 10), u" - 12.book");
    // A character outside the basic plane is never cut in half.
    std::u16string clefs;
    // Each clef is a surrogate pair taking four UTF-8 bytes. The UTF-8 round trip keeps the text
    // only if no pair was split, and an even length before ".book" means only whole pairs were
    // kept.
    for (int i = 0; i < 100; ++i)
        clefs += u"\U0001D11E";
    const std::u16string cut = BookFileName(clefs, 0, 255);
    EXPECT_EQ(FromUtf8(ToUtf8(cut)), cut);
    EXPECT_EQ((cut.size() - 5) % 2, 0u);

    TempDir dir;
    // A path built from the long stem must also be creatable on disk.
    const std::u16string path = BookPathForSource(dir.Wide() + u"/", u"/x/" + stem + u".txt");
    WriteAllBytes(std::filesystem::path(ToUtf8(path)), {1});
    EXPECT_TRUE(WideFileExists(path));
}

} // namespace
