#include "platform/FileNameLimit.h"

#include "platform/PlatformFile.h"

#include <unistd.h>

namespace {

// The limit of every common Linux file system.
constexpr size_t kDefaultNameMax = 255;

} // namespace

size_t MaxFileNameBytes(const std::u16string& folder)
{
    const std::string native = NativePath(folder);
    if (native.empty())
        return kDefaultNameMax;
    const long limit = ::pathconf(native.c_str(), _PC_NAME_MAX);
    return limit > 0 ? size_t(limit) : kDefaultNameMax;
}
