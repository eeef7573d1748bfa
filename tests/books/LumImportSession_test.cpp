/*
 * Tests the import session against a scripted dialog that returns answers from a queue and logs
 * each call it receives into one string, so a test can check both the outcome and the order of
 * calls. Each test writes its source text as UTF-16LE into a temporary folder through Request,
 * runs ImportText, and then checks the outcome, the call log, whether a ".book" file exists and
 * which code page the session remembers. The session is built with the code page it offers first.
 * An ImportAll answer lasts until the next BeginRun.
 */
#include "books/LumBookFile.h"
#include "books/LumBookRecords.h"
#include "books/LumImportDialog.h"
#include "books/LumImportSession.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A dialog that answers from a script and reads its source as UTF-16LE.
// It offers the code pages 1251, 1252 and -1; selecting one whose source
// starts with "<HTML>" switches a plain-text kind to HTML and ticks the
// box, as the preview does.
class ScriptedDialog : public LumImportDialog {
public:
    class UnitSource : public LumCharSource {
    public:
        explicit UnitSource(ScriptedDialog& owner) : owner_(owner) {}
        // Reads two bytes at the position and puts the low byte first, so the stored pair 0x48
        // 0x00 gives u'H'. The position moves on by two bytes for each unit.
        char16_t NextChar(int64_t& position) override
        {
            uint8_t bytes[2];
            owner_.file_->Read(bytes, 2, position);
            position += 2;
            return char16_t(bytes[0] | bytes[1] << 8);
        }
        // Reports the size in bytes, not units, so "Hello world" gives 22.
        int64_t Size() const override { return owner_.file_->Size(); }

    private:
        ScriptedDialog& owner_;
    };

    // Keeps a pointer to the source so that SelectCodePage and UnitSource can read it later. The
    // session therefore has to call Prepare first, which the logs confirm.
    void Prepare(LumFile& source, const std::u16string& fileName, int64_t fileSize, SourceKind kind) override
    {
        file_ = &source;
        preparedName = fileName;
        preparedSize = fileSize;
        kind_ = kind;
        calls += "prepare ";
    }
    // Accepts only 1251, 1252 and -1. The switch to HTML happens at most once, because after it
    // the kind is no longer plain text and the box is ticked.
    bool SelectCodePage(int codePage) override
    {
        calls += "select:" + std::to_string(codePage) + " ";
        if (codePage != 1251 && codePage != 1252 && codePage != -1)
            return false;
        selected = codePage;
        // The length 12 is passed explicitly because the pattern contains embedded NULs, and a
        // plain C-string constructor would stop at the first one.
        if (kind_ == SourceKind::PlainText && !everyLine && file_->MatchesAt(std::string("<\0H\0T\0M\0L\0>\0", 12), 0)) {
            kind_ = SourceKind::Html;
            everyLine = true;
        }
        return true;
    }
    void SetEveryLineParagraph(bool ticked) override
    {
        everyLine = ticked;
        calls += ticked ? "tick " : "untick ";
    }
    void ShowCodePageChoice(bool shown) override { codePageShown = shown; }
    // Returns the front answer and removes it. An empty queue reads as Closed, so an unplanned
    // question behaves as if the user shut the dialog. A non-zero chooseOnAsk acts as a page the
    // user picked before answering.
    LumImportAnswer Ask() override
    {
        ++asked;
        calls += "ask ";
        const LumImportAnswer answer = answers.empty() ? LumImportAnswer::Closed : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        if (chooseOnAsk != 0)
            selected = chooseOnAsk;
        return answer;
    }
    int SelectedCodePage() const override { return selected; }
    bool EveryLineParagraph() const override { return everyLine; }
    LumCharSource& Source() override { return source_; }
    // The title depends only on the current kind, so an HTML request or an HTML switch yields "A
    // title".
    std::u16string HtmlTitle() const override { return kind_ == SourceKind::Html ? u"A title" : u""; }
    void ResetDecoder() override { calls += "reset "; }

