/*
 * Builds, once per process, the list of Windows code pages that the installed ICU data can
 * actually convert, kept sorted by number so Find can binary-search it. The constructor first
 * walks the fixed table and names each page by its explicit converter or by "windows-<number>". It
 * then adds every other "windows-N" alias ICU reports in the offered range, using ICU's converter
 * name as the description. In both passes ProbeConverter decides whether an entry is kept and
 * supplies its longest byte sequence. A set of seen numbers keeps the second pass from repeating
 * the first, and a final sort restores ascending order.
 */
#include "platform/CodePageCatalog.h"

#include "platform/Utf.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>

namespace {

struct KnownCodePage {
    int number;
    // ICU name to open; nullptr means ICU's own alias "windows-<number>".
    const char* converter;
    // Joined with the number by DisplayName into the text the code page list shows.
    const char* description;
};

// Descriptions in the style the Windows code page list uses. Where ICU has
// no "windows-N" alias, the converter that holds the same table is named.
// Mac Japanese, Chinese and Korean have no ICU table of their own; the
// Shift-JIS, Big5, EUC-KR and EUC-CN tables they extend stand in for them.
constexpr KnownCodePage kKnownCodePages[] = {
    {37, "ibm-37", "IBM EBCDIC - U.S./Canada"},
    {437, nullptr, "OEM - United States"},
    {500, "ibm-500", "IBM EBCDIC - International"},
    {708, "ASMO-708", "Arabic - ASMO 708"},
    {720, nullptr, "Arabic - Transparent ASMO"},
    {737, nullptr, "OEM - Greek 437G"},
    {775, nullptr, "OEM - Baltic"},
    {850, nullptr, "OEM - Multilingual Latin I"},
    {852, nullptr, "OEM - Latin II"},
    {855, nullptr, "OEM - Cyrillic"},
    {857, nullptr, "OEM - Turkish"},
    {858, nullptr, "OEM - Multilingual Latin I + Euro"},
    {860, "ibm-860", "OEM - Portuguese"},
    {861, nullptr, "OEM - Icelandic"},
    {862, nullptr, "OEM - Hebrew"},
    {863, "ibm-863", "OEM - Canadian French"},
    {864, "ibm-864", "OEM - Arabic"},
    {865, "ibm-865", "OEM - Nordic"},
    {866, nullptr, "OEM - Russian"},
    {869, nullptr, "OEM - Modern Greek"},
    {870, "ibm-870", "IBM EBCDIC - Multilingual/ROECE (Latin-2)"},
    {874, nullptr, "ANSI/OEM - Thai"},
    {875, "ibm-875", "IBM EBCDIC - Modern Greek"},
    {932, nullptr, "ANSI/OEM - Japanese Shift-JIS"},
    {936, nullptr, "ANSI/OEM - Simplified Chinese GBK"},
    {949, nullptr, "ANSI/OEM - Korean (Unified Hangul Code)"},
    {950, nullptr, "ANSI/OEM - Traditional Chinese Big5"},
    {1026, "ibm-1026", "IBM EBCDIC - Turkish (Latin-5)"},
    {1047, "ibm-1047", "IBM EBCDIC - Latin-1/Open System"},
    {1140, "ibm-1140", "IBM EBCDIC - U.S./Canada (37 + Euro)"},
    {1141, "ibm-1141", "IBM EBCDIC - Germany (20273 + Euro)"},
    {1142, "ibm-1142", "IBM EBCDIC - Denmark/Norway (20277 + Euro)"},
    {1143, "ibm-1143", "IBM EBCDIC - Finland/Sweden (20278 + Euro)"},
    {1144, "ibm-1144", "IBM EBCDIC - Italy (20280 + Euro)"},
    {1145, "ibm-1145", "IBM EBCDIC - Latin America/Spain (20284 + Euro)"},
    {1146, "ibm-1146", "IBM EBCDIC - United Kingdom (20285 + Euro)"},
    {1147, "ibm-1147", "IBM EBCDIC - France (20297 + Euro)"},
    {1148, "ibm-1148", "IBM EBCDIC - International (500 + Euro)"},
    {1149, "ibm-1149", "IBM EBCDIC - Icelandic (20871 + Euro)"},
    {1250, nullptr, "ANSI - Central Europe"},
    {1251, nullptr, "ANSI - Cyrillic"},
    {1252, nullptr, "ANSI - Latin I"},
    {1253, nullptr, "ANSI - Greek"},
    {1254, nullptr, "ANSI - Turkish"},
    {1255, nullptr, "ANSI - Hebrew"},
    {1256, nullptr, "ANSI - Arabic"},
    {1257, nullptr, "ANSI - Baltic"},
    {1258, nullptr, "ANSI/OEM - Viet Nam"},
    {1361, nullptr, "Korean - Johab"},
    {10000, nullptr, "MAC - Roman"},
    {10001, "ibm-943_P15A-2003", "MAC - Japanese"},
    {10002, "windows-950-2000", "MAC - Traditional Chinese Big5"},
    {10003, "EUC-KR", "MAC - Korean"},
    {10006, nullptr, "MAC - Greek I"},
    {10007, nullptr, "MAC - Cyrillic"},
    {10008, "EUC-CN", "MAC - Simplified Chinese GB 2312"},
    {10029, nullptr, "MAC - Latin II"},
    {10081, nullptr, "MAC - Turkish"},
    {20127, nullptr, "US-ASCII"},
    {20273, "ibm-273", "IBM EBCDIC - Germany"},
    {20277, "ibm-277", "IBM EBCDIC - Denmark/Norway"},
    {20278, "ibm-278", "IBM EBCDIC - Finland/Sweden"},
    {20280, "ibm-280", "IBM EBCDIC - Italy"},
    {20284, "ibm-284", "IBM EBCDIC - Latin America/Spain"},
    {20285, "ibm-285", "IBM EBCDIC - United Kingdom"},
    {20290, "ibm-290", "IBM EBCDIC - Japanese Katakana Extended"},
    {20297, "ibm-297", "IBM EBCDIC - France"},
    {20420, "ibm-420", "IBM EBCDIC - Arabic"},
    {20424, "ibm-424", "IBM EBCDIC - Hebrew"},
    {20838, "ibm-838", "IBM EBCDIC - Thai"},
    {20866, nullptr, "Russian - KOI8-R"},
    {20871, "ibm-871", "IBM EBCDIC - Icelandic"},
    {20932, "EUC-JP", "JIS X 0208-1990 & 0212-1990"},
    {20936, "EUC-CN", "Simplified Chinese GB2312"},
    {21025, "ibm-1025", "IBM EBCDIC - Cyrillic (Serbian, Bulgarian)"},
    {21866, nullptr, "Ukrainian - KOI8-U"},
    {28591, "ISO-8859-1", "ISO 8859-1 Latin I"},
    {28592, nullptr, "ISO 8859-2 Central Europe"},
    {28593, nullptr, "ISO 8859-3 Latin 3"},
    {28594, nullptr, "ISO 8859-4 Baltic"},
    {28595, nullptr, "ISO 8859-5 Cyrillic"},
    {28596, nullptr, "ISO 8859-6 Arabic"},
    {28597, nullptr, "ISO 8859-7 Greek"},
    {28598, nullptr, "ISO 8859-8 Hebrew"},
    {28599, nullptr, "ISO 8859-9 Latin 5"},
    {28600, "ISO-8859-10", "ISO 8859-10 Latin 6"},
    {28601, "ISO-8859-11", "ISO 8859-11 Thai"},
    {28603, nullptr, "ISO 8859-13 Estonian"},
    {28604, "ISO-8859-14", "ISO 8859-14 Latin 8"},
    {28605, nullptr, "ISO 8859-15 Latin 9"},
    {50220, "ISO-2022-JP", "ISO-2022 Japanese with no halfwidth Katakana"},
    {50221, "ISO-2022-JP-1", "ISO-2022 Japanese with halfwidth Katakana"},
    {50225, "ISO-2022-KR", "ISO-2022 Korean"},
    {50227, "ISO-2022-CN", "ISO-2022 Simplified Chinese"},
    {51932, "EUC-JP", "EUC - Japanese"},
    {51936, "EUC-CN", "EUC - Simplified Chinese"},
    {51949, nullptr, "EUC - Korean"},
    {52936, "HZ", "HZ-GB2312 Simplified Chinese"},
    {54936, nullptr, "GB18030 Simplified Chinese"},
    {57002, nullptr, "ISCII - Devanagari"},
    {57003, nullptr, "ISCII - Bengali"},
    {57004, nullptr, "ISCII - Tamil"},
    {57005, nullptr, "ISCII - Telugu"},
    {57006, nullptr, "ISCII - Assamese"},
    {57007, nullptr, "ISCII - Oriya"},
    {57008, nullptr, "ISCII - Kannada"},
    {57009, nullptr, "ISCII - Malayalam"},
    {57010, nullptr, "ISCII - Gujarati"},
    {57011, nullptr, "ISCII - Punjabi (Gurmukhi)"},
    {65000, nullptr, "UTF-7"},
    {65001, nullptr, "UTF-8"},
};

// Bounds and exclusions that IsOffered applies to numbers found through ICU aliases; the fixed
// table is not filtered by them.
constexpr int kLowestNumber = 16;
constexpr int kHighestNumber = 65535;
constexpr int kUtf16LittleEndian = 1200;
constexpr int kUtf16BigEndian = 1201;
constexpr std::string_view kWindowsPrefix = "windows-";

// Lets unique_ptr close the probed converter on every return path of ProbeConverter.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Opens the converter to see that its data is really installed (an alias
// can exist without its table) and reads the longest character. ICU counts
// bytes per UTF-16 unit, which for UTF-8 is 3; a UTF-8 character takes 4.
bool ProbeConverter(const std::string& name, int& maxBytes)
{
    // ICU calls do nothing when handed a status that already holds a failure, so it must start at
    // U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    // A warning status is not a failure, so a converter opened with a warning still counts as
    // installed.
    if (U_FAILURE(status) || converter == nullptr)
        return false;
    // ICU reports 3 for UTF-8, which this replaces with 4; other converters keep ICU's figure.
    maxBytes = ucnv_getType(converter.get()) == UCNV_UTF8 ? 4 : ucnv_getMaxCharSize(converter.get());
    return true;
}

std::u16string DisplayName(int number, std::string_view description)
{
    // For example 1251 with "ANSI - Cyrillic" gives u"1251 (ANSI - Cyrillic)".
    return FromUtf8(std::to_string(number) + " (" + std::string(description) + ")");
}

// The number N of an alias "windows-N", or 0.
int WindowsAliasNumber(std::string_view alias)
{
    // The alias needs at least one character after the prefix, so "windows-" alone gives 0; the
    // prefix comparison is case-sensitive.
    if (alias.size() <= kWindowsPrefix.size() || alias.substr(0, kWindowsPrefix.size()) != kWindowsPrefix)
        return 0;
    const std::string_view digits = alias.substr(kWindowsPrefix.size());
    int number = 0;
    // The whole remainder must parse. "windows-1252" gives 1252, but "windows-1252-2000" stops at
    // the second '-' and gives 0, and a number too big for int fails with out_of_range and gives
    // 0.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return 0;
    return number;
}

// Every "windows-N" alias ICU knows, with the converter it names.
std::vector<std::pair<int, std::string>> WindowsAliases()
{
    // One number can appear more than once when several converters carry its alias; the
    // constructor keeps the first in ICU's order.
    std::vector<std::pair<int, std::string>> found;
    const int32_t converterCount = ucnv_countAvailable();
    for (int32_t i = 0; i < converterCount; ++i) {
        const char* name = ucnv_getAvailableName(i);
        UErrorCode status = U_ZERO_ERROR;
        const uint16_t aliasCount = ucnv_countAliases(name, &status);
        // The status is shared across the loop, so the first failing ucnv_getAlias ends the alias
        // walk for that converter.
        for (uint16_t k = 0; U_SUCCESS(status) && k < aliasCount; ++k) {
            const char* alias = ucnv_getAlias(name, k, &status);
            if (U_SUCCESS(status) && alias != nullptr) {
                const int number = WindowsAliasNumber(alias);
                if (number != 0)
                    found.emplace_back(number, name);
            }
        }
    }
    return found;
}

// Accepts 16 through 65535 except 1200 and 1201.
bool IsOffered(int number)
{
    return number >= kLowestNumber && number <= kHighestNumber && number != kUtf16LittleEndian
        && number != kUtf16BigEndian;
}

} // namespace

