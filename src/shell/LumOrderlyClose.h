#pragma once
// Ends the program the ordinary way when nobody is at the window to do it:
// on a signal (see LumSignalWatch) and when the display connection is lost.
//
// A signal runs the main window's own close, so the reading state and the
// configuration are saved exactly as when the user presses Exit. Modal
// windows (the library, a dialog, a message box, the import preview) are
// on the stack above the reading loop and would keep the program alive, so
// they are cancelled first; since cancelling one can bring up the next (the
// preview of the next file of an import), this repeats until the main
// window has closed. Messages of that close go to the standard error
// stream, as nobody is there to dismiss a message box.
//
// When the display connection breaks, Qt ends the process with exit()
// (both its X11 and its Wayland back-ends do). No event reaches the program
// any more, so an exit handler saves what it can without touching a
// window: the open book's state, and the configuration without the library
// catalogue (whose progress window would need the display; the catalogue
// saved before is kept).
#include <QObject>
#include <QTimer>

class TAA_Main;

class LumOrderlyClose : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 50;

    explicit LumOrderlyClose(TAA_Main& main);
    ~LumOrderlyClose() override;
    LumOrderlyClose(const LumOrderlyClose&) = delete;
    LumOrderlyClose& operator=(const LumOrderlyClose&) = delete;

    // Starts the close (a signal arrived). Further calls do nothing more.
    void Request();
    bool Requested() const { return requested_; }

    // The exit handler's work: saves the book's state and the
    // configuration without showing anything. Does nothing once the main
    // window has closed, or off the main thread.
    void SaveWithoutDisplay();

private:
    void Step();

    TAA_Main& main_;
    QTimer retry_;
    bool requested_ = false;
};
