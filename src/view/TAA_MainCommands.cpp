/*
 * Wires the main reader window's tool buttons, popup-menu entries and the callbacks of the
 * options, the options panel, the reading view and the reader tools to the window's command
 * methods, and carries those commands out. Option events fan out to the reading view, the options
 * panel, the tool buttons and the gauge. A language switch reloads the texts in every top-level
 * window and then raises all change flags, so every option event runs again. Full screen,
 * placement restore, book opening, help and messages each go through one method here, and book
 * facts read while a book opens are kept in facts_ for the title scroller. The event filter turns
 * Escape during an import into an abort request.
 */
#include "view/TAA_Main.h"

#include "books/LumBookRecords.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/WindowPlacement.h"
#include "storage/LumOpt.h"
#include "view/LumFullScreenBounds.h"
#include "view/LumHelpGuide.h"
#include "view/LumMessageText.h"
#include "view/LumOptionsPanel.h"
#include "view/LumQtTranslations.h"
#include "view/LumReaderTools.h"
#include "view/LumReadingView.h"
#include "view/LumScreenFit.h"
#include "view/TAA_Percent.h"
#include "view/TLumPaintBox.h"
#include "view/TLumPopupMenu.h"
#include "view/TLumScroll.h"
#include "view/TLumToolBar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

#include <cerrno>
#include <system_error>

