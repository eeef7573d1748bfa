/*
 * Sends each event through QApplication::notify inside a catch-all, passing any escaping exception
 * to LumFatalError::Handle; false follows if Handle returns.
 */
#include "shell/LumApplication.h"

#include "shell/LumFatalError.h"

LumApplication::LumApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LumApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        LumFatalError::Handle(receiver, LumFatalError::CurrentExceptionMessage());
    }
    return false;
}
