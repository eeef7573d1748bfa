#include "adapters/LumProcessPriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>

namespace {

// The nice value of the calling thread; on Linux the priority calls act
// on the thread that makes them, which is the reading thread here.
int CurrentNice()
{
    errno = 0;
    const int n = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? n : 0;
}

// The lowest nice value an unprivileged process may set: 20 - RLIMIT_NICE.
int LowestAllowedNice()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -20;
    return 20 - int(std::min<rlim_t>(limit.rlim_cur, 40));
}

}  // namespace

LumProcessPriority::LumProcessPriority() : startNice_(CurrentNice()) {}

LumProcessPriority::~LumProcessPriority()
{
    Normal();
}

bool LumProcessPriority::RaiseHigh()
{
    if (raised_)
        return true;
    int target = startNice_ - kRaise;
    if (setpriority(PRIO_PROCESS, 0, target) != 0) {
        target = std::max(target, LowestAllowedNice());
        if (target >= startNice_ || setpriority(PRIO_PROCESS, 0, target) != 0)
            return false;
    }
    raised_ = true;
    return true;
}

void LumProcessPriority::Normal()
{
    if (!raised_)
        return;
    raised_ = false;
    setpriority(PRIO_PROCESS, 0, startNice_);
}
