#pragma once
// How the library compares texts. "Equal" ignores letter case (simple case
// folding, code point by code point, so a text keeps its length and a
// prefix of a text folds to a prefix of the folded text); "exact" compares
// code unit by code unit and needs no help. Order follows the user's
// locale, ignoring letter case, as names are sorted for people.
#include <string>
#include <string_view>

class LumTextCompare {
public:
    static bool Equal(std::u16string_view a, std::u16string_view b);
    // Whether `text` begins with `prefix`, ignoring letter case.
    static bool StartsWith(std::u16string_view text, std::u16string_view prefix);
    // The folded form: two texts are Equal exactly when their folded forms
    // are the same.
    static std::u16string Fold(std::u16string_view text);
    // Negative, zero or positive as a orders before, with or after b in
    // the locale's collation at a strength that ignores letter case.
    static int Order(std::u16string_view a, std::u16string_view b);
};
