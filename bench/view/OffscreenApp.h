#pragma once
// The one QApplication of a window benchmark, on the offscreen platform
// unless the environment names another (a real display to compare with).
#include <QApplication>

inline QApplication& OffscreenApp()
{
    static int argc = 1;
    static char name[] = "window_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
