#pragma once
// The main window. It frames the reading surface: the tool bar across the
// top (ToolBar, with the title scroller and the gauge), the main panel
// holding the reading surface below it, the options panel over the bottom
// edge when asked for, and one owner-drawn popup menu. It owns the live
// options, the configuration read from Global.cfg, the code page list of
// the import preview, its pictures and the reading controller, and it
// runs the start-up after its first showing (defaults, placement, the last
// book, the reading loop) and the closing (book state, configuration).
//
// Controls keep their design names as member and object names.
#include "books/LumCodepage.h"
#include "settings/LumOptions.h"
#include "view/LumAlarmClock.h"
#include "view/LumCursorRest.h"
#include "view/LumPictures.h"
#include "view/LumToolBarGauge.h"
#include "view/LumTitleScroller.h"
#include "view/LumVersion.h"

#include <QEvent>
#include <QRect>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class LumClock;
class LumConfiguration;
class LumEventPump;
class LumInterfaceLanguage;
class LumOpt;
class LumMenuSecondKeys;
class LumOptionsPanel;
class LumQtTranslations;
class LumReaderTools;
class LumReadingView;
class QFrame;
class QToolButton;
class TAA_Percent;
class TLumHintWindow;
class TLumPaintBox;
class TLumPopupMenu;
class TLumScroll;
class TLumToolBar;

