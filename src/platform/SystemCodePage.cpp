#include "platform/SystemCodePage.h"

#include "platform/CodePageCatalog.h"
#include "platform/CodePageLocale.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kUnicodeLittleEndian = -1;
constexpr int kUnicodeBigEndian = -2;
constexpr UChar kReplacementCharacter = 0xFFFD;
constexpr size_t kBufferUnits = 4096;

// The locale that decides the character type, by POSIX precedence.
std::string CharacterLocale()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU substitutes U+001A for a byte that a single-byte table leaves
// unassigned; the program promises U+FFFD for every undecodable byte.
void WriteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &kReplacementCharacter, 1, 0, status);
}

std::string ConverterNameFor(int codePage)
{
    if (codePage == 0)
        codePage = SystemAnsiCodePage();
    if (codePage == kUnicodeLittleEndian || codePage == 1200)
        return "UTF-16LE";
    if (codePage == kUnicodeBigEndian || codePage == 1201)
        return "UTF-16BE";
    const CodePageInfo* info = CodePageCatalog::Instance().Find(codePage);
    return info != nullptr ? info->converterName : "ISO-8859-1";
}

// Archive listings convert one name after another in the same code page,
// so each thread keeps the converter it used last.
UConverter* CachedConverter(int codePage)
{
    thread_local int cachedCodePage = 0;
    thread_local ConverterPtr cached;
    if (cached != nullptr && cachedCodePage == codePage) {
        ucnv_reset(cached.get());
        return cached.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(ConverterNameFor(codePage).c_str(), &status));
    if (U_FAILURE(status) || converter == nullptr) {
        status = U_ZERO_ERROR;
        converter.reset(ucnv_open("ISO-8859-1", &status));
        if (U_FAILURE(status) || converter == nullptr)
            return nullptr;
    }
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), WriteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    // Multi-byte code pages keep their own substitute when '?' is not a
    // valid one for them (UTF-16); the call fails harmlessly then.
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    cached = std::move(converter);
    cachedCodePage = codePage;
    return cached.get();
}

} // namespace

int SystemAnsiCodePage()
{
    static const int codePage = AnsiCodePageForLocale(CharacterLocale());
    return codePage;
}

int SystemOemCodePage()
{
    static const int codePage = OemCodePageForLocale(CharacterLocale());
    return codePage;
}

std::u16string DecodeCodePage(int codePage, std::string_view bytes)
{
    std::u16string out;
    UConverter* converter = bytes.empty() ? nullptr : CachedConverter(codePage);
    if (converter == nullptr)
        return out;
    // The streaming call takes input of any length; each round fills a
    // fixed buffer and appends it.
    UChar buffer[kBufferUnits];
    const char* source = bytes.data();
    const char* sourceLimit = source + bytes.size();
    UErrorCode status = U_BUFFER_OVERFLOW_ERROR;
    while (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        UChar* target = buffer;
        ucnv_toUnicode(converter, &target, buffer + kBufferUnits, &source, sourceLimit, nullptr, true, &status);
        out.append(buffer, size_t(target - buffer));
    }
    return out;
}

std::string EncodeCodePage(int codePage, std::u16string_view text)
{
    std::string out;
    UConverter* converter = text.empty() ? nullptr : CachedConverter(codePage);
    if (converter == nullptr)
        return out;
    char buffer[kBufferUnits];
    const UChar* source = text.data();
    const UChar* sourceLimit = source + text.size();
    UErrorCode status = U_BUFFER_OVERFLOW_ERROR;
    while (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        char* target = buffer;
        ucnv_fromUnicode(converter, &target, buffer + kBufferUnits, &source, sourceLimit, nullptr, true, &status);
        out.append(buffer, size_t(target - buffer));
    }
    return out;
}
