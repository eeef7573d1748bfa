// The user guide in docs/help: every link leads somewhere, and the
// translations have the same sections as the English guide, so F1 in any
// language lands on a whole guide.
#include "support/LumiRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kGuide = fs::path(LUM_SOURCE_DIR) / "docs" / "help";

// Every value of `prefix"..."` in the text, such as the targets of
// href="...".
std::set<std::string> Values(const std::string& text, const std::string& prefix)
{
    std::set<std::string> found;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const size_t start = at + prefix.size();
        const size_t end = text.find('"', start);
        if (end != std::string::npos)
            found.insert(text.substr(start, end - start));
    }
    return found;
}

// How often `needle` occurs.
size_t Count(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(UserGuide, LinksLeadSomewhereAndTranslationsHaveEverySection)
{
    const std::string english = ReadTextFile(kGuide / "en" / "index.html");
    ASSERT_FALSE(english.empty());
    const std::set<std::string> sections = Values(english, " id=\"");
    EXPECT_GE(sections.size(), 14u);
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        const fs::path page = kGuide / language / "index.html";
        const std::string text = ReadTextFile(page);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find(std::string("<html lang=\"") + language + "\">"), std::string::npos);
        EXPECT_EQ(Values(text, " id=\""), sections);
        // Links within the page name a section; links out name a file.
        for (const std::string& target : Values(text, "href=\"")) {
            if (target.rfind('#', 0) == 0)
                EXPECT_EQ(sections.count(target.substr(1)), 1u) << target;
            else
                EXPECT_TRUE(fs::is_regular_file(page.parent_path() / target)) << target;
        }
        // Every opened element of the kinds the guide uses is closed.
        for (const std::string tag : {"table", "tr", "ul", "ol", "li", "p", "h2", "h3", "main", "nav", "header"})
            EXPECT_EQ(Count(text, "<" + tag + ">") + Count(text, "<" + tag + " "), Count(text, "</" + tag + ">"))
                << tag;
    }
}
