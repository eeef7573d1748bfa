#pragma once
// Raises the reading thread's scheduling priority while automatic
// scrolling runs, as far as the system allows an unprivileged process
// (RLIMIT_NICE), and puts it back afterwards. When the system allows no
// raise at all the reader carries on at normal priority.
class LumProcessPriority {
public:
    // How far a raise goes at most, in nice steps.
    static constexpr int kRaise = 10;

    // Remembers the priority found at start.
    LumProcessPriority();
    ~LumProcessPriority();
    LumProcessPriority(const LumProcessPriority&) = delete;
    LumProcessPriority& operator=(const LumProcessPriority&) = delete;

    // Returns whether the priority is now above the one found at start.
    bool RaiseHigh();
    void Normal();
    bool Raised() const { return raised_; }
    int StartNice() const { return startNice_; }

private:
    int startNice_ = 0;
    bool raised_ = false;
};