// A function-local static is initialized exactly once, thread-safely, on the first call, so the
// whole ICU scan runs then.
const CodePageCatalog& CodePageCatalog::Instance()
{
    static const CodePageCatalog catalog;
    return catalog;
}

CodePageCatalog::CodePageCatalog()
{
    // Every table number goes into seen even when its converter fails to open, so the alias pass
    // never re-adds a table page under an ICU name.
    std::set<int> seen;
    for (const KnownCodePage& known : kKnownCodePages) {
        seen.insert(known.number);
        CodePageInfo info;
        info.number = known.number;
        // {1251, nullptr} opens "windows-1251", while {37, "ibm-37"} opens "ibm-37".
        info.converterName = known.converter != nullptr ? known.converter : std::string(kWindowsPrefix) + std::to_string(known.number);
        // An entry whose converter will not open is dropped, so All() never lists it and Find
        // returns nullptr for its number.
        if (ProbeConverter(info.converterName, info.maxBytes)) {
            info.displayName = DisplayName(known.number, known.description);
            pages_.push_back(std::move(info));
        }
    }
    // Code pages that ICU knows under a Windows number but the table above
    // does not describe are offered under ICU's own converter name.
    for (auto& [number, converter] : WindowsAliases()) {
        // insert().second is false for a number already present, so this one call both skips
        // duplicates and records new numbers; out-of-range numbers are never inserted.
        if (!IsOffered(number) || !seen.insert(number).second)
            continue;
        CodePageInfo info;
        info.number = number;
        info.converterName = converter;
        if (ProbeConverter(info.converterName, info.maxBytes)) {
            // Without a table description, the ICU converter name stands in.
            info.displayName = DisplayName(number, converter);
            pages_.push_back(std::move(info));
        }
    }
    // Alias entries are appended after the table entries in ICU's order, so the list is sorted
    // here; numbers are unique by then, so ties cannot occur.
    std::sort(pages_.begin(), pages_.end(),
        [](const CodePageInfo& a, const CodePageInfo& b) { return a.number < b.number; });
}

const CodePageInfo* CodePageCatalog::Find(int number) const
{
    // Binary search that depends on the sort in the constructor; the returned pointer stays valid
    // for the program's life because the catalog is a static.
    const auto it = std::lower_bound(pages_.begin(), pages_.end(), number,
        [](const CodePageInfo& info, int n) { return info.number < n; });
    return it != pages_.end() && it->number == number ? &*it : nullptr;
}
