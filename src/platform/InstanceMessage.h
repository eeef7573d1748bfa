#pragma once
// The message a later start of the reader sends to the one already running
// on the same data folder: the line "lumiscriptorium-open 1", then every
// file as an absolute UTF-8 path ended by a NUL byte, then one more NUL.
//
// The bytes come from a local socket that only the user can reach, but
// whatever arrives is still checked: a message that is too long, names too
// many files, or holds a relative path or bytes that are not UTF-8 is
// refused as a whole.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace InstanceMessage {

inline constexpr std::string_view kHeader = "lumiscriptorium-open 1\n";
inline constexpr size_t kMaxBytes = size_t(1) << 20;
inline constexpr size_t kMaxFiles = 4096;

enum class Parse {
    Complete,    // the whole message; the files are filled in
    Incomplete,  // a beginning of a message: wait for more bytes
    Malformed,   // not a message of this kind: drop the connection
};

[[nodiscard]] std::string Encode(const std::vector<std::string>& files);
[[nodiscard]] Parse Decode(std::string_view bytes, std::vector<std::string>& files);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
[[nodiscard]] bool IsUtf8(std::string_view bytes);

}  // namespace InstanceMessage
