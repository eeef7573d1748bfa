#include "shell/LumSignalWatch.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 while no watch is installed. The handler sees only
// these and the flags below.
int pipeRead = -1;
int pipeWrite = -1;
// Set per signal once it arrived and is not yet handled.
volatile sig_atomic_t pending[NSIG] = {};
struct sigaction previous[kSignals.size()];

void OnSignal(int signal)
{
    const int savedErrno = errno;
    if (pending[signal] != 0) {
        // Asked twice: the default action, at once.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    pending[signal] = 1;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; nothing is lost by dropping this.
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

bool MakePipe()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    pipeRead = ends[0];
    pipeWrite = ends[1];
    return true;
}

void ClosePipe()
{
    if (pipeRead >= 0)
        ::close(pipeRead);
    if (pipeWrite >= 0)
        ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

}  // namespace

LumSignalWatch::LumSignalWatch(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent),
      onSignal_(std::move(onSignal))
{
    if (pipeRead >= 0 || !MakePipe())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeRead, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadSignals(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the program handles the signal in
    // its own time, on the main thread.
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        pending[kSignals[i]] = 0;
        installed_ = ::sigaction(kSignals[i], &action, &previous[i]) == 0 && installed_;
    }
}

LumSignalWatch::~LumSignalWatch()
{
    if (!notifier_)
        return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    notifier_.reset();
    ClosePipe();
}

void LumSignalWatch::ReadSignals()
{
    unsigned char bytes[16];
    ssize_t count;
    while ((count = ::read(pipeRead, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (onSignal_)
                onSignal_(bytes[i]);
        }
    }
}
