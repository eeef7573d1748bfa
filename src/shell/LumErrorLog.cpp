/*
 * Formats and appends Error.log entries: Line builds the stamped text, Append stamps it with the
 * current local time and writes it with POSIX calls, and Write aims Append at ErrorLogPath().
 */
#include "shell/LumErrorLog.h"

#include "platform/DataFolder.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace LumErrorLog {

std::string Line(int hour, int minute, int second, std::u16string_view text)
{
    char stamp[16];
    // Two-digit fields and a trailing space, e.g. "09:05:03 ", need nine characters plus the
    // terminator, well inside the sixteen bytes.
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d ", hour, minute, second);
    return stamp + ToUtf8(text) + "\r\n";
}

bool Append(const std::u16string& path, std::u16string_view text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the reentrant form, so no shared static tm is touched while another thread
    // may be failing.
    if (localtime_r(&now, &local) == nullptr)
        return false;
    const std::string line = Line(local.tm_hour, local.tm_min, local.tm_sec, text);
    // A plain append: this runs while the program is failing, so it relies
    // on nothing but the system calls.
    const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // A failed or zero-length write ends the loop; the short count then makes Append return
        // false.
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    return done == line.size();
}

bool Write(std::u16string_view text)
{
    return Append(ErrorLogPath(), text);
}

}  // namespace LumErrorLog
