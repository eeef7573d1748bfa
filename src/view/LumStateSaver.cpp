/*
 * Decides when the open book's reading state is written, by comparing the snapshot from Current
 * with the one last saved. BookOpened takes that snapshot as the baseline; Poll, once per loop
 * pass, saves when the interval in clock counts has passed or scrolling has just stopped;
 * BeforeModal saves at once. SaveIfChanged calls the reading view's SaveBookState and moves the
 * baseline only after a write succeeds.
 */
#include "view/LumStateSaver.h"

#include "adapters/LumClock.h"
#include "layout/LumRenderParag.h"
#include "settings/LumOptions.h"
#include "storage/IoFailure.h"
#include "view/LumReadingView.h"

#include <cstdio>
#include <tuple>

LumStateSaver::LumStateSaver(LumReadingView& reading) : reading_(reading) {}

std::optional<LumSavedState> LumStateSaver::Current()
{
    const LumRenderParag& view = reading_.View();
    if (!view.Book().IsOpen())
        return std::nullopt;
    LumSavedState state;
    state.book = view.Book().Path();
    std::tie(state.position, state.positionY) = view.StoredReadingPosition();
    LumOptions& options = reading_.Options();
    state.formatting = int32_t(options.Formatting());
    state.proportional = options.Proportional();
    for (const auto& bookmark : view.Book().Bookmarks().Items())
        state.bookmarks.emplace_back(bookmark.offset, bookmark.name);
    return state;
}

void LumStateSaver::BookOpened()
{
    saved_ = Current();
    lastCheck_ = reading_.Clock().Now();
    failureReported_ = false;
}

void LumStateSaver::Poll()
{
    const bool scrolling = reading_.AutoScrollOn();
    // True only on the one pass where scrolling turns from on to off.
    const bool stopped = wasScrolling_ && !scrolling;
    wasScrolling_ = scrolling;
    const int64_t now = reading_.Clock().Now();
    // With a frequency of 1,000,000 counts per second, the interval is 60,000,000 counts.
    const int64_t interval = reading_.Clock().Frequency() * kIntervalSeconds;
    if (!stopped && now - lastCheck_ < interval)
        return;
    lastCheck_ = now;
    SaveIfChanged();
}

void LumStateSaver::BeforeModal()
{
    SaveIfChanged();
}

bool LumStateSaver::SaveIfChanged()
{
    std::optional<LumSavedState> state = Current();
    // With no book there is nothing to write, and that counts as success.
    if (!state || state == saved_)
        return true;
    try {
        reading_.SaveBookState();
    } catch (const IoFailure& failure) {
        // The reader goes on; the state is tried again at the next
        // occasion and at the close, which reports a failure in a window.
        if (!failureReported_)
            std::fprintf(stderr, "lumiscriptorium: the reading state could not be saved: %s\n", failure.what());
        failureReported_ = true;
        return false;
    }
    // The baseline moves only after a successful write, so a failed state keeps differing and is
    // tried again.
    saved_ = std::move(state);
    failureReported_ = false;
    ++saves_;
    return true;
}
