/*
 * Connects the reading view to the bookmark, search and contents dialogs. Each command builds what
 * its dialog needs from the view's book and shows the dialog; when an offset comes back, the view
 * is moved there. The search state lives in finder_: StartSearch seeds it from the current top
 * line, FindNext advances it, and BookChanged or a missing text ends it. The progress window is
 * owned here, while the other three dialogs are children of the main window.
 */
#include "view/LumReaderTools.h"

#include "layout/LumContents.h"
#include "view/LumReadingView.h"
#include "view/TAA_Bookmarks.h"
#include "view/TAA_Contents.h"
#include "view/TAA_Find.h"
#include "view/TAA_Progress.h"

#include <QWidget>

LumReaderTools::LumReaderTools(LumReadingView& reading, LumInterfaceLanguage& language, TAA_Percent& percent,
    QWidget* window)
    : reading_(reading)
{
    // The progress window has no parent and is owned through the unique pointer; it is only
    // centred on the main window.
    progress_ = std::make_unique<TAA_Progress>(language);
    progress_->SetCentreOn(window);
    bookmarks_ = new TAA_Bookmarks(language, percent, window);
    find_ = new TAA_Find(language, window);
    contents_ = new TAA_Contents(language, window);
}

// The dialogs are children of the main window and go with it.
LumReaderTools::~LumReaderTools() = default;

void LumReaderTools::ShowBookmarks()
{
    TAA_Bookmarks::Book book;
    book.bookmarks = &reading_.View().Book().Bookmarks();
    book.textStart = reading_.TextStart();
    book.textEnd = reading_.TextEnd();
    // Lets the bookmarks window add a bookmark at the current place while it is open.
    book.addHere = [this] { reading_.AddBookmarkHere(); };
    // An empty answer means the window was closed without a choice, and the view stays put.
    if (const std::optional<int32_t> offset = bookmarks_->ShowBookmarks(book))
        reading_.JumpToBookmark(*offset);
}

void LumReaderTools::StartSearch()
{
    if (find_->exec() != QDialog::Accepted)
        return;
    // The search starts at the line at the top of the surface; without
    // lines on it there is no place to start from.
    if (!reading_.BookShown() || !reading_.HasScreenLines())
        return;
    finder_.SetSearchText(find_->Text().toStdU16String());
    // When the finder refuses to start, no match is looked for.
    if (!finder_.StartSearch(reading_.CurrentOffset(), reading_.TextStart(), reading_.TextEnd()))
        return;
    FindNext();
}

void LumReaderTools::FindNext()
{
    LumBookText* text = reading_.View().Text();
    // Without a shown book or text, the search under way is ended rather than kept.
    if (!reading_.BookShown() || text == nullptr) {
        finder_.EndSearch();
        return;
    }
    const std::optional<uint32_t> at = finder_.FindNext(*text, progress_.get());
    // No further match: the text is not moved and OnTextMoved is not called.
    if (!at)
        return;
    reading_.ShowFound(*at);
    if (OnTextMoved)
        OnTextMoved();
}

void LumReaderTools::ShowContents()
{
    LumBookText* text = reading_.View().Text();
    if (!reading_.BookShown() || text == nullptr)
        return;
    // The contents rows are built again from the text and the book's headings each time the window
    // opens.
    std::vector<LumContentsRow> rows = LumContents::Build(*text, reading_.View().Book().Headings());
    const std::optional<uint32_t> offset = contents_->ShowContents(std::move(rows), reading_.TextStart(),
        reading_.TextEnd(), reading_.CurrentOffset());
    // The offset goes through JumpToBookmark, which clamps a negative value to 0.
    if (offset)
        reading_.JumpToBookmark(int32_t(*offset));
}

void LumReaderTools::BookChanged()
{
    finder_.EndSearch();
}
