#pragma once
// A RAR library with a DLL-style interface: open an archive, install a
// callback, read member headers one after the other, process each member
// (skip, test or extract into a named file) and close. Two libraries do
// the reading (RarArchive.h says which takes what): unarr reads RAR 1.5 to
// 4 archives of one file, solid ones to their end; libarchive reads RAR5,
// RAR 1.5 to 4 volume sets and self-extracting archives. This layer adds
// the library's questions and its result codes.
//
// Volume sets are read as one stream, volume after volume. When the stream
// reaches the end of a volume whose headers say another follows, the next
// one is taken from its expected name ("x.part2.rar" after "x.part1.rar",
// "x.r00" after "x.rar"); the callback is told of every change of volume,
// and asked for the path when the expected file is not there.
//
// Strings are UTF-16: member names arrive decoded (Unicode names as they
// are, other names as UTF-8 when they are valid UTF-8, else from the OEM
// code page), so the caller never converts them again.
//
// Limits that show through: neither library decrypts RAR, so encrypted
// member data fails with BadData, the code a wrong password gives, without
// asking for a password that could not be used; encrypted headers make the
// first header read fail with BadData; a RAR 1.5 to 4 solid volume set, read
// by libarchive, cannot be read past its first member (UnknownFormat).
// Links are never created and folders are not made: extracting either
// succeeds without writing anything.
#include <cstddef>
#include <cstdint>

// The result codes of the library's calls.
enum class RarResult : int {
    Success = 0,
    EndArchive = 10,
    NoMemory = 11,
    BadData = 12,
    BadArchive = 13,
    UnknownFormat = 14,
    OpenError = 15,
    CreateError = 16,
    CloseError = 17,
    ReadError = 18,
    WriteError = 19,
    SmallBuffer = 20,
    Unknown = 21,
};

// The messages the library sends through the callback:
// ChangeVolume: p1 = a buffer of kRarVolumeNameCapacity units holding the
//   volume's path, p2 = RarVolumeMode. Asked, the callback returns 1 after
//   putting the path to use into the buffer (zero-terminated), or -1 to
//   give up; notified, it returns 0 (-1 stops reading).
// ProcessData: p1 = the bytes just extracted, p2 = their count; -1 stops
//   the extraction.
// NeedPassword: p1 = a buffer, p2 = its size in units; the callback puts
//   the password into it, zero-terminated.
enum class RarMessage : int { ChangeVolume = 0, ProcessData = 1, NeedPassword = 2 };
enum class RarVolumeMode : intptr_t { Ask = 0, Notify = 1 };
enum class RarOperation : int { Skip = 0, Test = 1, Extract = 2 };

using RarCallback = int (*)(RarMessage message, intptr_t userData, intptr_t p1, intptr_t p2);

inline constexpr size_t kRarNameCapacity = 260;
inline constexpr size_t kRarVolumeNameCapacity = 2048;
// All three bits set in a header's flags mark a folder entry.
inline constexpr uint32_t kRarFolderFlags = 0xE0;
// The member's data is encrypted.
inline constexpr uint32_t kRarEncryptedFlag = 0x04;

struct RarOpenArchiveData {
    const char16_t* archiveName = nullptr;
    RarResult openResult = RarResult::Success;
};

struct RarHeaderData {
    char16_t archiveName[kRarNameCapacity];
    // The member's name with its folders separated by '\'; a longer name
    // is cut to fit, zero-terminated.
    char16_t fileName[kRarNameCapacity];
    uint32_t flags;
    uint32_t unpackSize;
    uint32_t unpackSizeHigh;
    // The member's time as an MS-DOS date (high word) and time (low word).
    uint32_t fileTime;
    // The Unix mode (file type and permission bits): stored by Unix hosts,
    // made up from the DOS attributes for the others.
    uint32_t fileAttributes;
};

struct RarArchive;

// Opens the volume set that begins with data.archiveName. Returns the
// handle, or null with data.openResult saying why.
[[nodiscard]] RarArchive* RarOpenArchive(RarOpenArchiveData& data);
void RarSetCallback(RarArchive* handle, RarCallback callback, intptr_t userData);
// Success and a filled header for the next member; EndArchive at the end;
// another code when the archive cannot be read further.
[[nodiscard]] RarResult RarReadHeader(RarArchive* handle, RarHeaderData& header);
// Skips, tests or extracts the member whose header was read last.
// Extraction writes destName (a full path; destPath is not used and may be
// null); an existing regular file there is replaced, anything else there
// fails the member with CreateError. A failed extraction leaves no file.
[[nodiscard]] RarResult RarProcessFile(RarArchive* handle, RarOperation operation, const char16_t* destPath,
    const char16_t* destName);
RarResult RarCloseArchive(RarArchive* handle);
