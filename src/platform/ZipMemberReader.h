#pragma once
// Reads members of a ZIP container into memory, for the formats that are
// ZIP files inside (EPUB, a compressed FB2). Nothing is written to disk, so
// no name taken from the container ever reaches the file system; members
// are found by their names as stored, decoded as the member lists decode
// them (UTF-8 where valid, else the OEM code page) and given as UTF-8.
//
// Every read is bounded: a member's data stops at the member limit, all
// data read together at the total limit, and the listing at a member
// count, whatever the headers declare. Links, folders and other special
// members are listed but never read.
#include "platform/LumResult.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ZipMemberInfo {
    // The stored name, '/' between folders.
    std::string name;
    // The uncompressed size the header declares (0 when it declares none).
    uint64_t declaredSize = 0;
    bool isFile = false;
    // The member's data is encrypted (a ZIP password).
    bool encrypted = false;
};

struct ZipMemberLimits {
    uint64_t memberBytes = uint64_t(128) << 20;
    uint64_t totalBytes = uint64_t(512) << 20;
    size_t members = 65536;
};

class ZipMemberReader {
public:
    // The container is the file at `path`, or the bytes given (which must
    // outlive the reader).
    static ZipMemberReader FromFile(const std::u16string& path) { return ZipMemberReader(path, {}); }
    static ZipMemberReader FromMemory(std::string_view bytes) { return ZipMemberReader({}, bytes); }

    void SetLimits(const ZipMemberLimits& limits) { limits_ = limits; }
    const ZipMemberLimits& Limits() const { return limits_; }

    // Every member in archive order. Damaged when the file is no ZIP
    // archive at all; damage after the first member ends the list there.
    [[nodiscard]] LumResult<std::vector<ZipMemberInfo>> List() const;

    // The data of the named members, in one pass over the archive. A name
    // that is not there, or names no plain file, is missing from the
    // result; so is a member over the member limit (its name goes into
    // `tooLarge` when given). Encrypted when a wanted member is encrypted,
    // TooLarge when the wanted members together pass the total limit,
    // Damaged when a wanted member's data cannot be decoded.
    [[nodiscard]] LumResult<std::map<std::string, std::string>> Read(const std::set<std::string>& names,
        std::set<std::string>* tooLarge = nullptr) const;

private:
    ZipMemberReader(std::u16string path, std::string_view bytes) : path_(std::move(path)), bytes_(bytes) {}

    class Handle;

    std::u16string path_;
    std::string_view bytes_;
    ZipMemberLimits limits_;
};
