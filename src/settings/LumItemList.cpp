/*
 * Splits a list in one scan: each item is read either as a quoted run by ReadQuoted or up to the
 * next break character, and must then be followed by a comma or the end.
 */
#include "settings/LumItemList.h"

namespace {

bool IsBreak(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u',' || c == u'"';
}

// Reads a quoted item starting at the opening quote; leaves `pos` after the
// closing quote.
bool ReadQuoted(std::u16string_view list, std::size_t& pos, std::u16string& item)
{
    ++pos;
    while (pos < list.size()) {
        const char16_t c = list[pos++];
        if (c != u'"') {
            item.push_back(c);
            continue;
        }
        // A doubled quote stands for one quote and the item goes on, so "a""b" yields a"b.
        if (pos < list.size() && list[pos] == u'"') {
            item.push_back(u'"');
            ++pos;
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::u16string>> SplitItemList(std::u16string_view list)
{
    std::vector<std::u16string> items;
    std::size_t pos = 0;
    while (true) {
        std::u16string item;
        if (pos < list.size() && list[pos] == u'"') {
            if (!ReadQuoted(list, pos, item))
                return std::nullopt;
        } else {
            while (pos < list.size() && !IsBreak(list[pos]))
                item.push_back(list[pos++]);
        }
        // Catches an empty list, a leading or trailing comma and an empty quoted item; for "a,"
        // the loop returns here after the comma.
        if (item.empty())
            return std::nullopt;
        items.push_back(std::move(item));
        if (pos == list.size())
            return items;
        // Anything else after an item fails, such as the unquoted blank in Page Down, which stops
        // the item at the blank.
        if (list[pos] != u',')
            return std::nullopt;
        ++pos;
    }
}
