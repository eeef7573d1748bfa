#pragma once
// Error.log: one line per entry, the local time "hh:nn:ss", a space, the
// text and CR LF, appended in UTF-8. A log that cannot be opened or
// created loses the entry silently; the caller goes on regardless.
#include <string>
#include <string_view>

namespace LumErrorLog {

// The line for a time of day and a text, CR LF included, in UTF-8.
std::string Line(int hour, int minute, int second, std::u16string_view text);

// Appends a line stamped with the current local time to the file at
// `path`. Returns whether it was written.
bool Append(const std::u16string& path, std::u16string_view text);

// WriteErrorLog: the same for Error.log in the data folder.
bool Write(std::u16string_view text);

}  // namespace LumErrorLog
