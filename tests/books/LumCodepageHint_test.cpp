// The code page hint: what a plain text looks like, the preview's
// suggestion beside the preselected code page, and the companion's
// detection through the automatic dialog.
#include "books/LumAutoImportDialog.h"
#include "books/LumCodepage.h"
#include "books/LumCodepageHint.h"
#include "books/LumImportPreview.h"
#include "platform/PlatformFile.h"
#include "storage/LumFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Sample(const std::string& name)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(TestDataDir() / "books" / "hint" / name);
    return std::string(bytes.begin(), bytes.end());
}

// Each fixture must come back with its code page at a confidence of at least kMinConfidence; the
// ASCII fixture must come back with code page 0, and its confidence is not checked because there
// is nothing to suggest.
TEST(LumCodepageHint, SamplesGetTheirCodePage)
{
    struct Case {
        const char* file;
        int codePage;  // 0: no suggestion
    };
    const std::vector<Case> cases = {
        {"ru.cp1251.txt", 1251},
        {"ru.koi8r.txt", 20866},
        {"ru.cp866.txt", 866},
        {"ru.utf8.txt", 65001},
        {"ja.utf8.txt", 65001},
        {"ja.sjis.txt", 932},
        {"en.ascii.txt", 0},
    };
    for (const Case& c : cases) {
        // The second argument is true because each fixture is a whole text and not a prefix cut
        // from a longer one.
        const CharsetGuess guess = LumCodepageHint::Guess(Sample(c.file), true);
        if (c.codePage == 0) {
            EXPECT_EQ(guess.codePage, 0) << c.file;
            continue;
        }
        EXPECT_EQ(guess.codePage, c.codePage) << c.file;
        EXPECT_GE(guess.confidence, LumCodepageHint::kMinConfidence) << c.file;
    }
}

// Byte order marks settle the answer whatever follows them, and the two UTF-16 marks come back as
// -1 and -2. Cases not marked confident only have to avoid a confident 65001 or a confident 1251,
// 866 or 20866. Any other page, or any answer below kMinConfidence, passes, so the 1252 written
// for the French case is never compared.
TEST(LumCodepageHint, MarksUtf8RulesAndWeakEvidence)
{
    struct Case {
        const char* what;
        std::string sample;
        // False means the sample is only the first part of a longer text, so a sequence cut at its
        // end is not counted as damage.
        bool whole;
        int codePage;
        bool confident;
    };
    // Both cut cases drop the last three bytes of this UTF-8 fixture and differ only in the whole
    // flag; each must still give a confident 65001.
    const std::string ru = Sample("ru.utf8.txt");
    const std::vector<Case> cases = {
        {"UTF-16 little-endian mark",
            std::string("\xFF\xFE"
                        "A\0",
                4),
            true, -1, true},
        {"UTF-16 big-endian mark", std::string("\xFE\xFF\0A", 4), true, -2, true},
        {"UTF-8 mark", "\xEF\xBB\xBFplain", true, 65001, true},
        // A sequence cut by the sample's end is the cut, not damage; at
        // the text's real end it is damage, which ICU still reads as UTF-8.
        {"UTF-8 cut at the sample's end", ru.substr(0, ru.size() - 3), false, 65001, true},
        {"UTF-8 cut at the text's end", ru.substr(0, ru.size() - 3), true, 65001, true},
        // Accents of a Western text are lone bytes, not Cyrillic words.
        {"French in windows-1252",
            "L\xE9t\xE9 o\xF9 la fen\xEAtre s'ouvre, d\xE9j\xE0 l\xE0, tr\xE8s \xE9l\xE8ve na\xEFve, gar\xE7on, "
            "c\x9Cur, \xE0 bient\xF4t, \xE9"
            "cole, p\xE8re et m\xE8re, fr\xE8re, \xE9t\xE9 et hiver.\n",
            true, 1252, false},
        {"too few letters to tell", "\xCA\xED\xE8\xE3\xE0", true, 0, false},
    };
    for (const Case& c : cases) {
        const CharsetGuess guess = LumCodepageHint::Guess(c.sample, c.whole);
        if (c.confident) {
            EXPECT_EQ(guess.codePage, c.codePage) << c.what;
            EXPECT_GE(guess.confidence, LumCodepageHint::kMinConfidence) << c.what;
        } else {
            EXPECT_FALSE(guess.codePage == 65001 && guess.confidence >= LumCodepageHint::kMinConfidence) << c.what;
            EXPECT_FALSE((guess.codePage == 1251 || guess.codePage == 866 || guess.codePage == 20866)
                && guess.confidence >= LumCodepageHint::kMinConfidence)
                << c.what << ": " << guess.codePage;
        }
    }
}

