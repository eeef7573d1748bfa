#pragma once
// Author and title texts from books, packages and HTML titles lose the
// blanks and control characters at both ends (every code unit up to
// U+0020) before they are shown or compared.
#include <string>
#include <string_view>

[[nodiscard]] std::u16string Trimmed(std::u16string_view text);
