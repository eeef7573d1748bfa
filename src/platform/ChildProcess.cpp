/*
 * Runs a command with its standard output in a pipe, in a process group of its own, and hands the
 * output to a sink. Run spawns the child, then drains the pipe until end of output, the deadline
 * or the sink's refusal. It then waits for the exit within the same deadline. A child that is not
 * seen to end, or whose output was refused, is killed with its whole group and reaped.
 */
#include "platform/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPipeBlock = 64 * 1024;
constexpr std::chrono::milliseconds kExitPoll{10};

// The file actions and attributes of one spawn, released however it ends.
class SpawnSetup {
public:
    SpawnSetup()
    {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Output into the pipe, nothing in, no error text; the child leads a
    // process group of its own, so that killing the group reaches whatever
    // it started, and gets default signal handling and an empty mask
    // whatever the parent has.
    bool Prepare(int outputFd)
    {
        // The default set lists SIGPIPE, so the child gets that signal's default action even when
        // the parent ignores it.
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        // Each step runs only if the one before succeeded; false leaves the spawn unstarted.
        return ::posix_spawn_file_actions_adddup2(&actions_, outputFd, STDOUT_FILENO) == 0
            && ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0
            && ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0
            && ::posix_spawnattr_setpgroup(&attributes_, 0) == 0
            && ::posix_spawnattr_setsigmask(&attributes_, &none) == 0
            && ::posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0
            && ::posix_spawnattr_setflags(&attributes_,
                   POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped to 0 .. 2^30 so poll gets a non-negative int; 0 after the deadline makes it return
    // at once.
    return left <= 0 ? 0 : int(std::min<long long>(left, 1 << 30));
}

// A negative pid signals the group, whose id is the child's pid since the child leads it; the
// plain kill still reaches the child alone.
void KillGroup(pid_t child)
{
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
}

// Waits for the child to end, at most until the deadline. True when it
// ended; `status` is then its wait status.
bool WaitUntil(pid_t child, Clock::time_point deadline, int& status)
{
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return true;
        // Any other wait error, such as ECHILD, counts as ended.
        if (ended < 0 && errno != EINTR)
            return true;
        if (Clock::now() >= deadline)
            return false;
        ::usleep(useconds_t(std::chrono::duration_cast<std::chrono::microseconds>(kExitPoll).count()));
    }
}

void Reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

ChildProcess::Result Finished(int status)
{
    ChildProcess::Result result;
    if (WIFEXITED(status)) {
        result.outcome = ChildProcess::Outcome::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.outcome = ChildProcess::Outcome::Signalled;
    }
    return result;
}

// Reads the pipe until its end, the deadline or the sink's refusal.
ChildProcess::Outcome Drain(int readFd, Clock::time_point deadline, const ChildProcess::OutputSink& sink)
{
    std::vector<char> block(kPipeBlock);
    for (;;) {
        pollfd watch{readFd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return ChildProcess::Outcome::TimedOut;
        // A failed poll or read is treated as the end of output; the wait that follows decides the
        // result.
        if (ready < 0)
            return ChildProcess::Outcome::Exited;
        const ssize_t got = ::read(readFd, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        // End of file comes only once every holder of the write end has closed it, which can
        // include processes the child started.
        if (got <= 0)
            return ChildProcess::Outcome::Exited;
        // With no sink the output is still read and dropped, so the child never blocks on a full
        // pipe.
        if (sink && !sink(block.data(), size_t(got)))
            return ChildProcess::Outcome::Refused;
    }
}

}  // namespace

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit,
    const OutputSink& sink)
{
    Result result;
    if (arguments.empty())
        return result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    SpawnSetup setup;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    // The parent's copy of the write end is closed right after the spawn, whatever the result;
    // otherwise the pipe would never reach end of file and Drain would run to the deadline.
    const bool started = setup.Prepare(pipeFds[1])
        && ::posix_spawnp(&child, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ) == 0;
    ::close(pipeFds[1]);
    if (!started) {
        ::close(pipeFds[0]);
        return result;
    }
    const Clock::time_point deadline = Clock::now() + timeLimit;
    const Outcome drained = Drain(pipeFds[0], deadline, sink);
    ::close(pipeFds[0]);
    int status = 0;
    if (drained == Outcome::Exited && WaitUntil(child, deadline, status))
        return Finished(status);
    KillGroup(child);
    Reap(child);
    // Output that ended while the wait still ran out of time is reported as TimedOut.
    result.outcome = drained == Outcome::Refused ? Outcome::Refused : Outcome::TimedOut;
    return result;
}
