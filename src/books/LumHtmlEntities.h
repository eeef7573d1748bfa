#pragma once
// The named character references of HTML 4.01 (252 names).
#include <cstddef>
#include <string_view>

// Finds a reference name (without '&' and ';'). A name is matched exactly;
// a name that the table writes in small letters also matches when written
// entirely in capitals ("AMP"), unless another name differs from it only in
// case ("AUML" could be "auml" or "Auml" and matches neither).
bool LookupHtmlEntity(std::u16string_view name, char16_t& character);

// The size of the table, and its entries by index, for checks of the table.
size_t HtmlEntityCount();
std::u16string_view HtmlEntityName(size_t index);