class TAA_Main : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 640;
    static constexpr int kDesignHeight = 460;
    static constexpr int kOptionsPanelWidth = 618;
    static constexpr int kOptionsPanelDesignHeight = 359;
    static constexpr int kTimerTimeMs = 200;
    // The private message whose arrival runs ShowFirstTime.
    static constexpr QEvent::Type kShowFirstTimeEvent = QEvent::Type(35768);

    // The main window's title text and the application's own title.
    static QString TitleText();
    static QString ApplicationTitle();

    struct Setup {
        // Called with each code page the start-up asks the system about,
        // so the splash window can advance its bar.
        std::function<void(int codePage)> codePageProgress;
        // Tests drive time by hand; null means the steady clock and Qt's
        // event processing.
        LumClock* clock = nullptr;
        LumEventPump* pump = nullptr;
        // The wall clock of the clock display and the alarm.
        std::function<QTime()> wallClock;
    };

    TAA_Main();
    explicit TAA_Main(Setup setup);
    ~TAA_Main() override;

    // ---- Controls ----
    TLumToolBar* ToolBar = nullptr;
    QToolButton* ToolButtonOpenBook = nullptr;
    QToolButton* ToolButtonScroll = nullptr;
    QToolButton* ToolButtonOrig = nullptr;
    QToolButton* ToolButtonOptions = nullptr;
    QToolButton* ToolButtonAddBookmark = nullptr;
    QToolButton* ToolButtonBookmarks = nullptr;
    TLumPaintBox* PaintBoxToolBarFloat = nullptr;
    TLumPaintBox* PaintBoxToolBarGauge = nullptr;
    QToolButton* ToolButtonMinimize = nullptr;
    QToolButton* ToolButtonFullScreen = nullptr;
    QToolButton* ToolButtonExit = nullptr;
    QWidget* PanelMain = nullptr;
    QFrame* PanelOptions = nullptr;
    TLumPopupMenu* PopupMenu = nullptr;
    TLumScroll* Surface = nullptr;
    TAA_Percent* Percent = nullptr;
    QTimer TimerTime;

    // ---- What the window owns ----
    LumOptions& Options() { return options_; }
    LumConfiguration& Configuration() { return *configuration_; }
    LumInterfaceLanguage& Language() { return language_; }
    LumReadingView& Reading() { return *reading_; }
    // Bookmarks window, search and contents list.
    LumReaderTools& Tools() { return *tools_; }
    const LumCodepage& CodePages() const { return codePages_; }
    LumCodepage& CodePages() { return codePages_; }
    LumAlarmClock& Alarm() { return alarm_; }
    LumPictures& Pictures() { return pictures_; }
    LumToolBarGauge& Gauge() { return gauge_; }
    // The options panel's controls (PanelOptions is the panel itself).
    LumOptionsPanel& OptionsPanel() { return *optionsPanel_; }
    // The second keys of the popup menu's commands.
    LumMenuSecondKeys& SecondMenuKeys() { return *secondKeys_; }

    // ---- Flags ----
    bool NotYetShown() const { return notYetShown_; }
    // The close has run (the state is saved); the window no longer reads.
    bool Closed() const { return closed_; }
    bool FirstShowingPending() const { return firstShowingPending_; }
    bool ImportRunning() const { return importRunning_; }
    void SetImportRunning(bool running) { importRunning_ = running; }
    bool AbortRequest() const { return abortRequest_; }
    void SetAbortRequest(bool on) { abortRequest_ = on; }
    int OptionsPanelHeight() const { return optionsPanelHeight_; }
    bool OptionsPanelOpen() const;
    bool FullScreenMode() const { return fullScreen_; }
    QRect SavedBounds() const { return savedBounds_; }

    // ---- Commands ----
    void ScrollClick();
    void ToolButtonOrigClick();
    void OptionsClick();
    void ToggleOptionsPanel();
    void FasterScroll();
    void SlowerScroll();
    void FullScreenClick();
    // The "Open the Book" command: hands over to the library window through
    // OnOpenLibrary; without it the command does nothing.
    void OpenFileClick();
    void OpenHelp();
    void SwitchLanguage();
    void HandleDisplayChange();
    // Opens a book (saving the state of the one shown); a failure shows its
    // message and leaves no book open. Returns whether it opened.
    bool OpenBook(const std::u16string& path);
    // Takes the open book's author and title again for the title display
    // (the library may have edited them); the alarm switch stays as it is.
    void RefreshBookFacts();

    // ---- Start-up and closing ----
    void ShowFirstTime();
    // Writes Global.cfg from the live state; does nothing until the first
    // showing has run.
    void SaveConfiguration();

    // ---- The tool bar's timer and painted areas ----
    void TimerTimeTimer();
    LumGaugeState GaugeState() const;
    LumTitleState TitleState();
    // The gauge's go-to-percent dialog.
    void GoToPercentDialog();

    // The about box, shown by the options panel's "?" button.
    std::function<void()> OnShowAbout;
    // The library window: the "Open the Book" tool button, its popup menu
    // entry and a first showing without a last book run it. Whoever owns
    // the library window sets it (stopping auto scroll, saving the book
    // state and opening the chosen book are its steps).
    std::function<void()> OnOpenLibrary;
    // Files the program was started with: the first showing runs this
    // instead of reopening the last book; false (no book opened) goes on
    // with the last book or the library as usual.
    std::function<bool()> OnStartBook;
    // Shows a message; tests set this to see messages without a modal box.
    std::function<void(const QString& caption, const QString& text)> OnMessage;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Draws the tool button pictures at the window's pixel ratio.
    void SetToolPictures();
    // Construction (TAA_Main.cpp).
    void BuildControls();
    void BuildToolBar();
    void FormCreate(Setup& setup);
    void BuildCodePages(const std::function<void(int codePage)>& progress);
    void BindOptionEvents();
    void BindCommands();
    void BindApplicationEvents();
    void LayoutChildren();
    void FinishClose();
    void SaveAtClose();

    // Commands and option events (TAA_MainCommands.cpp).
    void OnOptionsChange();
    void OnLayoutChange();
    void SyncToolButtons();
    void ApplyTexts();
    void ApplyToolHints();
    void RestorePlacement();
    void LeaveFullScreen();
    void StopAutoScroll();
    void ShowMessage(const QString& caption, const QString& text);
    void ReadBookFacts(LumOpt* node);
    QString Text(const char* key) const;

    // The tool bar (TAA_MainToolBar.cpp).
    void BindToolBarAreas();
    void PaintGauge(QPainter& painter);
    void PaintTitle(QPainter& painter);
    void GaugeMouseDown(Qt::MouseButton button, QPoint pos);
    void TitleMouseDown(Qt::MouseButton button);
    void TitleWheel(int notches);
    void RestCursor(double now);
    void RingAlarm();
    double NowSeconds() const;

    LumOptions options_;
    LumOptionsPanel* optionsPanel_ = nullptr;
    LumMenuSecondKeys* secondKeys_ = nullptr;
    LumInterfaceLanguage& language_;
    std::unique_ptr<LumConfiguration> configuration_;
    LumCodepage codePages_;
    LumPictures pictures_;
    std::unique_ptr<LumReadingView> reading_;
    std::unique_ptr<LumReaderTools> tools_;
    std::unique_ptr<TLumHintWindow> hintWindow_;
    std::unique_ptr<LumQtTranslations> qtTranslations_;
    LumToolBarGauge gauge_{pictures_};
    LumTitleScroller title_{pictures_};
    LumAlarmClock alarm_;
    LumCursorRest cursorRest_;
    std::function<QTime()> wallClock_;

    struct BookFacts {
        std::u16string fileName;
        std::u16string fileSize;
        std::u16string author;
        std::u16string title;
    } facts_;

    int optionsPanelHeight_ = kOptionsPanelDesignHeight;
    int optionsPanelShown_ = 0;
    QRect savedBounds_;
    double speedChangedAt_ = -1e9;
    bool notYetShown_ = true;
    bool firstShowingPending_ = true;
    bool showFirstTimePosted_ = false;
    bool importRunning_ = false;
    bool abortRequest_ = false;
    bool fullScreen_ = false;
    // Global.cfg gave the window its placement; without it the window is
    // first placed in the centre of the screen.
    bool placementStored_ = false;
    bool cursorHidden_ = false;
    bool closeRequested_ = false;
    bool closed_ = false;
};
