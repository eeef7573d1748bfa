// Running a program without a shell: its output and exit code, arguments
// that reach it untouched, a program that cannot start, the time limit and
// a sink that refuses more output.
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each test goes through ChildProcess::Run, which takes an argument vector, a time limit and a
// sink that is called with each chunk of the child's output. RunCollecting wraps Run with a sink
// that appends every chunk to ChildRun::output and always returns true, so only the child's end or
// the limit stops the run. ChildRun keeps the Result, its outcome and exit code, beside the text
// collected. A sink that returns false is the only way a test stops a child early, which the last
// test relies on.
struct ChildRun {
    ChildProcess::Result result;
    std::string output;
};

// The 10 s default matters only if a child hangs; the time-limit test passes 300 ms instead.
ChildRun RunCollecting(const std::vector<std::string>& arguments, std::chrono::milliseconds limit = 10s)
{
    ChildRun run;
    run.result = ChildProcess::Run(arguments, limit, [&](const char* data, size_t length) {
        run.output.append(data, length);
        return true;
    });
    return run;
}

TEST(ChildProcess, HandsOverOutputAndExitCode)
{
    const ChildRun hello = RunCollecting({"printf", "%s", "hello world"});
    EXPECT_EQ(hello.result.outcome, ChildProcess::Outcome::Exited);
    EXPECT_EQ(hello.result.exitCode, 0);
    EXPECT_EQ(hello.output, "hello world");

    // A nonzero exit still counts as Exited and carries its code, and output written before the
    // exit is kept.
    const ChildRun failing = RunCollecting({"sh", "-c", "printf partial; exit 7"});
    EXPECT_EQ(failing.result.outcome, ChildProcess::Outcome::Exited);
    EXPECT_EQ(failing.result.exitCode, 7);
    EXPECT_EQ(failing.output, "partial");

    // More than a pipe holds at once arrives whole.
    const ChildRun large = RunCollecting({"head", "-c", "5000000", "/dev/zero"});
    EXPECT_EQ(large.result.exitCode, 0);
    EXPECT_EQ(large.output.size(), 5000000u);
}

TEST(ChildProcess, ArgumentsReachTheProgramUntouched)
{
    // Each argument reaches printf as one literal argument, so the output is every argument
    // followed by a bar, with no command substitution, word splitting, globbing or quote removal.
    const ChildRun run = RunCollecting({"printf", "%s|", "$(touch x)", "a b", ";", "*", "'\""});
    EXPECT_EQ(run.output, "$(touch x)|a b|;|*|'\"|");
}

TEST(ChildProcess, AProgramThatCannotStart)
{
    // A missing path, a name not found on the search path and an existing file that cannot be run
    // all give NotStarted and no output.
    for (const char* program : {"/nonexistent/program", "lumi-no-such-program", "/etc/hostname"}) {
        const ChildRun run = RunCollecting({program});
        EXPECT_EQ(run.result.outcome, ChildProcess::Outcome::NotStarted) << program;
        EXPECT_TRUE(run.output.empty());
    }
    EXPECT_EQ(RunCollecting({}).result.outcome, ChildProcess::Outcome::NotStarted);
}

TEST(ChildProcess, IsKilledAtTheTimeLimit)
{
    struct Case {
        std::vector<std::string> arguments;
    };
    // Silent, and silent after closing its output while a child it started
    // keeps running.
    const std::vector<Case> cases = {{{"sleep", "30"}}, {{"sh", "-c", "exec >&-; sleep 30"}},
        {{"sh", "-c", "sleep 30 & wait"}}};
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const ChildRun run = RunCollecting(c.arguments, 300ms);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.result.outcome, ChildProcess::Outcome::TimedOut) << c.arguments.back();
        // Far below the 30 s sleep, so the kill at the limit is what ended the wait, even where a
        // grandchild holds the output pipe open.
        EXPECT_LT(took, 10s);
    }
}

TEST(ChildProcess, ASinkThatRefusesStopsTheChild)
{
    size_t received = 0;
    const auto result = ChildProcess::Run({"yes"}, 10s, [&](const char*, size_t length) {
        received += length;
        // The sink refuses once the count reaches 1000000 bytes; the last accepted chunk can carry
        // it past that, hence the check with greater-or-equal.
        return received < 1000000;
    });
    EXPECT_EQ(result.outcome, ChildProcess::Outcome::Refused);
    EXPECT_GE(received, 1000000u);
}

}  // namespace