// A temporary directory holding s.txt, with a LumFile opened on it. By C++ member order, dir_ is
// built before file_ and destroyed after it.
class SampleFile {
public:
    explicit SampleFile(const std::string& bytes)
    {
        WriteAllBytes(dir_.Path() / "s.txt", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        file_.Attach(PlatformOpenFile(dir_.File("s.txt"), false), 16, 2);
    }
    LumFile& File() { return file_; }

private:
    TempDir dir_;
    LumFile file_;
};

// Builds the list on first use as a function-local static, so every later call shares one
// instance. The lambda runs Build on a non-const object before it becomes const.
const LumCodepage& CodePages()
{
    static const LumCodepage list = [] {
        LumCodepage built;
        built.Build();
        return built;
    }();
    return list;
}

// The suggestion is the guess only while it differs from the selection, and 0 once they match. The
// guess survives later SelectCodePage calls, so moving on to 866 brings 20866 back.
TEST(LumCodepageHint, PreviewSuggestsOnlyWhatDiffersFromTheSelection)
{
    SampleFile source(Sample("ru.koi8r.txt"));
    LumImportPreview preview(CodePages());
    preview.Prepare(source.File(), SourceKind::PlainText);
    ASSERT_TRUE(preview.SelectCodePage(1251));
    EXPECT_EQ(preview.SuggestedCodePage(), 20866);
    ASSERT_TRUE(preview.SelectCodePage(20866));
    EXPECT_EQ(preview.SuggestedCodePage(), 0);
    // The guess stays while the user tries other code pages.
    ASSERT_TRUE(preview.SelectCodePage(866));
    EXPECT_EQ(preview.SuggestedCodePage(), 20866);

    // Only a plain text gets a hint; so does a pure ASCII text, none.
    preview.Prepare(source.File(), SourceKind::Html);
    ASSERT_TRUE(preview.SelectCodePage(1252));
    EXPECT_EQ(preview.SuggestedCodePage(), 0);
    SampleFile ascii(Sample("en.ascii.txt"));
    preview.Prepare(ascii.File(), SourceKind::PlainText);
    ASSERT_TRUE(preview.SelectCodePage(1251));
    EXPECT_EQ(preview.SuggestedCodePage(), 0);
}

// The callback records each detection as the pair of the guessed page and the page actually used.
// Selecting 0 yields the detected page. For the ASCII file the guess is 0, and the page used is
// 1252, the value given to the constructor.
TEST(LumCodepageHint, AutomaticDialogReadsInTheDetectedCodePage)
{
    struct Case {
        const char* file;
        int codePage;
        bool guessed;
    };
    const std::vector<Case> cases = {{"ru.cp866.txt", 866, true}, {"ja.sjis.txt", 932, true},
        {"en.ascii.txt", 1252, false}};
    for (const Case& c : cases) {
        SampleFile source(Sample(c.file));
        LumAutoImportDialog dialog(1252, false);
        std::vector<std::pair<int, int>> reports;
        dialog.DetectCodePages([&](const std::u16string& name, const CharsetGuess& guess, int codePage) {
            // The name handed to Prepare is passed through unchanged to the callback.
            EXPECT_EQ(name, u"s.txt");
            reports.emplace_back(guess.codePage, codePage);
        });
        dialog.Prepare(source.File(), u"s.txt", 0, SourceKind::PlainText);
        ASSERT_TRUE(dialog.SelectCodePage(0));
        EXPECT_EQ(dialog.SelectedCodePage(), c.codePage) << c.file;
        // One Prepare and one selection on a single file must report exactly once.
        ASSERT_EQ(reports.size(), 1u) << c.file;
        EXPECT_EQ(reports[0], std::make_pair(c.guessed ? c.codePage : 0, c.codePage)) << c.file;
    }
}

}  // namespace
