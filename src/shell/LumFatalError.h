#pragma once
// HandleFatalError: where every exception that nothing handled ends. It
// appends two lines to Error.log (the header naming the object whose
// handler failed, then the exception's message), shows one message box
// with the single button "Abort", and ends the process at once with exit
// code 0. Nothing is saved: the configuration of the last clean exit
// stays.
#include <QString>

#include <functional>

class QObject;

class LumFatalError {
public:
    // The error-report flag, set when the main window is created. Without
    // it a fatal error ends the process without log or message.
    static void SetReporting(bool on);
    static bool Reporting();

    // "Internal error at - " + the object's name for an object (its class
    // name when it has no name), else "Internal error", in the active
    // language.
    static QString Header(const QObject* sender);

    // Reports and ends the process.
    static void Handle(const QObject* sender, const QString& message);
    // The message of the exception being handled (inside a catch block).
    static QString CurrentExceptionMessage();

    // Makes Handle the end of every exception that leaves the program
    // uncaught (std::terminate).
    static void InstallTerminateHandler();

    // Tests replace the message box and the end of the process; an empty
    // function restores the real one.
    static void SetMessageBoxHook(std::function<void(const QString& text)> hook);
    static void SetEndProcessHook(std::function<void()> hook);
};
