/*
 * Turns bytes into code points for one code page, choosing one of four paths when the decoder is
 * built. The constructor turns code page 0 into the system ANSI page and opens the catalog's
 * converter, falling back to ISO-8859-1. It sets a stop-on-error callback, classifies the
 * converter and fills per-byte tables by asking ICU about each byte alone. Decode then answers
 * single bytes from those tables, parses UTF-8 itself, and calls ICU only for lead-byte sequences
 * and stateful pages. The converter's state persists between calls only for stateful pages decoded
 * with continuing set.
 */
#include "platform/CodePageDecoder.h"

#include "platform/CodePageCatalog.h"
#include "platform/SystemCodePage.h"

#include <unicode/ucnv.h>

#include <algorithm>

namespace {

// ISO-8859-1 maps all 256 bytes, so the decoder always has a working converter with one byte per
// character.
constexpr const char* kFallbackConverter = "ISO-8859-1";

bool IsEscapeDriven(UConverterType type)
{
    switch (type) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_UTF8:
    case UCNV_US_ASCII:
        return false;
    default:
        // ISO-2022, HZ, UTF-7, ISCII, stateful EBCDIC and the Unicode
        // compression schemes all carry state from one character to the
        // next.
        return true;
    }
}

} // namespace

void CodePageDecoder::ConverterCloser::operator()(UConverter* converter) const
{
    ucnv_close(converter);
}

CodePageDecoder::CodePageDecoder(int codePage)
    : codePage_(codePage == 0 ? SystemAnsiCodePage() : codePage)
{
    const CodePageInfo* info = CodePageCatalog::Instance().Find(codePage_);
    UErrorCode status = U_ZERO_ERROR;
    if (info != nullptr) {
        converter_.reset(ucnv_open(info->converterName.c_str(), &status));
        maxBytes_ = info->maxBytes;
    }
    // Covers both a number the catalog lacks (converter_ still null) and a converter that failed
    // to open.
    if (converter_ == nullptr || U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        converter_.reset(ucnv_open(kFallbackConverter, &status));
        maxBytes_ = 1;
    }
    // Errors come back to this class, which turns them into U+FFFD and
    // decides how many bytes the bad sequence takes.
    status = U_ZERO_ERROR;
    // With the stop callback, ucnv_getNextUChar reports an illegal or unmapped sequence as an
    // error status instead of substituting, which BuildTables and DecodeWithConverter rely on.
    ucnv_setToUCallBack(converter_.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const UConverterType type = ucnv_getType(converter_.get());
    // Order matters: UTF-8 is not escape-driven but has maxBytes 4, so it must be tested before
    // maxBytes_ > 1 or it would become LeadByte.
    if (IsEscapeDriven(type))
        kind_ = Kind::Stateful;
    else if (type == UCNV_UTF8)
        kind_ = Kind::Utf8;
    else if (maxBytes_ > 1)
        kind_ = Kind::LeadByte;
    else
        kind_ = Kind::SingleByte;
    BuildTables();
}

CodePageDecoder::~CodePageDecoder() = default;

void CodePageDecoder::BuildTables()
{
    // Bytes ICU cannot map on their own keep U+FFFD.
    byteTable_.fill(kReplacement);
    leadBytes_.fill(false);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<char>(b);
        const char* source = &byte;
        UErrorCode status = U_ZERO_ERROR;
        // Reset before each byte so a lead byte tried in the previous iteration leaves no pending
        // partial character.
        ucnv_resetToUnicode(converter_.get());
        const UChar32 c = ucnv_getNextUChar(converter_.get(), &source, &byte + 1, &status);
        // Code points above U+FFFF do not fit in char16_t and stay U+FFFD; a single byte that ICU
        // reports as truncated begins a longer sequence and is marked as a lead byte.
        if (U_SUCCESS(status) && c >= 0 && c <= 0xFFFF)
            byteTable_[b] = char16_t(c);
        else if (status == U_TRUNCATED_CHAR_FOUND && kind_ != Kind::SingleByte)
            leadBytes_[b] = true;
    }
    // Leaves the converter clean after the probing.
    ucnv_resetToUnicode(converter_.get());
}

