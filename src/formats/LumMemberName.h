#pragma once
// Turns a member name from an archive into the name of the file written
// for it. Only the bare name counts (the part after the last '\', '/' or
// ':'); a bare name that is empty, "." or "..", or that holds a control
// character, gives no file at all.
#include <string>

class LumMemberName {
public:
    // The bare name, or an empty string when it must not become a file.
    static std::u16string SafeBareName(const std::u16string& memberName);
    // True when anything (a file, a folder, a link, even a dangling one)
    // already sits at the path; such a path is never written through.
    static bool PathTaken(const std::u16string& path);
};