    std::vector<LumImportAnswer> answers;
    int chooseOnAsk = 0;
    int selected = 0;
    bool everyLine = false;
    bool codePageShown = true;
    int asked = 0;
    std::string calls;
    std::u16string preparedName;
    int64_t preparedSize = -1;
    SourceKind kind_ = SourceKind::PlainText;

private:
    LumFile* file_ = nullptr;
    // Built from *this, so the source reaches file_ through its owner and must not outlive the
    // dialog.
    UnitSource source_{*this};
};

class ImportSessionTest : public ::testing::Test {
protected:
    // Writes each unit low byte first, so the byte count is twice the unit count: 11 units of
    // "Hello world" make 22 bytes, the size later expected in the dialog and the book. The book
    // goes next to the source as the name plus ".book".
    LumImportRequest Request(const std::string& sourceName, const std::u16string& text, SourceKind kind)
    {
        std::vector<uint8_t> bytes;
        for (char16_t c : text) {
            bytes.push_back(uint8_t(c));
            bytes.push_back(uint8_t(c >> 8));
        }
        WriteAllBytes(dir_.Path() / sourceName, bytes);
        LumImportRequest request;
        request.sourcePath = dir_.File(sourceName);
        // The full path is given as the name, yet the first test expects the dialog to see only
        // "a.txt".
        request.sourceName = request.sourcePath;
        request.sourceSize = int64_t(bytes.size());
        request.kind = kind;
        request.bookPath = dir_.File(sourceName + ".book");
        return request;
    }

    TempDir dir_;
};

TEST_F(ImportSessionTest, ImportWritesTheBookAndRemembersTheCodePage)
{
    LumImportSession session(1251);
    ScriptedDialog dialog;
    dialog.answers = {LumImportAnswer::Import};
    dialog.chooseOnAsk = 1252;
    const auto request = Request("a.txt", u"Hello world", SourceKind::PlainText);
    EXPECT_EQ(session.ImportText(dialog, request, nullptr), ImportOutcome::Imported);
    // The log shows the order: prepare, then select the remembered page, then untick for plain
    // text, then ask. Reset follows only when the answer imports.
    EXPECT_EQ(dialog.calls, "prepare select:1251 untick ask reset ");
    EXPECT_EQ(dialog.preparedName, u"a.txt");
    EXPECT_EQ(dialog.preparedSize, 22);
    // The page chosen during Ask (1252) replaces the 1251 the session started with.
    EXPECT_EQ(session.RememberedCodePage(), 1252);

    LumBookFile book;
    ASSERT_EQ(book.Open(request.bookPath), LumBookOpenResult::Opened);
    EXPECT_EQ(book.Options()->GetChildWideText(RecSourceName, u""), u"a.txt");
    EXPECT_EQ(book.Options()->GetChildNumber(RecSourceSize, 0), 22);
    EXPECT_EQ(book.ParagraphCount(), 1u);
}

TEST_F(ImportSessionTest, AnswersThatWriteNothing)
{
    struct Case {
        LumImportAnswer answer;
        ImportOutcome outcome;
    };
    const std::vector<Case> cases = {
        {LumImportAnswer::Abort, ImportOutcome::StopRun},
        {LumImportAnswer::DoNotImport, ImportOutcome::NotImported},
        {LumImportAnswer::Closed, ImportOutcome::NotImported},
    };
    for (const auto& c : cases) {
        // A fresh session in each case, so the remembered page starts at 1251 and any change would
        // show.
        LumImportSession session(1251);
        ScriptedDialog dialog;
        dialog.answers = {c.answer};
        dialog.chooseOnAsk = 1252;
        const auto request = Request("b.txt", u"text", SourceKind::PlainText);
        EXPECT_EQ(session.ImportText(dialog, request, nullptr), c.outcome);
        EXPECT_FALSE(WideFileExists(request.bookPath));
        // Only an import remembers the choice.
        EXPECT_EQ(session.RememberedCodePage(), 1251);
    }
}

