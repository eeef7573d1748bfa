#pragma once
// Runs a program as a child process with an argument vector, never through
// a shell, so nothing in an argument (a file name from a stranger) can
// change what runs. Its standard output is handed to a sink as it comes;
// standard input and standard error are /dev/null. A child still running
// when its time limit passes is killed, together with any process it
// started.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class ChildProcess {
public:
    enum class Outcome {
        Exited,      // ended by itself; see exitCode
        NotStarted,  // the program could not be started (not found, not executable)
        TimedOut,    // killed at the time limit
        Refused,     // killed because the sink refused more output
        Signalled,   // ended by a signal it did not expect
    };
    struct Result {
        Outcome outcome = Outcome::NotStarted;
        int exitCode = -1;
    };
    // Receives the output in pieces; false stops the child.
    using OutputSink = std::function<bool(const char* data, size_t length)>;

    // arguments[0] is the program: a path, or a name looked up in PATH.
    static Result Run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit,
        const OutputSink& sink);
};