namespace {

// Unpacks a colour value with red in the lowest byte, green in the next and blue in the third; the
// top byte is ignored. For example 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor FromColour(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Gives the standard library's text for an errno value such as ENOENT, through the generic error
// category.
QString SystemErrorText(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

}  // namespace

// Looks the key up in the TAA_Main section of the interface language and turns the UTF-16 result
// into a QString.
QString TAA_Main::Text(const char* key) const
{
    return QString::fromStdU16String(language_.LookupText("TAA_Main", key));
}

// ---- Option events ------------------------------------------------------------------

void TAA_Main::BindOptionEvents()
{
    // A full change refreshes the view, the panel and the buttons. A layout change only reapplies
    // the view options. Each appearance change repaints only the preview of its own font family in
    // the panel.
    options_.OnChange = [this] { OnOptionsChange(); };
    options_.OnLayoutChange = [this] { OnLayoutChange(); };
    options_.OnPropAppearanceChange = [this] { optionsPanel_->RepaintAppearance(FontFamily::Proportional); };
    options_.OnFixedAppearanceChange = [this] { optionsPanel_->RepaintAppearance(FontFamily::FixedWidth); };
    options_.OnViewReset = [this](bool clearSelection) { reading_->ViewReset(clearSelection); };
    // The time of the last speed change is kept because GaugeState measures sinceSpeedChange from
    // it.
    options_.OnSpeedChange = [this] {
        speedChangedAt_ = NowSeconds();
        PaintBoxToolBarGauge->update();
    };
    reading_->OnGaugeRepaint = [this] { PaintBoxToolBarGauge->update(); };
}

void TAA_Main::OnOptionsChange()
{
    // The reading view takes the new options first; the panel, the tool buttons and the gauge then
    // show the resulting state.
    reading_->OptionsChanged();
    optionsPanel_->RefreshOptionsPanel();
    SyncToolButtons();
    PaintBoxToolBarGauge->update();
}

void TAA_Main::OnLayoutChange()
{
    reading_->ApplyViewOptions();
    optionsPanel_->UpdateLevelButtons();
    // The main panel's Window colour follows the background of the active option set.
    QPalette pal = PanelMain->palette();
    pal.setColor(QPalette::Window, FromColour(options_.Active().background));
    PanelMain->setPalette(pal);
}

void TAA_Main::SyncToolButtons()
{
    // "Open the Book" works once a library window is bound to it.
    ToolButtonOpenBook->setEnabled(bool(OnOpenLibrary));
    // The checked states are read from the reading view and from the formatting option rather than
    // from the buttons' own toggling. A change made from the menu or the keyboard therefore shows
    // on the buttons too.
    ToolButtonScroll->setChecked(reading_->AutoScrollOn());
    ToolButtonOrig->setChecked(options_.Formatting() == TextFormatting::Original);
    // The hints depend on the auto-scroll state, so they are rebuilt on every sync.
    ApplyToolHints();
}

// ---- Texts -------------------------------------------------------------------------------

void TAA_Main::ApplyTexts()
{
    PopupMenu->ApplyTexts(language_);
    ApplyToolHints();
    PaintBoxToolBarFloat->update();
    PaintBoxToolBarGauge->update();
}

void TAA_Main::ApplyToolHints()
{
    // Tool-button hints are off while auto scroll runs.
    const bool on = !reading_->AutoScrollOn();
    for (QToolButton* button : {ToolButtonOpenBook, ToolButtonScroll, ToolButtonOrig, ToolButtonOptions, ToolButtonAddBookmark,
             ToolButtonBookmarks, ToolButtonMinimize, ToolButtonFullScreen, ToolButtonExit}) {
        // The hint key comes from the button's object name: a button named ToolButtonExit reads
        // "ToolButtonExit.Hint".
        const std::string key = button->objectName().toStdString() + ".Hint";
        button->setToolTip(on ? Text(key.c_str()) : QString());
    }
}

void TAA_Main::SwitchLanguage()
{
    // The language is switched first so that the Qt translations, the profile list and the repaint
    // below all use the new language.
    language_.Switch();
    qtTranslations_->Apply(language_.ActiveLanguage());
    // The profile list's first entry reads in the new language.
    optionsPanel_->FillProfileList({});
    PaintBoxToolBarFloat->update();
    // Every window takes the texts of the new language.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Each top-level window gets a LanguageChange event; this window answers it in changeEvent
        // with ApplyTexts.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
    // All flags are raised and released so that every option listener runs once with the new
    // texts.
    options_.RaiseFlags(ChangeFlag::All);
    options_.ReleaseEvents();
}

void TAA_Main::changeEvent(QEvent* event)
{
    // Minimizing the window stops auto scroll.
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    else if (event->type() == QEvent::WindowStateChange && isMinimized())
        StopAutoScroll();
    QWidget::changeEvent(event);
}

// ---- Commands -------------------------------------------------------------------------------

void TAA_Main::BindCommands()
{
    // Each tool button's click goes to one command; Minimize and Exit act on the window directly.
    connect(ToolButtonOpenBook, &QToolButton::clicked, this, [this] { OpenFileClick(); });
    connect(ToolButtonScroll, &QToolButton::clicked, this, [this] { ScrollClick(); });
    connect(ToolButtonOrig, &QToolButton::clicked, this, [this] { ToolButtonOrigClick(); });
    connect(ToolButtonOptions, &QToolButton::clicked, this, [this] { OptionsClick(); });
    connect(ToolButtonAddBookmark, &QToolButton::clicked, this, [this] { reading_->AddBookmarkHere(); });
    connect(ToolButtonBookmarks, &QToolButton::clicked, this, [this] { tools_->ShowBookmarks(); });
    connect(ToolButtonMinimize, &QToolButton::clicked, this, [this] { showMinimized(); });
    connect(ToolButtonFullScreen, &QToolButton::clicked, this, [this] { FullScreenClick(); });
    connect(ToolButtonExit, &QToolButton::clicked, this, [this] { close(); });

    using E = TLumPopupMenu::Entry;
    // Connects the triggered signal of a popup entry's action to a handler, with this window as
    // the context.
    const auto on = [this](E entry, auto handler) {
        connect(PopupMenu->Action(entry), &QAction::triggered, this, handler);
    };
    on(E::ScrollChange, [this] { reading_->ToggleAutoScroll(); });
    on(E::ConstantVariableSpeed, [this] { reading_->FlipPriority(); });
    on(E::Faster, [this] { FasterScroll(); });
    on(E::Slower, [this] { SlowerScroll(); });
    on(E::FullScreen, [this] { FullScreenClick(); });
    on(E::Options, [this] { ToggleOptionsPanel(); });
    on(E::CloseApplication, [this] { close(); });
    on(E::Help, [this] { OpenHelp(); });
    on(E::Contents, [this] { tools_->ShowContents(); });
    optionsPanel_->OnClose = [this] { ToggleOptionsPanel(); };
    optionsPanel_->OnAbout = [this] {
        if (OnShowAbout)
            OnShowAbout();
    };
    optionsPanel_->OnHelp = [this] { OpenHelp(); };
    optionsPanel_->OnSwitchLanguage = [this] { SwitchLanguage(); };
    reading_->OnStartSearch = [this] { tools_->StartSearch(); };
    reading_->OnFindNext = [this] { tools_->FindNext(); };
    reading_->OnShowContents = [this] { tools_->ShowContents(); };
    tools_->OnTextMoved = [this] { PaintBoxToolBarFloat->update(); };

    // A right click on the reading surface or on the options panel opens the same popup menu. The
    // position is mapped from the owner widget to global coordinates.
    for (QWidget* owner : {static_cast<QWidget*>(Surface), static_cast<QWidget*>(PanelOptions)}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
            [this, owner](const QPoint& pos) { PopupMenu->popup(owner->mapToGlobal(pos)); });
    }
}

void TAA_Main::ScrollClick()
{
    // The button has already flipped its checked state by the time clicked arrives. Auto scroll is
    // toggled only when that state differs from the view, and the sync afterwards sets the button
    // from the view again.
    if (ToolButtonScroll->isChecked() != reading_->AutoScrollOn())
        reading_->ToggleAutoScroll();
    SyncToolButtons();
}

