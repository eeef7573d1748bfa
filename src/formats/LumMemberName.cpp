/*
 * Checks member names before they become files: SafeBareName filters the bare name, and PathTaken
 * probes the file system at the target.
 */
#include "formats/LumMemberName.h"

#include "platform/PlatformFile.h"
#include "storage/WidePath.h"

#include <sys/stat.h>

std::u16string LumMemberName::SafeBareName(const std::u16string& memberName)
{
    const std::u16string bare = WideExtractFileName(memberName);
    if (bare.empty() || bare == u"." || bare == u"..")
        return {};
    for (char16_t c : bare) {
        if (c < 0x20 || c == 0x7F)
            return {};
    }
    return bare;
}

bool LumMemberName::PathTaken(const std::u16string& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    // lstat does not follow a link, so a dangling link still counts as taken; an empty native path
    // counts as free.
    return !native.empty() && ::lstat(native.c_str(), &st) == 0;
}
