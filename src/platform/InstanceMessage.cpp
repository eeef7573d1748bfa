/*
 * Checks and splits the open-files message. Decode is meant to be run again on the growing bytes
 * of one connection: a header prefix or a record still missing its NUL asks for more, and any
 * break of the format rejects the whole message. Files are handed over only on Complete, after
 * every record has passed the path, UTF-8 and count checks.
 */
#include "platform/InstanceMessage.h"

#include <utility>

namespace InstanceMessage {

namespace {

// The lead byte's sequence length and the smallest value it may encode,
// so overlong forms are caught; 0 for a byte that cannot lead.
struct Lead {
    int length;
    char32_t minimum;
};

// Leads of the form 110xxxxx, 1110xxxx and 11110xxx start sequences of two to four bytes;
// continuation bytes (10xxxxxx) and 0xF8 and above get length 0.
Lead LeadOf(unsigned char byte)
{
    if (byte < 0x80)
        return {1, 0};
    if ((byte & 0xE0) == 0xC0)
        return {2, 0x80};
    if ((byte & 0xF0) == 0xE0)
        return {3, 0x800};
    if ((byte & 0xF8) == 0xF0)
        return {4, 0x10000};
    return {0, 0};
}

}  // namespace

bool IsUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const Lead form = LeadOf(lead);
        if (form.length == 0 || i + size_t(form.length) > bytes.size())
            return false;
        // Only the lead's payload bits are kept: 0x7F >> 2 is 0x1F for a two-byte lead, 0x0F for
        // three and 0x07 for four.
        char32_t value = form.length == 1 ? lead : lead & (0x7F >> form.length);
        for (int k = 1; k < form.length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + size_t(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Example: C0 80 assembles to 0, which is under the two-byte minimum 0x80, so it is
        // refused as an overlong form; leads F5 to F7 get past LeadOf but land above U+10FFFF
        // here.
        if (value < form.minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += size_t(form.length);
    }
    return true;
}

std::string Encode(const std::vector<std::string>& files)
{
    std::string message(kHeader);
    for (const std::string& file : files) {
        message += file;
        message += '\0';
    }
    // This extra NUL is the empty record that Decode takes as the end mark, so an empty list
    // encodes as the header and one NUL.
    message += '\0';
    return message;
}

Parse Decode(std::string_view bytes, std::vector<std::string>& files)
{
    files.clear();
    std::vector<std::string> found;
    if (bytes.size() > kMaxBytes)
        return Parse::Malformed;
    // Only as much of the header as has arrived is compared, so "lumi" matches and goes on to
    // Incomplete, while "lumx" is Malformed at once.
    if (bytes.substr(0, kHeader.size()) != kHeader.substr(0, bytes.size()))
        return Parse::Malformed;
    if (bytes.size() < kHeader.size())
        return Parse::Incomplete;
    size_t pos = kHeader.size();
    while (pos < bytes.size()) {
        const size_t end = bytes.find('\0', pos);
        if (end == std::string_view::npos)
            return Parse::Incomplete;
        const std::string_view record = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (record.empty()) {
            // The end mark comes last.
            if (pos != bytes.size())
                return Parse::Malformed;
            files = std::move(found);
            return Parse::Complete;
        }
        if (record.front() != '/' || !IsUtf8(record) || found.size() >= kMaxFiles)
            return Parse::Malformed;
        found.emplace_back(record);
    }
    return Parse::Incomplete;
}

}  // namespace InstanceMessage
