#pragma once
// Keeps the screen saver away while automatic scrolling runs, through the
// desktop's org.freedesktop.ScreenSaver service on the session bus.
// Without a session bus or without the service nothing happens and
// nothing is reported: the reader works the same, only the screen saver
// may start.
#include <cstdint>

class LumScreenSaver {
public:
    LumScreenSaver() = default;
    // Lifts an inhibition still in force: the screen saver is left as it
    // was found.
    ~LumScreenSaver();
    LumScreenSaver(const LumScreenSaver&) = delete;
    LumScreenSaver& operator=(const LumScreenSaver&) = delete;

    // Both are idempotent.
    void Inhibit();
    void UnInhibit();
    bool Inhibited() const { return inhibited_; }

private:
    uint32_t cookie_ = 0;
    bool inhibited_ = false;
};
