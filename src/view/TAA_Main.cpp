#include "view/TAA_Main.h"

#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "storage/WidePath.h"
#include "view/LumReadingLoop.h"
#include "view/LumReadingView.h"
#include "view/TAA_Percent.h"
#include "view/TLumHintWindow.h"
#include "view/TLumPaintBox.h"
#include "view/TLumPopupMenu.h"
#include "view/TLumScroll.h"
#include "view/TLumToolBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QScreen>
#include <QToolButton>

namespace {

// The window's own colour, seen only where no child covers it.
const QColor kWindowColour(0x00, 0x3E, 0x56);

}  // namespace

QString TAA_Main::ApplicationTitle()
{
    return QStringLiteral("Lumiscriptorium Professional");
}

QString TAA_Main::TitleText()
{
    return ApplicationTitle() + u' ' + QString::fromUtf16(kLumVersionText);
}

TAA_Main::TAA_Main() : TAA_Main(Setup()) {}

TAA_Main::TAA_Main(Setup setup)
    : QWidget(nullptr),
      language_(LumInterfaceLanguage::Program()),
      configuration_(std::make_unique<LumConfiguration>(options_, language_)),
      wallClock_(setup.wallClock ? setup.wallClock : [] { return QTime::currentTime(); })
{
    BuildControls();
    FormCreate(setup);
}

TAA_Main::~TAA_Main()
{
    // The reading controller goes first: it stops and awaits the timer
    // thread and gives the screen saver back.
    TimerTime.stop();
    options_.OnChange = nullptr;
    options_.OnLayoutChange = nullptr;
    options_.OnViewReset = nullptr;
    options_.OnSpeedChange = nullptr;
    reading_.reset();
    if (cursorHidden_)
        QGuiApplication::restoreOverrideCursor();
}

// ---- Construction ------------------------------------------------------------

void TAA_Main::BuildControls()
{
    setObjectName(QStringLiteral("AA_Main"));
    setMinimumSize(kDesignWidth, kDesignHeight);
    resize(kDesignWidth, kDesignHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowColour);
    setPalette(pal);
    setAutoFillBackground(true);

    BuildToolBar();
    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setAutoFillBackground(true);
    PanelOptions = new QFrame(this);
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    // The panel's controls come with the options panel itself; until then
    // it is the bare raised frame in its place.
    PanelOptions->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelOptions->setLineWidth(1);
    PanelOptions->setAutoFillBackground(true);
    PopupMenu = new TLumPopupMenu(this, this);
    Percent = new TAA_Percent(language_, this);
}

void TAA_Main::BuildToolBar()
{
    ToolBar = new TLumToolBar(this);
    ToolButtonOpenBook = ToolBar->AddButton(QStringLiteral("ToolButton1"), false);
    ToolButtonScroll = ToolBar->AddButton(QStringLiteral("ToolButtonScroll"), true);
    ToolButtonOrig = ToolBar->AddButton(QStringLiteral("ToolButtonOrig"), true);
    ToolButtonOptions = ToolBar->AddButton(QStringLiteral("ToolButton3"), true);
    ToolButtonAddBookmark = ToolBar->AddButton(QStringLiteral("ToolButton2"), false);
    ToolButtonBookmarks = ToolBar->AddButton(QStringLiteral("ToolButton4"), false);
    PaintBoxToolBarFloat = new TLumPaintBox;
    PaintBoxToolBarFloat->setObjectName(QStringLiteral("PaintBoxToolBarFloat"));
    ToolBar->AddItem(PaintBoxToolBarFloat, 0);
    PaintBoxToolBarGauge = new TLumPaintBox;
    PaintBoxToolBarGauge->setObjectName(QStringLiteral("PaintBoxToolBarGauge"));
    ToolBar->AddItem(PaintBoxToolBarGauge, 228);
    ToolButtonMinimize = ToolBar->AddButton(QStringLiteral("ToolButton6"), false);
    ToolButtonFullScreen = ToolBar->AddButton(QStringLiteral("ToolButton5"), false);
    ToolButtonExit = ToolBar->AddButton(QStringLiteral("ToolButtonExit"), false);
    // The bookmarks window comes later; its button stays in place,
    // disabled, until then. "Open the Book" is enabled once the library
    // window is bound (OpenFileClick).
    ToolButtonBookmarks->setEnabled(false);
}

void TAA_Main::FormCreate(Setup& setup)
{
    // Program-wide handlers and the hint window (the flags already hold
    // their initial values).
    BindApplicationEvents();
    // Window title; the language list starts at "English".
    setWindowTitle(TitleText());
    // Global.cfg: the popup menu takes its keys from the shortcut table as
    // the load ends.
    configuration_->Shortcuts().OnMenuShortcuts = [this](const MenuShortcutKeys& keys) {
        PopupMenu->ApplyShortcuts(keys);
    };
    configuration_->Load();
    // Code page list of the import preview (advances the splash bar).
    BuildCodePages(setup.codePageProgress);
    // Tool button pictures, at this screen's density.
    pictures_.SetPixelRatio(devicePixelRatioF());
    const std::pair<QToolButton*, int> buttons[] = {
        {ToolButtonOpenBook, LumPictures::OpenBook}, {ToolButtonScroll, LumPictures::AutoScroll},
        {ToolButtonOrig, LumPictures::TextFormatting}, {ToolButtonOptions, LumPictures::Options},
        {ToolButtonAddBookmark, LumPictures::AddBookmark}, {ToolButtonBookmarks, LumPictures::Bookmarks},
        {ToolButtonMinimize, LumPictures::Minimize}, {ToolButtonFullScreen, LumPictures::FullScreen},
        {ToolButtonExit, LumPictures::Exit},
    };
    for (const auto& [button, image] : buttons)
        button->setIcon(QIcon(pictures_.Tool(image)));
    // Options panel at the bottom, hidden; the bounds to come back to from
    // full screen.
    optionsPanelHeight_ = kOptionsPanelDesignHeight;
    optionsPanelShown_ = 0;
    savedBounds_ = geometry();
    // Reading surface with the popup menu, and the reading controller
    // behind it.
    Surface = new TLumScroll(PanelMain);
    Surface->setObjectName(QStringLiteral("LumScroll"));
    reading_ = std::make_unique<LumReadingView>(options_, configuration_->Shortcuts(), *Surface, setup.clock,
        setup.pump);
    // Option events, commands, the tool bar's painted areas, the texts and
    // the interface timer of the clock, gauge and title scroller.
    BindOptionEvents();
    BindCommands();
    BindToolBarAreas();
    ApplyTexts();
    LayoutChildren();
    TimerTime.setInterval(kTimerTimeMs);
    connect(&TimerTime, &QTimer::timeout, this, [this] { TimerTimeTimer(); });
    TimerTime.start();
}