size_t CodePageDecoder::Decode(const uint8_t* bytes, size_t length, char32_t& codePoint, bool continuing)
{
    if (length == 0) {
        codePoint = kNoCharacter;
        return 0;
    }
    switch (kind_) {
    case Kind::SingleByte:
        // The index is a uint8_t, so it is always within the 256 entries.
        codePoint = byteTable_[bytes[0]];
        return 1;
    case Kind::LeadByte:
        if (!leadBytes_[bytes[0]]) {
            codePoint = byteTable_[bytes[0]];
            return 1;
        }
        // Lead-byte pages carry no state between characters, so the converter is reset. Capping
        // the length at maxBytes_ keeps ICU within one character: with maxBytes_ 2 and 10 bytes
        // available, it sees only 2.
        ucnv_resetToUnicode(converter_.get());
        return DecodeWithConverter(bytes, std::min<size_t>(length, size_t(maxBytes_)), codePoint);
    case Kind::Utf8:
        if (bytes[0] < 0x80) {
            codePoint = bytes[0];
            return 1;
        }
        return DecodeUtf8(bytes, std::min<size_t>(length, 4), codePoint);
    case Kind::Stateful:
        // A caller jumping to an arbitrary position must pass continuing = false, or the shift
        // state of the previous call would misread the bytes.
        if (!continuing)
            ucnv_resetToUnicode(converter_.get());
        return DecodeWithConverter(bytes, length, codePoint);
    }
    // Reached only if kind_ held a value outside the enum.
    codePoint = kReplacement;
    return 1;
}

size_t CodePageDecoder::DecodeWithConverter(const uint8_t* bytes, size_t length, char32_t& codePoint)
{
    const char* start = reinterpret_cast<const char*>(bytes);
    const char* source = start;
    UErrorCode status = U_ZERO_ERROR;
    const UChar32 c = ucnv_getNextUChar(converter_.get(), &source, start + length, &status);
    // How far ICU advanced, which becomes the number of bytes this character takes.
    const auto consumed = size_t(source - start);
    if (status == U_INDEX_OUTOFBOUNDS_ERROR && consumed > 0) {
        // Only an escape sequence: the state changed, no character yet.
        codePoint = kNoCharacter;
        return consumed;
    }
    if (U_FAILURE(status) || c < 0) {
        // A converter that stops on an error keeps a partial state; the
        // next character starts clean.
        ucnv_resetToUnicode(converter_.get());
        codePoint = kReplacement;
        // At least 1, so the caller always advances and never stalls on the same byte.
        return std::max<size_t>(consumed, 1);
    }
    codePoint = char32_t(c);
    return std::max<size_t>(consumed, 1);
}

size_t CodePageDecoder::DecodeUtf8(const uint8_t* bytes, size_t length, char32_t& codePoint)
{
    // An invalid sequence gives one U+FFFD for its longest start that could
    // still have become a character, as ICU and the Unicode standard do.
    codePoint = kReplacement;
    const uint8_t lead = bytes[0];
    size_t need = 0;
    char32_t value = 0;
    // Default range of a continuation byte; E0, ED, F0 and F4 narrow it for the second byte.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // C0, C1, F5 through FF and stray continuation bytes cannot start a character and take one
        // byte.
        return 1;
    }
    size_t i = 1;
    for (; i <= need; ++i) {
        // For a truncated sequence such as E2 82 with length 2, this returns 2: one U+FFFD for
        // both bytes.
        if (i >= length)
            return i;
        const uint8_t b = bytes[i];
        // Only the second byte has a narrowed range.
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return i;
        // For E2 82 AC: value starts at 2, becomes 0x82, then 0x20AC, and the function returns 3.
        value = (value << 6) | (b & 0x3F);
    }
    codePoint = value;
    return i;
}
