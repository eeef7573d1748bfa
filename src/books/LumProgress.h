#pragma once
// Shows progress for the lifetime of one operation: constructing it shows
// the sink's bar, destroying it hides the bar, so an operation that leaves
// early (an error, a stop request) never leaves a bar behind. A null sink
// makes every call a no-op.
#include "books/LumProgressSink.h"

#include <cstdint>
#include <string_view>

// Caption keys of the operations that show progress.
inline constexpr std::string_view kCaptionTextConvert = "TextConvert";

class LumProgress {
public:
    LumProgress(LumProgressSink* sink, int64_t maximum, std::string_view captionKey);
    ~LumProgress();
    LumProgress(const LumProgress&) = delete;
    LumProgress& operator=(const LumProgress&) = delete;

    void SetPosition(int64_t position);
    int64_t Maximum() const { return maximum_; }

private:
    LumProgressSink* sink_;
    int64_t maximum_;
};
