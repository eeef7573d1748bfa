// A message that names a file never runs the name into its last word.
#include "view/LumMessageText.h"

#include <gtest/gtest.h>

namespace {

TEST(LumMessageText, NameFollowsTheTextWithASeparator)
{
    const struct {
        const char* text;
        const char* name;
        const char* shown;
    } cases[] = {
        {"File CRC error", "genesis-1-10.txt", "File CRC error: genesis-1-10.txt"},
        {"The next volume is required", "/books/set.part2.rar", "The next volume is required: /books/set.part2.rar"},
        // Texts made for a name to follow keep their own separator.
        {"Error during file conversion ", "a.rtf", "Error during file conversion a.rtf"},
        {"MS Word cannot open file - ", "a.doc", "MS Word cannot open file - a.doc"},
        {"Fehler\t", "a.rtf", "Fehler\ta.rtf"},
        // Nothing to name, or nothing but the name.
        {"File CRC error", "", "File CRC error"},
        {"", "a.txt", "a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumMessageText::WithName(QString::fromUtf8(c.text), QString::fromUtf8(c.name)).toStdString(),
            c.shown)
            << c.text;
}

}  // namespace
