/*
 * Works out the program's data folder and the fixed paths inside it. DataFolder tries the process
 * override, then $LUMISCRIPTORIUM_HOME, then $XDG_DATA_HOME, then $HOME, on every call without
 * caching, so a change to the override takes effect on the next call. The sub-path functions
 * append their names directly, relying on DataFolder's trailing slash.
 */
#include "platform/DataFolder.h"

#include "platform/Utf.h"

#include <cstdlib>

// Holds the override for the process; an empty string means none.
static std::u16string& Override()
{
    static std::u16string path;
    return path;
}

static std::u16string WithSlash(std::u16string path)
{
    if (path.empty() || path.back() != u'/')
        path.push_back(u'/');
    return path;
}

static std::u16string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    if (value == nullptr || *value == '\0')
        return {};
    return FromUtf8(value);
}

std::u16string DataFolder()
{
    if (!Override().empty())
        return WithSlash(Override());
    std::u16string home = FromEnvironment("LUMISCRIPTORIUM_HOME");
    if (!home.empty())
        return WithSlash(home);
    std::u16string xdg = FromEnvironment("XDG_DATA_HOME");
    if (!xdg.empty())
        return WithSlash(xdg) + u"lumiscriptorium/";
    std::u16string user = FromEnvironment("HOME");
    // With HOME unset or empty, the folder becomes /tmp/.local/share/lumiscriptorium/.
    if (user.empty())
        user = u"/tmp";
    return WithSlash(user) + u".local/share/lumiscriptorium/";
}

void SetDataFolderOverride(const std::u16string& path)
{
    Override() = path;
}

std::u16string BooksFolder()
{
    return DataFolder() + u"Books/";
}

std::u16string TmpFolder()
{
    return DataFolder() + u"Tmp/";
}

std::u16string ConfigurationPath()
{
    return DataFolder() + u"Global.cfg";
}

std::u16string ErrorLogPath()
{
    return DataFolder() + u"Error.log";
}
