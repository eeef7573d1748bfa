#include "platform/ArchiveLocaleScope.h"

#include <array>

namespace {

// The first UTF-8 locale the system offers, made once and kept for the
// life of the process; null when there is none (names flagged as UTF-8 then
// come back empty, as they would without this scope).
locale_t Utf8Locale()
{
    static const locale_t locale = [] {
        constexpr std::array kNames = {"C.UTF-8", "C.utf8", "en_US.UTF-8"};
        for (const char* name : kNames) {
            if (const locale_t made = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return made;
        }
        return static_cast<locale_t>(nullptr);
    }();
    return locale;
}

}  // namespace

ArchiveLocaleScope::ArchiveLocaleScope()
{
    if (const locale_t utf8 = Utf8Locale())
        previous_ = ::uselocale(utf8);
}

ArchiveLocaleScope::~ArchiveLocaleScope()
{
    if (previous_ != nullptr)
        ::uselocale(previous_);
}
