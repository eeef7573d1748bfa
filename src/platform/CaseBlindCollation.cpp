#include "platform/CaseBlindCollation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<icu::Collator> MakeCollator()
{
    // The C and POSIX locales map to a collation that puts every capital
    // letter before every small one, which no case-blind comparison can
    // undo; the root collation stands in for them.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0)
        locale = icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

const icu::Collator* Collator()
{
    static const std::unique_ptr<icu::Collator> collator = MakeCollator();
    return collator.get();
}

} // namespace

std::optional<int> CaseBlindCollation(std::u16string_view a, std::u16string_view b)
{
    const icu::Collator* collator = Collator();
    if (collator == nullptr)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compare(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return int(result);
}
