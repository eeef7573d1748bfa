#include "view/LumLibraryLauncher.h"

#include "books/LumBookFile.h"
#include "platform/DataFolder.h"
#include "storage/IoFailure.h"
#include "view/LumReadingView.h"
#include "view/LumScreenFit.h"
#include "view/TAA_Browse.h"
#include "view/TAA_Main.h"
#include "view/TAA_Progress.h"
#include "view/TLumScroll.h"

#include <QApplication>

#include <utility>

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
    library.SetOpenBook(&main.Reading().View().Book());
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
    browse_->OnHelp = [this] { main_.OpenHelp(); };
    main.OnOpenLibrary = [this] { OpenLibrary(); };
    main.OnStartBook = [this] { return OpenPendingNow(); };
    main.Surface->OnDropFiles = [this](const std::vector<std::u16string>& files) { OpenFiles(files); };
    retry_.setSingleShot(true);
    retry_.callOnTimeout([this] { TryPending(); });
}

LumLibraryLauncher::~LumLibraryLauncher()
{
    main_.OnOpenLibrary = nullptr;
    main_.OnStartBook = nullptr;
    main_.Surface->OnDropFiles = nullptr;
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
    // Leaving full screen in the library brings it to where the main window
    // was before its full screen, not to where the library last stood (on a
    // first start, nowhere: its design size in the corner); closing the
    // library then gives the main window its own place back.
    if (main_.FullScreenMode())
        browse.SetNormalBounds(main_.SavedBounds());
    else
        LumScreenFit::PlaceWindow(browse, main_.geometry());
    // Maximized as the main window is; full screen as set just above.
    Qt::WindowStates state = main_.windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen);
    if (browse.FullScreen())
        state |= Qt::WindowFullScreen;
    browse.setWindowState(state);
}

void LumLibraryLauncher::GivePlacement(TAA_Browse& browse)
{
    if (browse.FullScreen() != main_.FullScreenMode())
        main_.FullScreenClick();
    if (!browse.FullScreen())
        LumScreenFit::PlaceWindow(main_, browse.geometry());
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
    // The reading keys go to the surface again, whatever had the focus
    // when the library closed.
    main_.Surface->setFocus(Qt::OtherFocusReason);
}

// ---- Files from outside ----

void LumLibraryLauncher::OpenFiles(const std::vector<std::u16string>& files)
{
    pending_.insert(pending_.end(), files.begin(), files.end());
    raisePending_ = true;
    retry_.start(0);
}

bool LumLibraryLauncher::Busy() const
{
    // Before the first showing the start takes the files (OnStartBook).
    if (browse_ == nullptr || main_.FirstShowingPending())
        return true;
    if (main_.ImportRunning() || browse_->Dispatcher().Running())
        return true;
    // A dialog is open (a preview, a question, the book properties): the
    // files wait until the user has answered it. The library itself takes
    // them.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != browse_;
}

void LumLibraryLauncher::BringForward()
{
    if (!raisePending_)
        return;
    raisePending_ = false;
    QWidget* window = browse_ != nullptr && browse_->isVisible() ? static_cast<QWidget*>(browse_) : &main_;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void LumLibraryLauncher::TryPending()
{
    if (pending_.empty() && !raisePending_)
        return;
    if (Busy()) {
        retry_.start(kRetryMs);
        return;
    }
    BringForward();
    if (pending_.empty())
        return;
    TAA_Browse& browse = *browse_;
    if (browse.isVisible()) {
        const std::vector<std::u16string> files = std::exchange(pending_, {});
        const std::u16string path = browse.ImportAndChoose(files);
        if (!path.empty())
            browse.ReadBook(path);
        return;
    }
    OpenPendingNow();
}

bool LumLibraryLauncher::OpenPendingNow()
{
    if (browse_ == nullptr || pending_.empty())
        return false;
    const std::vector<std::u16string> files = std::exchange(pending_, {});
    TAA_Browse& browse = *browse_;
    SaveReadingState();
    // The import's dialogs come up over the main window.
    TakePlacement(browse);
    const std::u16string path = browse.ImportAndChoose(files);
    main_.RefreshBookFacts();
    const bool opened = !path.empty() && main_.OpenBook(path);
    main_.Surface->update();
    main_.Surface->setFocus(Qt::OtherFocusReason);
    return opened;
}

TAA_Browse& LumLibraryLauncher::Browse()
{
    return *browse_;
}
