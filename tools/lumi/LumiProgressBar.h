#pragma once
// The companion's progress display: a bar on the terminal's error stream,
// redrawn only when the shown percentage changes, and nothing at all when
// the error stream is not a terminal (a pipe or a log file).
#include "books/LumProgressSink.h"

#include <cstdint>
#include <string>

class LumiProgressBar : public LumProgressSink {
public:
    // Draws only when `enabled`; see ForTerminal.
    explicit LumiProgressBar(bool enabled) : enabled_(enabled) {}
    // Enabled exactly when stderr is a terminal.
    static LumiProgressBar ForTerminal();

    void Show(int64_t maximum, std::string_view captionKey) override;
    void SetPosition(int64_t position) override;
    void Hide() override;

private:
    void Draw(int percent);

    bool enabled_;
    bool shown_ = false;
    int64_t maximum_ = 0;
    int percent_ = -1;
    std::string caption_;
};
