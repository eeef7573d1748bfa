#pragma once
// The number of preview lines the library shows per book. A stored value
// is taken within 0..24 (0 shows books without preview lines); the
// window's commands move it by one within 1..24.
#include <algorithm>

class LumVisibleLines {
public:
    static constexpr int kDefault = 10;
    static constexpr int kMin = 1;
    static constexpr int kMax = 24;

    explicit LumVisibleLines(int stored = kDefault) : count_(std::clamp(stored, 0, kMax)) {}

    // Both return whether the number changed (the window then recomputes
    // the preview height and runs the detection again).
    bool Increase()
    {
        if (count_ >= kMax)
            return false;
        ++count_;
        return true;
    }
    bool Decrease()
    {
        if (count_ <= kMin)
            return false;
        --count_;
        return true;
    }

    int Count() const { return count_; }

private:
    int count_;
};