void TAA_Main::ToolButtonOrigClick()
{
    // The button's checked state is passed on as is; focus then returns to the reading surface so
    // that keys keep reaching it.
    reading_->ChangeTextFormatting(ToolButtonOrig->isChecked());
    Surface->setFocus();
}

void TAA_Main::StopAutoScroll()
{
    // Does nothing without a reading view or while auto scroll is off; the check matters because
    // ToggleAutoScroll would otherwise start auto scroll.
    if (reading_ != nullptr && reading_->AutoScrollOn())
        reading_->ToggleAutoScroll();
}

void TAA_Main::FasterScroll()
{
    // The gauge notes the time of the click before the reading view changes the speed.
    gauge_.NoteFasterClick(NowSeconds());
    reading_->FasterScroll();
}

void TAA_Main::SlowerScroll()
{
    gauge_.NoteSlowerClick(NowSeconds());
    reading_->SlowerScroll();
}

// ---- Options panel --------------------------------------------------------------------------

bool TAA_Main::OptionsPanelOpen() const
{
    // optionsPanelShown_ holds the height the panel is shown at, so any value above zero means it
    // is open.
    return optionsPanelShown_ > 0;
}

void TAA_Main::OptionsClick()
{
    // The shown height is the full panel height when the button is checked and 0 otherwise;
    // LayoutChildren then sizes the children from it.
    optionsPanelShown_ = ToolButtonOptions->isChecked() ? optionsPanelHeight_ : 0;
    LayoutChildren();
    Surface->setFocus();
}

void TAA_Main::ToggleOptionsPanel()
{
    // Flipping the button and then taking the click path keeps the button, the menu command and
    // the panel's close callback in step.
    ToolButtonOptions->setChecked(!ToolButtonOptions->isChecked());
    OptionsClick();
}

// ---- Window modes -----------------------------------------------------------------------------

void TAA_Main::RestorePlacement()
{
    // Falls back from the window's screen to the primary screen, and finally to the design size
    // when no screen is found at all.
    const QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect area = display != nullptr ? display->geometry() : QRect(0, 0, kDesignWidth, kDesignHeight);
    const WindowPlacement place = RestoreWindowPlacement(configuration_->placement, area.width(), area.height());
    QRect bounds(place.left, place.top, place.width, place.height);
    // A first start has no placement to restore: the window goes to the
    // centre of the screen, which is also where leaving the full screen of
    // a first start brings it back to.
    if (!placementStored_ && display != nullptr)
        bounds.moveCenter(display->availableGeometry().center());
    LumScreenFit::PlaceWindow(*this, bounds);
    // Full screen goes through FullScreenClick so that savedBounds_ takes the normal bounds placed
    // just above. The fullScreen_ check stops a second restore from toggling full screen off
    // again.
    if (place.mode == WindowMode::FullScreen && !fullScreen_)
        FullScreenClick();
    else if (place.mode == WindowMode::Maximized)
        showMaximized();
}

void TAA_Main::FullScreenClick()
{
    // The panel guard stays on for the whole switch and is cleared before the flags are raised, so
    // the option events that follow run with it off.
    options_.SetPanelGuard(true);
    if (!fullScreen_) {
        // The normal bounds are saved before the switch, because LeaveFullScreen returns the
        // window to them.
        savedBounds_ = geometry();
        fullScreen_ = true;
        showFullScreen();
        // Without a window manager the full-screen state alone leaves the
        // window where it was: cover the screen explicitly. A Wayland
        // compositor places and sizes a full-screen window itself, and
        // windows there cannot place themselves.
        if (const QScreen* display = screen(); display != nullptr && !LumScreenFit::OnWayland())
            setGeometry(display->geometry());
    } else {
        LeaveFullScreen();
    }
    options_.SetPanelGuard(false);
    Surface->setFocus();
    Surface->update();
    // All flags are raised so that every listener lays out again for the new window size.
    options_.RaiseFlags(ChangeFlag::All);
    options_.ReleaseEvents();
}

void TAA_Main::LeaveFullScreen()
{
    fullScreen_ = false;
    showNormal();
    const QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect workArea = display != nullptr ? display->availableGeometry() : savedBounds_;
    // The bounds are kept inside the work area with the frame around them,
    // so that the title bar is on the screen too.
    const QMargins frame = LumScreenFit::FrameOf(*this);
    // The frame is added before fitting and removed afterwards, so setGeometry receives client
    // bounds again.
    const QRect framed = LumFullScreenBounds::Restored(savedBounds_.marginsAdded(frame), workArea);
    setGeometry(framed.marginsRemoved(frame));
}

void TAA_Main::HandleDisplayChange()
{
    // A display change forces hardware scroll mode only while the view reports DirectX running.
    // BeginUpdate and EndUpdate bracket the change.
    if (reading_ == nullptr || !reading_->DirectXRunning())
        return;
    options_.BeginUpdate();
    options_.SetScrollMode(ScrollMode::Hardware);
    options_.EndUpdate();
}

