#include "platform/CodePageLocale.h"

#include <algorithm>
#include <string>

namespace {

struct LanguageCodePage {
    std::string_view language;
    int ansi;
};

// Languages whose Windows ANSI code page is not 1252. Serbian, Azerbaijani
// and Uzbek are written in two scripts; the table holds the Cyrillic
// choice for Serbian and the Latin choice for the other two, and a
// "@latin" or "@cyrillic" modifier picks the other script.
constexpr LanguageCodePage kLanguages[] = {
    {"ru", 1251}, {"uk", 1251}, {"bg", 1251}, {"be", 1251}, {"sr", 1251}, {"mk", 1251},
    {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"ba", 1251}, {"tg", 1251},
    {"sah", 1251},
    {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
    {"ro", 1250}, {"bs", 1250}, {"sq", 1250}, {"tk", 1250},
    {"el", 1253},
    {"tr", 1254}, {"az", 1254}, {"uz", 1254},
    {"he", 1255}, {"iw", 1255}, {"yi", 1255},
    {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
    {"lt", 1257}, {"lv", 1257}, {"et", 1257},
    {"vi", 1258},
    {"th", 874},
    {"ja", 932},
    {"ko", 949},
};

constexpr int kWesternAnsi = 1252;

struct LocaleParts {
    std::string language;
    std::string territory;
    std::string modifier;
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

// "language[_territory][.codeset][@modifier]"
LocaleParts SplitLocale(std::string_view locale)
{
    LocaleParts parts;
    const size_t at = locale.find('@');
    if (at != std::string_view::npos) {
        parts.modifier = Lower(locale.substr(at + 1));
        locale = locale.substr(0, at);
    }
    const size_t dot = locale.find('.');
    if (dot != std::string_view::npos)
        locale = locale.substr(0, dot);
    const size_t underscore = locale.find_first_of("_-");
    parts.language = Lower(locale.substr(0, underscore));
    if (underscore != std::string_view::npos)
        parts.territory = Lower(locale.substr(underscore + 1));
    return parts;
}

int ChineseCodePage(const std::string& territory)
{
    // Traditional characters in Taiwan, Hong Kong and Macau; simplified
    // ones in mainland China, Singapore and by default.
    if (territory == "tw" || territory == "hk" || territory == "mo")
        return 950;
    return 936;
}

} // namespace

int AnsiCodePageForLocale(std::string_view locale)
{
    const LocaleParts parts = SplitLocale(locale);
    if (parts.language == "zh")
        return ChineseCodePage(parts.territory);
    if (parts.language == "sr" && parts.modifier == "latin")
        return 1250;
    if ((parts.language == "az" || parts.language == "uz") && parts.modifier == "cyrillic")
        return 1251;
    for (const LanguageCodePage& entry : kLanguages)
        if (entry.language == parts.language)
            return entry.ansi;
    return kWesternAnsi;
}

int OemCodePageForLocale(std::string_view locale)
{
    const int ansi = AnsiCodePageForLocale(locale);
    switch (ansi) {
    case 1250: return 852;
    case 1251: return 866;
    case 1253: return 737;
    case 1254: return 857;
    case 1255: return 862;
    case 1256: return 720;
    case 1257: return 775;
    case kWesternAnsi: {
        const std::string language = SplitLocale(locale).language;
        const bool american = language.empty() || language == "c" || language == "posix" || language == "en";
        return american ? 437 : 850;
    }
    default:
        // Viet Nam, Thai and the East Asian code pages serve as their own
        // OEM code page.
        return ansi;
    }
}