void TAA_Main::BuildCodePages(const std::function<void(int codePage)>& progress)
{
    codePages_.Build([&](int, int) {
        if (progress && codePages_.Count() > 0)
            progress(codePages_.Items().back().id);
    });
    // The scan runs to the last code page number, so the bar ends full.
    if (progress)
        progress(65535);
    // The preview starts with the code page the previous run confirmed,
    // when this system still has it.
    const int stored = configuration_->importCodePage;
    if (stored != 0 && codePages_.IndexOf(stored) >= 0)
        codePages_.SetPreviousId(stored);
}

void TAA_Main::BindApplicationEvents()
{
    hintWindow_ = std::make_unique<TLumHintWindow>();
    hintWindow_->Install();
    qApp->installEventFilter(this);
    // Switching to another application stops auto scroll.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            StopAutoScroll();
    });
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { HandleDisplayChange(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        HandleDisplayChange();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { HandleDisplayChange(); });
}

void TAA_Main::LayoutChildren()
{
    const int top = ToolBar->isHidden() ? 0 : TLumToolBar::kHeight;
    ToolBar->setGeometry(0, 0, width(), TLumToolBar::kHeight);
    PanelMain->setGeometry(0, top, width(), height() - top);
    if (Surface != nullptr)
        Surface->setGeometry(PanelMain->rect());
    PanelOptions->setGeometry(0, height() - optionsPanelShown_, kOptionsPanelWidth, optionsPanelShown_);
    PanelOptions->setVisible(optionsPanelShown_ > 0);
    PanelOptions->raise();
}

void TAA_Main::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

// ---- Showing -------------------------------------------------------------------

void TAA_Main::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SyncToolButtons();
    Surface->setFocus();
    if (firstShowingPending_ && !showFirstTimePosted_ && !closed_) {
        showFirstTimePosted_ = true;
        SwitchLanguage();
        QCoreApplication::postEvent(this, new QEvent(kShowFirstTimeEvent));
    }
}

bool TAA_Main::event(QEvent* event)
{
    if (event->type() == kShowFirstTimeEvent) {
        ShowFirstTime();
        return true;
    }
    return QWidget::event(event);
}

void TAA_Main::ShowFirstTime()
{
    QCoreApplication::processEvents();
    if (closed_ || closeRequested_ || reading_->Loop().Running())
        return;
    if (firstShowingPending_) {
        firstShowingPending_ = false;
        configuration_->ApplyDefaults();
        notYetShown_ = false;
        configuration_->SetSavingAllowed(true);
        RestorePlacement();
        alarm_.SetEnabled(false);
        update();
    }
    std::u16string path;
    if (!configuration_->lastBook.empty()) {
        path = BooksFolder() + configuration_->lastBook;
        configuration_->lastBook.clear();
        if (!WideFileExists(path))
            path.clear();
    }
    // Without a book to reopen the library window comes up; until it is
    // bound a start without a last book shows the empty reading window.
    if (!path.empty())
        OpenBook(path);
    else
        OpenFileClick();
    if (closeRequested_ || closed_) {
        FinishClose();
        return;
    }
    reading_->RunMainLoop();
    FinishClose();
}

// ---- Closing ---------------------------------------------------------------------

void TAA_Main::closeEvent(QCloseEvent* event)
{
    if (closed_) {
        event->accept();
        return;
    }
    StopAutoScroll();
    if (reading_->Loop().Running()) {
        // The loop is still on the stack below this event: it returns once
        // it sees the request, and the closing finishes there.
        closeRequested_ = true;
        reading_->EndMainLoop();
        event->ignore();
        return;
    }
    closeRequested_ = true;
    FinishClose();
    event->accept();
}

void TAA_Main::FinishClose()
{
    if (closed_)
        return;
    closed_ = true;
    TimerTime.stop();
    if (reading_->BookShown())
        reading_->SaveBookState();
    SaveConfiguration();
    if (isVisible())
        close();
}

void TAA_Main::SaveConfiguration()
{
    if (!configuration_->SavingAllowed())
        return;
    SavedPlacement& placement = configuration_->placement;
    placement.mode = int32_t(fullScreen_ ? WindowMode::FullScreen
                                         : (isMaximized() ? WindowMode::Maximized : WindowMode::Normal));
    const QRect bounds = geometry();
    placement.left = bounds.x();
    placement.top = bounds.y();
    placement.width = bounds.width();
    placement.height = bounds.height();
    configuration_->lastBook = reading_->BookShown() ? reading_->View().Book.Name() : std::u16string();
    configuration_->importCodePage = codePages_.PreviousId();
    configuration_->Save();
}
