#pragma once
// A debugging aid for pictures of the running program (documentation and
// review under a virtual display). Without LUM_SCREENSHOT in the
// environment it does nothing. With it, some time after start-up it
// applies the settings asked for, waits for them to show, saves a
// screenshot to the named PNG file and closes the main window the normal
// way (so the book state and configuration are saved as on any close).
//
//   LUM_SCREENSHOT=out.png          where to save (required)
//   LUM_SCREENSHOT_DELAY_MS=3000    time after start-up before the settings
//   LUM_SCREENSHOT_BOOK=name.book   open this book of the Books folder first
//   LUM_SCREENSHOT_PROFILE=N        apply profile number N first
//   LUM_SCREENSHOT_TELEPROMPTER=1   turn "Teleprompter" on
//   LUM_SCREENSHOT_AUTOSCROLL=1     start auto scroll
//   LUM_SCREENSHOT_OPTIONS=1        open the options panel
//   LUM_SCREENSHOT_FULLSCREEN=1     switch to full screen
//   LUM_SCREENSHOT_PAGEDOWNS=N      page down N times
#include <QObject>
#include <QString>

class TAA_Main;

class LumScreenshotHook : public QObject {
    Q_OBJECT
public:
    explicit LumScreenshotHook(TAA_Main& main);
    bool Active() const { return !path_.isEmpty(); }

private:
    void ApplySettings();
    void TakeShot();

    TAA_Main& main_;
    QString path_;
};
