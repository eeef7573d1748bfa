/*
 * Runs ICU's detection over the bytes and translates each match into a code page through the
 * table. Matches whose name is unlisted, or whose code page the catalog lacks, are dropped. ICU's
 * order, best first, is kept.
 */
#include "platform/CharsetDetector.h"

#include "platform/CodePageCatalog.h"

#include <unicode/ucsdet.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>

namespace {

struct CharsetName {
    const char* icu;
    int codePage;
};

// The charsets ICU's detectors report, with the code pages they are.
constexpr std::array<CharsetName, 27> kCharsets = {{
    {"UTF-8", 65001},
    {"UTF-16LE", -1},
    {"UTF-16BE", -2},
    {"Shift_JIS", 932},
    {"EUC-JP", 51932},
    {"ISO-2022-JP", 50220},
    {"GB18030", 54936},
    {"Big5", 950},
    {"EUC-KR", 51949},
    {"ISO-2022-KR", 50225},
    {"ISO-2022-CN", 50227},
    {"ISO-8859-1", 28591},
    {"ISO-8859-2", 28592},
    {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},
    {"ISO-8859-8", 28598},
    {"ISO-8859-8-I", 38598},
    {"ISO-8859-9", 28599},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"KOI8-R", 20866},
}};

// Returns 0 for a null or unlisted name, which the caller skips.
int CodePageOf(const char* name)
{
    if (name == nullptr)
        return 0;
    for (const CharsetName& charset : kCharsets) {
        if (std::strcmp(name, charset.icu) == 0)
            return charset.codePage;
    }
    return 0;
}

struct DetectorClose {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

}  // namespace

std::vector<CharsetGuess> DetectCharsets(std::string_view bytes)
{
    std::vector<CharsetGuess> guesses;
    // ICU takes an int32 length, so longer input, like empty input, yields no guesses.
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX))
        return guesses;
    UErrorCode status = U_ZERO_ERROR;
    // The detector is closed on every return; the matches belong to it, so they are all read
    // before it goes.
    const std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return guesses;
    ucsdet_setText(detector.get(), bytes.data(), int32_t(bytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || matches == nullptr)
        return guesses;
    for (int32_t i = 0; i < count; ++i) {
        // Each match gets its own status, so a failed name or confidence skips only that match.
        UErrorCode matchStatus = U_ZERO_ERROR;
        const int codePage = CodePageOf(ucsdet_getName(matches[i], &matchStatus));
        const int confidence = ucsdet_getConfidence(matches[i], &matchStatus);
        if (U_FAILURE(matchStatus) || codePage == 0)
            continue;
        // The negative UTF-16 values are not looked up in the catalog; positive code pages must be
        // in it.
        if (codePage > 0 && CodePageCatalog::Instance().Find(codePage) == nullptr)
            continue;
        guesses.push_back({codePage, confidence});
    }
    return guesses;
}