// ---- Books -----------------------------------------------------------------------------------

void TAA_Main::OpenFileClick()
{
    // Opening a book needs a bound library callback; without one the click only repaints the
    // surface.
    if (OnOpenLibrary)
        OnOpenLibrary();
    Surface->update();
}

bool TAA_Main::OpenBook(const std::u16string& path)
{
    // The facts are cleared before the open. The callback applies the book's stored options, and
    // ReadBookFacts fills facts_ from the same node.
    facts_ = {};
    const LumBookOpenResult result = reading_->OpenBook(path, [this](LumOpt* node) {
        configuration_->ApplyBookOptions(node, [this, node] { ReadBookFacts(node); });
    });
    tools_->BookChanged();
    PaintBoxToolBarFloat->update();
    PaintBoxToolBarGauge->update();
    if (result == LumBookOpenResult::Opened)
        return true;
    // On failure the facts are cleared again, because the callback may have filled them before the
    // open failed. The message key is taken from the result.
    facts_ = {};
    const std::string key(LumBookOpenMessageKey(result));
    ShowMessage(QString::fromStdU16String(language_.LookupText("Common", "Error")), Text(key.c_str()));
    return false;
}

void TAA_Main::RefreshBookFacts()
{
    // Only the author and the title are refreshed here; the file name and size keep the values
    // that ReadBookFacts read.
    LumOpt* node = reading_->BookShown() ? reading_->View().Book().Options() : nullptr;
    if (node == nullptr) {
        facts_ = {};
    } else {
        facts_.author = node->GetChildWideText(RecAuthor, u"");
        facts_.title = node->GetChildWideText(RecTitle, u"");
    }
    PaintBoxToolBarFloat->update();
}

void TAA_Main::ReadBookFacts(LumOpt* node)
{
    facts_ = {};
    if (node == nullptr)
        return;
    // The stored source name wins; when it is empty, the book's own name is used instead.
    facts_.fileName = node->GetChildWideText(RecSourceName, u"");
    if (facts_.fileName.empty())
        facts_.fileName = reading_->View().Book().Name();
    // The size is cast to 32 bits and written as decimal digits. ASCII digits widen one to one
    // into UTF-16, so 12345 becomes u"12345".
    const std::string size = std::to_string(uint32_t(node->GetChildNumber(RecSourceSize, 0)));
    facts_.fileSize.assign(size.begin(), size.end());
    facts_.author = node->GetChildWideText(RecAuthor, u"");
    facts_.title = node->GetChildWideText(RecTitle, u"");
}

// ---- Help and messages ----------------------------------------------------------------------------

void TAA_Main::OpenHelp()
{
    // FullScreenClick toggles the mode, so it is called only while full screen is on.
    if (fullScreen_)
        FullScreenClick();
    // The guide opens in the desktop's browser, in the interface language
    // where it is translated.
    const QString path = LumHelpGuide::StartPage(language_.ActiveLanguage());
    const QFileInfo file(path);
    // The checks run in order and the first one that fails sets the message: a missing path or
    // file, an unreadable file, no browser, then a failed open. An empty failure means the guide
    // opened.
    QString failure;
    if (path.isEmpty() || !file.exists())
        failure = SystemErrorText(ENOENT);
    else if (!file.isReadable())
        failure = SystemErrorText(EACCES);
    else if (!LumHelpGuide::DesktopHasBrowser())
        failure = LumMessageText::WithName(
            QString::fromStdU16String(language_.LookupText("TAA_Main", "HelpNoBrowser")), path);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        // Nothing could be started to show the file: the desktop's opener
        // is missing.
        failure = SystemErrorText(ENOENT);
    if (!failure.isEmpty())
        ShowMessage(QString::fromStdU16String(language_.LookupText("Common", "Error")), failure);
}

void TAA_Main::ShowMessage(const QString& caption, const QString& text)
{
    // A bound OnMessage takes the message in place of the message box.
    if (OnMessage) {
        OnMessage(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, this);
    // The OK button's text comes from the Common section of the interface language.
    box.button(QMessageBox::Ok)->setText(QString::fromStdU16String(language_.LookupText("Common", "OK")));
    box.exec();
}

// ---- Program-wide keys ------------------------------------------------------------------------------

bool TAA_Main::eventFilter(QObject* watched, QEvent* event)
{
    // Esc while an import runs asks the import to stop, and nothing else
    // sees the key.
    const QEvent::Type type = event->type();
    // ShortcutOverride is caught too, because Qt sends it before matching shortcuts; this keeps an
    // Escape shortcut from taking the key.
    if (importRunning_ && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Only the flag is set here; this method stops nothing else.
        abortRequest_ = true;
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
