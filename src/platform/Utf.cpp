/*
 * Converts between UTF-16 and UTF-8 by hand, one code point at a time. ToUtf8 pairs surrogates
 * into code points and AppendUtf8 writes each as one to four bytes. FromUtf8 decodes each byte
 * sequence, checks it, and writes one unit or a surrogate pair. Any unit or byte that does not
 * form a valid code point becomes U+FFFD, so neither direction fails.
 */
#include "platform/Utf.h"

#include <cstdint>

// Expects a code point of at most 0x10FFFF that is not a surrogate, which ToUtf8 guarantees; the
// branch is chosen by how many payload bits the value needs.
static void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    // One and a half bytes per unit is only a reservation; the string still grows as needed.
    out.reserve(text.size() * 3 / 2 + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()
            && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as four
            // bytes.
            uint32_t low = text[++i];
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A high surrogate without its low half, or a lone low surrogate, becomes U+FFFD.
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<uint8_t>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b0 < 0x80) {
            cp = b0;
        } else {
            size_t need = 0;
            uint32_t min = 0;
            if ((b0 & 0xE0) == 0xC0) { need = 1; cp = b0 & 0x1F; min = 0x80; }
            else if ((b0 & 0xF0) == 0xE0) { need = 2; cp = b0 & 0x0F; min = 0x800; }
            else if ((b0 & 0xF8) == 0xF0) { need = 3; cp = b0 & 0x07; min = 0x10000; }
            // The whole sequence must lie inside the text, so one cut off at the end yields
            // U+FFFD. Lead bytes 0x80 to 0xBF and 0xF8 upward leave need at zero and fail here.
            bool ok = need > 0 && i + need < n;
            for (size_t k = 1; ok && k <= need; ++k) {
                const auto b = static_cast<uint8_t>(text[i + k]);
                if ((b & 0xC0) != 0x80) { ok = false; break; }
                cp = (cp << 6) | (b & 0x3F);
            }
            // Overlong forms, values past 0x10FFFF and encoded surrogates are rejected; "\xC0\x80"
            // decodes to 0, which is below its minimum of 0x80.
            if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
                ok = false;
            if (ok) {
                len = need + 1;
            } else {
                cp = 0xFFFD;
                // A bad sequence consumes only its lead byte, so the bytes after it are decoded
                // afresh and each may yield its own U+FFFD.
                len = 1;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}
