#pragma once
// Member names of ZIP and RAR archives as libarchive hands them over: the
// bytes of the name as stored, or UTF-8 where the archive marked the name
// as Unicode. Names that form valid UTF-8 are read as UTF-8; that covers the
// marked names and the names that packers on Unix store in UTF-8 without
// saying so. Anything else is a name in the OEM code page, as DOS and
// Windows packers write them.
#include <string>
#include <string_view>

std::u16string DecodeArchiveMemberName(std::string_view bytes);

// The name as member lists show it: folders separated by '\', as the other
// archive readers report them.
std::u16string ListedArchiveMemberName(std::u16string name);

// The part of a member name after its last '/', '\' or ':', which is all
// that ever names a file written for the member; empty when that part is
// empty, "." or "..", or holds a control character, so that such a member
// is never written at all.
std::u16string ArchiveMemberBareName(const std::u16string& name);
