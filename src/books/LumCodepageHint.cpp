#include "books/LumCodepageHint.h"

#include "platform/CodePageDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kUtf8 = 65001;

// The share of each Russian lower-case letter in running text (а to я,
// then ё), and of the letters Ukrainian and Belarusian add (і ї є ґ ў).
struct LetterShare {
    char16_t letter;
    double share;
};
constexpr std::array<LetterShare, 38> kLetterShares = {{
    {u'о', .1098},
    {u'е', .0845},
    {u'а', .0801},
    {u'и', .0735},
    {u'н', .0670},
    {u'т', .0626},
    {u'с', .0547},
    {u'р', .0473},
    {u'в', .0454},
    {u'л', .0440},
    {u'к', .0349},
    {u'м', .0321},
    {u'д', .0298},
    {u'п', .0281},
    {u'у', .0262},
    {u'я', .0201},
    {u'ы', .0190},
    {u'ь', .0174},
    {u'г', .0170},
    {u'з', .0165},
    {u'б', .0159},
    {u'ч', .0144},
    {u'й', .0121},
    {u'х', .0097},
    {u'ж', .0094},
    {u'ш', .0073},
    {u'ю', .0064},
    {u'ц', .0048},
    {u'щ', .0036},
    {u'э', .0032},
    {u'ф', .0026},
    {u'ъ', .0004},
    {u'ё', .0004},
    {u'і', .0300},
    {u'ї', .0050},
    {u'є', .0040},
    {u'ґ', .0010},
    {u'ў', .0050},
}};
// The Cyrillic single-byte code pages told apart.
constexpr std::array<int, 4> kCyrillicPages = {1251, 20866, 866, 28595};
// An upper-case letter counts this much of its lower-case share: texts
// are mostly lower case, while a wrong code page turns many letters into
// capitals.
constexpr double kCapitalWeight = 0.3;
// The average share per high byte a Russian text reaches in its own code
// page is about 0.053; the wrong Cyrillic code pages, Greek and Western
// texts stay below 0.036.
constexpr double kFitFloor = 0.03;
constexpr double kFitSpan = 0.02;
// The best code page must lead the next one by this share of its fit.
constexpr double kFullMargin = 0.4;
// Fewer high bytes than this say too little.
constexpr size_t kMinHighBytes = 16;
// At least this share of the high bytes must stand next to another one, as
// the letters of Cyrillic words do (a Western text has lone accents).
constexpr double kMinClustered = 0.5;

double LetterWeight(char16_t c)
{
    const bool capital = (c >= u'А' && c <= u'Я') || c == u'Ё' || c == u'І' || c == u'Ї' || c == u'Є' || c == u'Ґ'
        || c == u'Ў';
    char16_t lower = c;
    if (c >= u'А' && c <= u'Я')
        lower = char16_t(c + 0x20);
    else if (c >= 0x0400 && c <= 0x040F)
        lower = char16_t(c + 0x50);
    else if (c == u'Ґ')
        lower = u'ґ';
    for (const LetterShare& entry : kLetterShares) {
        if (entry.letter == lower)
            return capital ? entry.share * kCapitalWeight : entry.share;
    }
    return 0;
}

bool HasByteOrderMark(std::string_view sample, CharsetGuess& guess)
{
    if (sample.substr(0, 2) == "\xFF\xFE")
        guess = {-1, 100};
    else if (sample.substr(0, 2) == "\xFE\xFF")
        guess = {-2, 100};
    else if (sample.substr(0, 3) == "\xEF\xBB\xBF")
        guess = {kUtf8, 100};
    else
        return false;
    return true;
}

// Valid UTF-8 with at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view sample, bool whole)
{
    bool multiByte = false;
    size_t i = 0;
    while (i < sample.size()) {
        const auto lead = uint8_t(sample[i]);
        size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0x80)
            return false;
        if (i + length > sample.size())
            return !whole && multiByte;
        for (size_t k = 1; k < length; ++k) {
            if ((uint8_t(sample[i + k]) & 0xC0) != 0x80)
                return false;
        }
        multiByte = multiByte || length > 1;
        i += length;
    }
    return multiByte;
}

// How well a Cyrillic code page turns the text's high bytes into Russian,
// and how sure that is; nothing when the text does not look Cyrillic.
CharsetGuess CyrillicGuess(std::string_view sample)
{
    size_t high = 0;
    size_t clustered = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        if (uint8_t(sample[i]) < 0x80)
            continue;
        ++high;
        const bool before = i > 0 && uint8_t(sample[i - 1]) >= 0x80;
        const bool after = i + 1 < sample.size() && uint8_t(sample[i + 1]) >= 0x80;
        clustered += before || after ? 1 : 0;
    }
    if (high < kMinHighBytes || double(clustered) < kMinClustered * double(high))
        return {};
    std::array<double, kCyrillicPages.size()> fits{};
    for (size_t page = 0; page < kCyrillicPages.size(); ++page) {
        const CodePageDecoder decoder(kCyrillicPages[page]);
        double sum = 0;
        for (const char c : sample) {
            if (uint8_t(c) >= 0x80)
                sum += LetterWeight(decoder.ByteTable()[uint8_t(c)]);
        }
        fits[page] = sum / double(high);
    }
    const size_t best = size_t(std::max_element(fits.begin(), fits.end()) - fits.begin());
    double second = 0;
    for (size_t page = 0; page < fits.size(); ++page) {
        if (page != best)
            second = std::max(second, fits[page]);
    }
    const double fit = std::clamp((fits[best] - kFitFloor) / kFitSpan, 0.0, 1.0);
    const double margin = fits[best] > 0 ? std::clamp((fits[best] - second) / fits[best] / kFullMargin, 0.0, 1.0) : 0;
    return {kCyrillicPages[best], int(std::lround(100 * fit * margin))};
}

bool IsMultiByteCharset(int codePage)
{
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 50220:
    case 50225:
    case 50227:
    case 51932:
    case 51949:
    case 54936:
        return true;
    default:
        return false;
    }
}

}  // namespace

CharsetGuess LumCodepageHint::Guess(std::string_view sample, bool whole)
{
    sample = sample.substr(0, kSampleBytes);
    CharsetGuess guess;
    if (HasByteOrderMark(sample, guess))
        return guess;
    if (std::all_of(sample.begin(), sample.end(), [](char c) { return uint8_t(c) < 0x80; }))
        return {};
    if (IsMultiByteUtf8(sample, whole))
        return {kUtf8, 100};
    const std::vector<CharsetGuess> detected = DetectCharsets(sample);
    const CharsetGuess icu = detected.empty() ? CharsetGuess{} : detected.front();
    // A confident multi-byte answer (Shift-JIS, GB18030 ...) stands; its
    // byte pairs would look like Cyrillic words too.
    if (IsMultiByteCharset(icu.codePage) && icu.confidence >= kMinConfidence)
        return icu;
    const CharsetGuess cyrillic = CyrillicGuess(sample);
    if (cyrillic.confidence > icu.confidence)
        return cyrillic;
    return icu;
}
