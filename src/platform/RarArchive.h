#pragma once
// The handle behind the RAR library's calls (RarLibrary.h). Two readers
// stand behind it, chosen when the archive is opened:
//   - RAR 1.5 to 4 archives that are one file starting with their
//     signature go to unarr (RarUnarrArchive), which reads solid archives
//     to their end;
//   - RAR5, RAR 1.5 to 4 volume sets, self-extracting archives and archives
//     with encrypted headers go to libarchive (RarLibarchiveArchive), which
//     follows volume sets and finds archives behind a program.
// Neither decrypts RAR; both give encrypted members the code of a wrong
// password.
#include "platform/RarLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

struct RarArchive {
public:
    virtual ~RarArchive() = default;

    // Opens the archive (or the volume set it starts) with the reader that
    // suits it. Returns null with `result` saying why when it cannot.
    static std::unique_ptr<RarArchive> Open(const std::u16string& path, RarResult& result);

    virtual void SetCallback(RarCallback callback, intptr_t userData) = 0;
    virtual RarResult ReadHeader(RarHeaderData& header) = 0;
    virtual RarResult ProcessFile(RarOperation operation, const std::u16string& destination) = 0;

protected:
    RarArchive() = default;
};
