#pragma once
// The order in which names are shown to people: the collation of the
// user's locale at a strength that ignores letter case (ICU's secondary
// strength), so "apple", "Banana" and "cherry" sort as a reader expects.
// The collator is set up once for the process.
#include <optional>
#include <string_view>

// Negative, zero or positive as a sorts before, with or after b; nothing
// when ICU cannot provide a collator or fails to compare, so that the
// caller can fall back on an order of its own.
[[nodiscard]] std::optional<int> CaseBlindCollation(std::u16string_view a, std::u16string_view b);
