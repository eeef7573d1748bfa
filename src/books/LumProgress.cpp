/*
 * Forwards one operation's progress to an optional sink: it shows the bar on construction, moves
 * it in between and hides it on destruction.
 */
#include "books/LumProgress.h"

LumProgress::LumProgress(LumProgressSink* sink, int64_t maximum, std::string_view captionKey)
    : sink_(sink), maximum_(maximum)
{
    if (sink_)
        sink_->Show(maximum, captionKey);
}

LumProgress::~LumProgress()
{
    if (sink_)
        sink_->Hide();
}

void LumProgress::SetPosition(int64_t position)
{
    if (sink_)
        sink_->SetPosition(position);
}
