#pragma once
// The RAR library's handle (RarArchive.h) over unarr, for RAR 1.5 to 4
// archives of one file. The headers are read here (Rar4HeaderWalk), so the
// listing shows every member, folders included, with names decoded as the
// other archive readers decode them; unarr only decompresses the data of
// the member at hand, which it finds by the offset of its header.
//
// In a solid archive every member's data continues the stream of the
// members before it. unarr copes with a member that was passed over by
// decompressing the archive again from its first member; so that picking a
// few members of a long archive does not do that again and again, members
// passed over after one was decompressed are decompressed too (and the
// bytes dropped), which keeps the stream going at the cost of one pass.
#include "platform/ArchiveOutputFile.h"
#include "platform/Rar4HeaderWalk.h"
#include "platform/RarArchive.h"

#include <memory>
#include <string>

typedef struct ar_stream_s ar_stream;
typedef struct ar_archive_s ar_archive;

class RarUnarrArchive final : public RarArchive {
public:
    static std::unique_ptr<RarArchive> Open(const std::u16string& path, RarResult& result);
    ~RarUnarrArchive() override;
    RarUnarrArchive(const RarUnarrArchive&) = delete;
    RarUnarrArchive& operator=(const RarUnarrArchive&) = delete;

    void SetCallback(RarCallback callback, intptr_t userData) override;
    RarResult ReadHeader(RarHeaderData& header) override;
    RarResult ProcessFile(RarOperation operation, const std::u16string& destination) override;

private:
    RarUnarrArchive(const std::u16string& path, int64_t firstHeader);

    [[nodiscard]] bool CarriesData() const;
    [[nodiscard]] bool FindMember();
    [[nodiscard]] RarResult Decompress(ArchiveOutputFile* out);
    [[nodiscard]] RarResult Extract(const std::u16string& destination, bool write);

    std::u16string path_;
    Rar4HeaderWalk walk_;
    ar_stream* stream_ = nullptr;
    ar_archive* archive_ = nullptr;
    bool solid_ = false;
    bool streamGoing_ = false;  // a member's data was decompressed in this pass
    bool haveMember_ = false;   // a header was read and not yet processed
    Rar4FileHeader member_;
    RarCallback callback_ = nullptr;
    intptr_t userData_ = 0;
};
