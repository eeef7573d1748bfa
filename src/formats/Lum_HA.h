#pragma once
// Reader of archives of the HA archiver (format version 2): members
// stored (CPY), packed with ASC (LZ77 with arithmetic coding) or HSC
// (context modelling with arithmetic coding), and the DIR and SPECIAL
// entries, which carry no file data. The archive has no end marker; it ends
// with the end of the file.
//
// A member header of another version or of an undefined method means the
// archive is damaged beyond stepping over; ReadEntry then raises
// LumArchiveFailure for the import run to handle.
#include "formats/LumArchiveReader.h"
#include "formats/LumHaAscDecoder.h"
#include "formats/LumHaHscDecoder.h"
#include "storage/LumFile.h"

#include <cstdint>
#include <memory>
#include <string>

class LumMemberOutput;

class Lum_HA : public LumArchiveReader {
public:
    Lum_HA();

    bool OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder) override;
    std::u16string ReadEntry(LumArchiveEntry& entry) override;
    void SkipEntry() override;
    std::u16string ExtractEntry() override;
    void CloseArchive() override;

private:
    enum class HeaderState { None, Read, Closed };

    bool EnsureHeader();
    bool ReadHeader();
    bool WriteData(LumMemberOutput& out);
    void PassMember();

    LumFile archive_;
    std::u16string destination_;
    HeaderState state_ = HeaderState::Closed;
    int64_t position_ = 0;
    int64_t dataEnd_ = 0;
    uint8_t method_ = 0;
    uint32_t storedCrc_ = 0;
    std::u16string fileName_;
    LumArchiveEntry entry_;
    std::unique_ptr<LumHaAscDecoder> asc_;
    std::unique_ptr<LumHaHscDecoder> hsc_;
};
