// The library's catalogue inside Global.cfg: written straight into the
// file image, it must give the bytes the record tree gave, and a file read
// at start and written at the end, nothing changed in between, comes out
// byte for byte as it was.
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "platform/Utf.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "storage/LumOpt.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Lines that make a preview of every kind: an author line, empty lines,
// a line longer than a preview line, and prose.
std::u16string Text(int book, int lines)
{
    std::u16string text = u"Ivanov Petr\nBook " + FromUtf8(std::to_string(book)) + u"\n\n";
    text += std::u16string(300, char16_t(u'a' + book % 26)) + u"\n";
    for (int i = 0; i < lines; ++i)
        text += u"The \u0436 quick brown fox, line " + FromUtf8(std::to_string(i)) + u".\n";
    return text;
}

// A writer that only fills records, as every catalogue was written before
// the library wrote its bytes directly.
class RecordCatalogue : public LumCatalogueWriter {
public:
    explicit RecordCatalogue(LumBrowseFile& library) : library_(library) {}
    void SaveCatalogue(LumOpt& catalogue) override { library_.SaveCatalogue(catalogue); }

private:
    LumBrowseFile& library_;
};

struct Session {
    LumOptions options;
    LumInterfaceLanguage language;
    LumConfiguration config{options, language};
};

class LibraryConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir_.Path() / "Books");
        // Names that differ only in letter case, previews from a few lines
        // to past the limit. Entries are listed in the folder's order, the
        // same in every load.
        const char* names[] = {"one.book", "One.book", "two.book", "long.book", "x.book"};
        int book = 0;
        for (const char* name : names) {
            const int lines = book == 3 ? 400 : 5 + 20 * book;
            ASSERT_EQ(WriteTextBook(Text(book, lines), Books() + FromUtf8(name), false,
                          u"source" + FromUtf8(std::to_string(book)) + u".txt"),
                LumWriteResult::Written);
            ++book;
        }
    }

    std::u16string Books() const { return dir_.Wide() + u"/Books/"; }

    // A library with what a session leaves in it: a book named by the user,
    // one flagged special, one whose file has gone.
    void Fill(LumBrowseFile& library)
    {
        library.LoadLibrary(nullptr);
        ASSERT_EQ(library.Count(), 5u);
        library.At(0).SetAuthor(u"Ivanov Petr");
        library.At(0).SetTitle(u"\u041A\u043D\u0438\u0433\u0430");
        library.At(0).SetModified(false);
        library.At(1).special = true;
        auto ghost = std::make_unique<LumBrowseFileObject>();
        ghost->bookPath = Books() + u"ghost.book";
        ghost->sourceName = u"ghost.txt";
        ghost->sourceSize = 70000;
        library.Add(std::move(ghost));
    }

    static void Prepare(Session& s, LumCatalogueWriter& writer)
    {
        s.config.Authors() = {{0, u"Ivanov Petr"}, {2, u"Book 1"}};
        s.config.lastBook = u"one.book";
        s.config.SetCatalogueWriter(&writer);
        s.config.SetSavingAllowed(true);
    }

    TempDir dir_;
};

TEST_F(LibraryConfigurationTest, CatalogueWrittenDirectlyEqualsTheRecordTreesBytes)
{
    LumBrowseFile library(Books());
    Fill(library);
    Session direct;
    Prepare(direct, library);
    Session records;
    RecordCatalogue old(library);
    Prepare(records, old);
    const std::vector<uint8_t> image = direct.config.BuildImage();
    EXPECT_EQ(image, records.config.BuildImage());
    // Not an empty catalogue: every entry and its preview lines are in it.
    EXPECT_GT(image.size(), size_t(400 * 40));
}

TEST_F(LibraryConfigurationTest, ReadAndWrittenAgainTheFileIsUnchanged)
{
    const std::u16string path = dir_.File("Global.cfg");
    std::vector<std::u16string> authors;
    {
        LumBrowseFile library(Books());
        Fill(library);
        Session s;
        Prepare(s, library);
        ASSERT_TRUE(s.config.Save(path));
        for (const auto& entry : library.Entries())
            authors.push_back(entry->Author());
    }
    const std::vector<uint8_t> first = ReadAllBytes(dir_.Path() / "Global.cfg");

    // With the library taking its entries from the catalogue, and without
    // a library (the catalogue kept as it was read).
    for (const bool withLibrary : {true, false}) {
        Session s;
        ASSERT_EQ(s.config.Load(path), ConfigurationLoad::Loaded);
        s.config.ApplyDefaults();
        LumBrowseFile library(Books());
        if (withLibrary) {
            library.LoadLibrary(s.config.Catalogue());
            EXPECT_TRUE(s.config.Catalogue().Empty());
            ASSERT_EQ(library.Count(), 5u);  // the ghost has no file
            EXPECT_EQ(library.At(0).Author(), authors[0]);
            EXPECT_EQ(library.At(0).Title(), u"\u041A\u043D\u0438\u0433\u0430");
            EXPECT_TRUE(library.At(1).special);
            const LumBrowseFileObject* longest = library.FindByPath(Books() + u"long.book");
            ASSERT_NE(longest, nullptr);
            EXPECT_EQ(longest->LineCount(), LumBrowseFileObject::kMaxPreviewLines);
            EXPECT_EQ(longest->Line(3).text.size(),
                LumBrowseFileText::kMaxLength + LumBrowseFileText::kLongLineMark.size());
            // The ghost is gone from the library, so it goes from the file:
            // it is put back to compare the bytes.
            auto ghost = std::make_unique<LumBrowseFileObject>();
            ghost->bookPath = Books() + u"ghost.book";
            ghost->sourceName = u"ghost.txt";
            ghost->sourceSize = 70000;
            library.Add(std::move(ghost));
            s.config.SetCatalogueWriter(&library);
        }
        s.config.SetSavingAllowed(true);
        ASSERT_TRUE(s.config.Save(path));
        EXPECT_EQ(ReadAllBytes(dir_.Path() / "Global.cfg"), first) << withLibrary;
    }
}

} // namespace
