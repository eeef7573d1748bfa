/*
 * Reports an unhandled failure once and ends the process. Handle writes the header and the message
 * to Error.log and shows a critical box only while the reporting flag is set, then calls
 * EndProcess; the handling flag sends a nested or concurrent call straight to EndProcess. Hooks,
 * when set, replace the box and the exit, and TerminateHandler routes std::terminate into Handle.
 */
#include "shell/LumFatalError.h"

#include "settings/LumInterfaceLanguage.h"
#include "shell/LumErrorLog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace {

// Atomic because the terminate handler and Handle may run on whichever thread fails.
std::atomic<bool> reporting{false};
std::atomic<bool> handling{false};
std::function<void(const QString&)> messageBoxHook;
std::function<void()> endProcessHook;

QString Text(const char* window, const char* key)
{
    return QString::fromStdU16String(LumInterfaceLanguage::Program().LookupText(window, key));
}

bool OnGuiThread()
{
    return qApp != nullptr && QThread::currentThread() == qApp->thread();
}

void ShowBox(const QString& text)
{
    if (messageBoxHook) {
        messageBoxHook(text);
        return;
    }
    // A message box needs the user-interface thread; elsewhere the log is
    // all there is.
    if (!OnGuiThread() || qobject_cast<QApplication*>(qApp) == nullptr)
        return;
    // The box is modal; exec returns once Abort is pressed or the box is closed, and the process
    // then ends.
    QMessageBox box(QMessageBox::Critical, Text("Common", "Error"), text);
    QPushButton* abort = box.addButton(QMessageBox::Abort);
    abort->setText(Text("Common", "Abort"));
    box.exec();
}

void EndProcess()
{
    if (endProcessHook) {
        endProcessHook();
        return;
    }
    // std::_Exit runs no destructors or atexit handlers, so nothing is flushed or saved.
    std::_Exit(0);
}

void TerminateHandler()
{
    QString message = QStringLiteral("std::terminate");
    if (std::current_exception()) {
        try {
            // Rethrowing inside this try lets CurrentExceptionMessage, which rethrows again, read
            // the exception from within a catch block.
            throw;
        } catch (...) {
            message = LumFatalError::CurrentExceptionMessage();
        }
    }
    LumFatalError::Handle(nullptr, message);
    // A handler must not return.
    std::_Exit(0);
}

}  // namespace

void LumFatalError::SetReporting(bool on)
{
    reporting = on;
}

bool LumFatalError::Reporting()
{
    return reporting;
}

QString LumFatalError::Header(const QObject* sender)
{
    if (sender == nullptr)
        return Text("TAA_Main", "ErrInternal");
    QString name = sender->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(sender->metaObject()->className());
    return Text("TAA_Main", "ErrInternalAt") + name;
}

QString LumFatalError::CurrentExceptionMessage()
{
    try {
        // Meaningful only inside a catch block; with no exception being handled, a bare throw
        // calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void LumFatalError::Handle(const QObject* sender, const QString& message)
{
    // A failure while reporting a failure only ends the process.
    if (handling.exchange(true)) {
        EndProcess();
        // Clearing the flag matters only when a hook returned instead of ending the process, so
        // that a later failure is handled again.
        handling = false;
        return;
    }
    if (reporting) {
        const QString header = Header(sender);
        LumErrorLog::Write(header.toStdU16String());
        LumErrorLog::Write(message.toStdU16String());
        ShowBox(header + QStringLiteral("\r\n") + message);
    }
    EndProcess();
    handling = false;
}

void LumFatalError::InstallTerminateHandler()
{
    // Replaces whatever terminate handler was installed before.
    std::set_terminate(TerminateHandler);
}

void LumFatalError::SetMessageBoxHook(std::function<void(const QString& text)> hook)
{
    messageBoxHook = std::move(hook);
}

void LumFatalError::SetEndProcessHook(std::function<void()> hook)
{
    endProcessHook = std::move(hook);
}
