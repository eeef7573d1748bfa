#include "view/TAA_Main.h"

#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"
#include "view/LumMenuSecondKeys.h"
#include "view/LumOptionsPanel.h"
#include "view/LumQtTranslations.h"
#include "view/LumReaderTools.h"
#include "view/LumReadingLoop.h"
#include "view/LumReadingView.h"
#include "view/LumStateSaver.h"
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
    options_.OnPropAppearanceChange = nullptr;
    options_.OnFixedAppearanceChange = nullptr;
    options_.OnViewReset = nullptr;
    options_.OnSpeedChange = nullptr;
    tools_.reset();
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
    optionsPanel_ = new LumOptionsPanel(options_, language_, this);
    PanelOptions = optionsPanel_;
    PopupMenu = new TLumPopupMenu(this, this);
    secondKeys_ = new LumMenuSecondKeys(*PopupMenu, *this);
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
    // "Open the Book" is enabled once the library window is bound
    // (OpenFileClick).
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
        secondKeys_->Apply(configuration_->Shortcuts());
    };
    const ConfigurationLoad loaded = configuration_->Load();
    placementStored_ = loaded == ConfigurationLoad::Loaded || loaded == ConfigurationLoad::Converted;
    // Code page list of the import preview (advances the splash bar).
    BuildCodePages(setup.codePageProgress);
    SetToolPictures();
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
    tools_ = std::make_unique<LumReaderTools>(*reading_, language_, *Percent, this);
    optionsPanel_->Attach(*configuration_, *reading_, alarm_);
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
    qtTranslations_ = std::make_unique<LumQtTranslations>();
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
    // The cache list's estimates are made for the surface's size.
    optionsPanel_->SurfaceResized();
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

void TAA_Main::SetToolPictures()
{
    // Tool button pictures, drawn at this screen's density.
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
}

bool TAA_Main::event(QEvent* event)
{
    // Moved to a screen of another density: the pictures are drawn again
    // for it (the reading surface lays the book out again by itself).
    if (event->type() == QEvent::ScreenChangeInternal && devicePixelRatioF() != pictures_.PixelRatio()) {
        SetToolPictures();
        update();
    }
    if (event->type() == kShowFirstTimeEvent) {
        ShowFirstTime();
        return true;
    }
    // A modal dialog takes over: whatever happens while it is up (a crash
    // included) must not cost the reading done before it.
    if (event->type() == QEvent::WindowBlocked)
        reading_->StateSaver().BeforeModal();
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
    if (OnStartBook && OnStartBook()) {
        // The book the program was started with is open.
    } else if (!path.empty()) {
        OpenBook(path);
    } else {
        OpenFileClick();
    }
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
    SaveAtClose();
    if (isVisible())
        close();
}

void TAA_Main::SaveAtClose()
{
    // The book's state and the settings are separate files: a failure of
    // one (a full disk) is reported and the other is still written.
    const QString caption = QString::fromStdU16String(language_.LookupText("Common", "Error"));
    if (reading_->BookShown()) {
        try {
            reading_->SaveBookState();
        } catch (const IoFailure&) {
            ShowMessage(caption, Text("ErrSaveBook"));
        }
    }
    try {
        SaveConfiguration();
    } catch (const IoFailure&) {
        ShowMessage(caption, Text("ErrSaveSettings"));
    }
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
    configuration_->lastBook = reading_->BookShown() ? reading_->View().Book().Name() : std::u16string();
    configuration_->importCodePage = codePages_.PreviousId();
    configuration_->Save();
}