TEST_F(ImportSessionTest, ImportAllStopsAskingUntilTheNextRun)
{
    LumImportSession session(1251);
    ScriptedDialog dialog;
    dialog.answers = {LumImportAnswer::ImportAll};
    session.BeginRun();
    EXPECT_EQ(session.ImportText(dialog, Request("1.txt", u"one", SourceKind::PlainText), nullptr),
        ImportOutcome::Imported);
    EXPECT_EQ(session.ImportText(dialog, Request("2.txt", u"two", SourceKind::Html), nullptr), ImportOutcome::Imported);
    // Only one question for two files: after ImportAll the second file is never asked, even though
    // the empty queue would have answered Closed.
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_TRUE(WideFileExists(dir_.File("2.txt.book")));
    // The title survives the decoder's reset.
    EXPECT_EQ(session.LastTitle(), u"A title");
    // A new run forgets ImportAll, so the third file is asked again and the count reaches 2.
    session.BeginRun();
    dialog.answers = {LumImportAnswer::DoNotImport};
    EXPECT_EQ(session.ImportText(dialog, Request("3.txt", u"three", SourceKind::PlainText), nullptr),
        ImportOutcome::NotImported);
    EXPECT_EQ(dialog.asked, 2);
}

TEST_F(ImportSessionTest, KindPresetsTheDialog)
{
    struct Case {
        SourceKind kind;
        bool everyLine;
        bool codePageShown;
    };
    const std::vector<Case> cases = {
        {SourceKind::PlainText, false, true},
        {SourceKind::Html, true, true},
        {SourceKind::Rtf, true, true},
        {SourceKind::WordDocument, true, false},
        {SourceKind::PalmDoc, true, true},
        // The e-book kinds name their own encoding; page text is grouped
        // into paragraphs by the line analysis.
        {SourceKind::BookMarkup, true, false},
        {SourceKind::PageText, false, false},
    };
    for (const auto& c : cases) {
        LumImportSession session(1251);
        ScriptedDialog dialog;
        // Starts the box opposite to the expected value, so a match proves the session set it
        // rather than left it.
        dialog.everyLine = !c.everyLine;
        dialog.answers = {LumImportAnswer::DoNotImport};
        // The outcome is ignored; only the presets made before Ask are checked.
        session.ImportText(dialog, Request("k.txt", u"x", c.kind), nullptr);
        EXPECT_EQ(dialog.everyLine, c.everyLine) << int(c.kind);
        EXPECT_EQ(dialog.codePageShown, c.codePageShown) << int(c.kind);
    }
}

TEST_F(ImportSessionTest, HtmlStartSwitchesTheKindButTheBoxFollowsTheGivenKind)
{
    LumImportSession session(1251);
    ScriptedDialog dialog;
    dialog.answers = {LumImportAnswer::DoNotImport};
    // Selecting 1251 makes the dialog switch to HTML and tick the box. The session's untick for
    // the plain-text kind it was given still leaves the box clear, while the kind stays HTML.
    session.ImportText(dialog, Request("h.txt", u"<HTML>text", SourceKind::PlainText), nullptr);
    EXPECT_EQ(dialog.kind_, SourceKind::Html);
    EXPECT_FALSE(dialog.everyLine);
}

TEST_F(ImportSessionTest, EscapeDuringTheImportFinishesTheBookThenStops)
{
    LumImportSession session(1251);
    ScriptedDialog dialog;
    dialog.answers = {LumImportAnswer::Import};
    session.BeginRun();
    // The stop is requested before the import. The book is still written, the outcome becomes
    // StopRun, and StopRequested is false afterwards.
    session.RequestStop();
    const auto request = Request("s.txt", u"stop", SourceKind::PlainText);
    EXPECT_EQ(session.ImportText(dialog, request, nullptr), ImportOutcome::StopRun);
    EXPECT_TRUE(WideFileExists(request.bookPath));
    EXPECT_FALSE(session.StopRequested());
}

TEST_F(ImportSessionTest, UnreadableSourceRaises)
{
    LumImportSession session(1251);
    ScriptedDialog dialog;
    LumImportRequest request;
    request.sourcePath = dir_.File("absent.txt");
    request.bookPath = dir_.File("absent.book");
    // A missing source throws IoFailure and leaves no book behind.
    EXPECT_THROW(session.ImportText(dialog, request, nullptr), IoFailure);
    EXPECT_FALSE(WideFileExists(request.bookPath));
}

} // namespace
