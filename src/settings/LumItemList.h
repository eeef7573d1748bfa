#pragma once
// The item lists of radio groups in the text tables: one comma-separated
// line, an item holding a blank (or a comma or a quote) written in double
// quotes, a quote inside such an item doubled:
//
//   Scroll,"Page Down",Wave
//
// The splitting is strict: an unquoted blank, an empty item or an
// unterminated quote makes the list invalid, so a translation cannot change
// the number of items of a radio group without the tests noticing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::optional<std::vector<std::u16string>> SplitItemList(std::u16string_view list);
