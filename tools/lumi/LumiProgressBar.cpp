/*
 * Draws the progress sink on stderr. Show records the maximum and caption and draws 0%,
 * SetPosition turns a position into a whole percentage and redraws only when it changes, and Hide
 * clears the line. percent_ is kept even when drawing is disabled.
 */
#include "LumiProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 40;

// The English interface texts of the progress captions.
std::string CaptionText(std::string_view key)
{
    if (key == "TextConvert")
        return "Converting file ...";
    if (key == "Loading")
        return "Loading ...";
    if (key == "Saving")
        return "Saving ...";
    if (key == "FindText")
        return "Search";
    // Keys without an English text are shown as given.
    return std::string(key);
}

} // namespace

LumiProgressBar LumiProgressBar::ForTerminal()
{
    return LumiProgressBar(::isatty(STDERR_FILENO) == 1);
}

void LumiProgressBar::Show(int64_t maximum, std::string_view captionKey)
{
    maximum_ = maximum;
    caption_ = CaptionText(captionKey);
    percent_ = -1;
    shown_ = true;
    Draw(0);
}

void LumiProgressBar::SetPosition(int64_t position)
{
    if (!shown_)
        return;
    int percent = 100;
    // With maximum 2000, position 500 gives 25%; a maximum of zero or less, or a position at or
    // past it, gives 100%.
    if (maximum_ > 0 && position < maximum_)
        percent = position <= 0 ? 0 : int(position * 100 / maximum_);
    if (percent != percent_)
        Draw(percent);
}

void LumiProgressBar::Hide()
{
    if (shown_ && enabled_) {
        // Clears the bar's line so the next output starts clean.
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    shown_ = false;
}

void LumiProgressBar::Draw(int percent)
{
    percent_ = percent;
    if (!enabled_)
        return;
    // At 25%, 10 of the 40 cells are filled.
    const int filled = percent * kBarWidth / 100;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(kBarWidth - filled), ' ');
    // The carriage return and the missing newline make each draw overwrite the last one on the
    // same line.
    std::fprintf(stderr, "\r%s [%s] %3d%%", caption_.c_str(), bar.c_str(), percent);
    std::fflush(stderr);
}
