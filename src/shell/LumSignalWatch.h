#pragma once
// Turns the signals that ask a program to end (SIGTERM from a logout,
// systemd or kill; SIGINT from a terminal; SIGHUP when the terminal goes)
// into a call on the main thread, where the ordinary close can run. The
// handler itself only writes the signal's number into a pipe (the one
// thing a handler may safely do); a socket notifier on the main thread
// reads it and calls the callback.
//
// A second signal of the same kind, while the first is still being
// handled, ends the process at once the default way: a user who presses
// Ctrl+C twice means it.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class LumSignalWatch : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the previous ones come back on destruction.
    // One watch at a time.
    explicit LumSignalWatch(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~LumSignalWatch() override;
    LumSignalWatch(const LumSignalWatch&) = delete;
    LumSignalWatch& operator=(const LumSignalWatch&) = delete;

    // False when the pipe or a handler could not be set up (the program
    // then ends on these signals as before).
    bool Installed() const { return installed_; }

private:
    void ReadSignals();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};
