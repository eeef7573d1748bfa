#pragma once
// Runs an action when the scope it guards ends, by return or by exception:
// closing an archive, removing a temporary file, clearing a flag. The
// action must not throw.
#include <utility>

template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Action action_;
};
