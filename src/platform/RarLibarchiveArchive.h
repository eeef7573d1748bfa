#pragma once
// The RAR library's handle (RarArchive.h) over libarchive, for RAR5 and
// for RAR 1.5 to 4 volume sets and self-extracting archives: one open
// volume set read through libarchive. libarchive reads from callbacks that
// serve the volumes one after the other as a single stream; at the end of a
// volume the next one is found (or asked for) and the callback told.
#include "platform/ArchiveOutputFile.h"
#include "platform/RarArchive.h"
#include "platform/RarVolumeScan.h"

#include <archive.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class RarLibarchiveArchive final : public RarArchive {
public:
    static std::unique_ptr<RarArchive> Open(const std::u16string& path, RarResult& result);
    ~RarLibarchiveArchive() override;
    RarLibarchiveArchive(const RarLibarchiveArchive&) = delete;
    RarLibarchiveArchive& operator=(const RarLibarchiveArchive&) = delete;

    void SetCallback(RarCallback callback, intptr_t userData) override;
    RarResult ReadHeader(RarHeaderData& header) override;
    RarResult ProcessFile(RarOperation operation, const std::u16string& destination) override;

private:
    RarLibarchiveArchive();

    static la_ssize_t ReadCallback(struct archive* archive, void* self, const void** buffer);
    static la_int64_t SkipCallback(struct archive* archive, void* self, la_int64_t request);
    la_ssize_t Read(const void** buffer);
    la_int64_t Skip(la_int64_t request);
    bool OpenVolume(const std::u16string& path);
    bool NextVolume();
    bool FindNextVolume(std::u16string& path);
    int Tell(RarMessage message, intptr_t p1, intptr_t p2, int unanswered);
    RarResult HeaderFailure() const;
    RarResult DataFailure() const;
    RarResult Extract(const std::u16string& destination, bool write);
    RarResult CopyData(ArchiveOutputFile* out);
    void FillHeader(RarHeaderData& header) const;
    void RaisePending();

    std::vector<std::u16string> volumes_;
    int fd_ = -1;
    RarVolumeInfo first_;
    RarVolumeInfo current_;
    std::vector<unsigned char> buffer_;
    struct archive* archive_ = nullptr;
    struct archive_entry* entry_ = nullptr;
    RarCallback callback_ = nullptr;
    intptr_t userData_ = 0;
    int membersRead_ = 0;
    // What the stream ran into: the end of the last volume, a volume that
    // was missing (or refused), a volume that is not a RAR volume, a read
    // that failed.
    bool inputEnded_ = false;
    bool volumeMissing_ = false;
    bool badVolume_ = false;
    bool readFailed_ = false;
    bool dead_ = false;
    std::exception_ptr pendingFailure_;
};
