#include "view/LumLibraryLauncher.h"

#include "books/LumBookFile.h"
#include "platform/DataFolder.h"
#include "storage/IoFailure.h"
#include "view/LumReadingView.h"
#include "view/TAA_Browse.h"
#include "view/TAA_Main.h"
#include "view/TAA_Progress.h"

LumLibraryLauncher::LumLibraryLauncher(TAA_Main& main) : main_(main)
{
    progress_ = std::make_unique<TAA_Progress>(main.Language());
    progress_->SetCentreOn(&main);
    TAA_Browse::Setup setup;
    setup.language = &main.Language();
    setup.codePages = &main.CodePages();
    setup.configuration = &main.Configuration();
    setup.progress = progress_.get();
    setup.booksFolder = BooksFolder();
    setup.tmpFolder = TmpFolder();
    browse_ = new TAA_Browse(std::move(setup), &main);
    LumBrowseFile& library = browse_->Library();
    library.SetOpenBook(&main.Reading().View().Book);
    // Deleting the open book closes it in the main window first, saving
    // its reading state.
    library.SetCloseBookHandler([this] {
        try {
            main_.Reading().CloseBook();
        } catch (const IoFailure&) {
            // The book is going away; a state that cannot be written is lost
            // with it.
        }
    });
    main.OnOpenLibrary = [this] { OpenLibrary(); };
}

LumLibraryLauncher::~LumLibraryLauncher()
{
    main_.OnOpenLibrary = nullptr;
    delete browse_.data();
}

void LumLibraryLauncher::SaveReadingState()
{
    LumReadingView& reading = main_.Reading();
    if (reading.AutoScrollOn())
        reading.ToggleAutoScroll();
    if (!reading.BookShown())
        return;
    try {
        reading.SaveBookState();
    } catch (const IoFailure&) {
        // The book stays open; its state is saved again when it closes.
    }
}

void LumLibraryLauncher::TakePlacement(TAA_Browse& browse)
{
    if (browse.FullScreen() != main_.FullScreenMode())
        browse.FullScreenClick();
    if (!main_.FullScreenMode())
        browse.setGeometry(main_.geometry());
    browse.setWindowState(main_.windowState() & ~Qt::WindowMinimized);
}

void LumLibraryLauncher::GivePlacement(TAA_Browse& browse)
{
    if (browse.FullScreen() != main_.FullScreenMode())
        main_.FullScreenClick();
    if (!browse.FullScreen())
        main_.setGeometry(browse.geometry());
}

void LumLibraryLauncher::OpenLibrary()
{
    if (browse_ == nullptr)
        return;
    TAA_Browse& browse = *browse_;
    SaveReadingState();
    TakePlacement(browse);
    const bool read = browse.ShowLibrary();
    GivePlacement(browse);
    main_.RefreshBookFacts();
    if (read)
        main_.OpenBook(browse.ChosenPath());
}

TAA_Browse& LumLibraryLauncher::Browse()
{
    return *browse_;
}
