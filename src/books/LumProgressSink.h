#pragma once
// What shows the progress of a long operation: the progress window of the
// desktop program, or a bar on the companion's terminal. Operations never
// talk to it directly; they hold a LumProgress for as long as they run.
#include <cstdint>
#include <string_view>

class LumProgressSink {
public:
    virtual ~LumProgressSink() = default;
    // Starts a bar at position 0 with the given maximum. The caption is the
    // key of an interface text ("TextConvert", ...); the sink looks it up.
    virtual void Show(int64_t maximum, std::string_view captionKey) = 0;
    // Moves the bar; positions beyond the maximum show a full bar.
    virtual void SetPosition(int64_t position) = 0;
    virtual void Hide() = 0;
};
