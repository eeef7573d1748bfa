#pragma once
// Reader of archives of the HA archiver (format version 2): members
// stored (CPY), packed with ASC (LZ77 with arithmetic coding) or HSC
// (context modelling with arithmetic coding), and the DIR and SPECIAL
// entries, which carry no file data. The archive has no end marker; it ends
// with the end of the file.
//
// A member header of another version or of an undefined method means the
// archive is damaged beyond stepping over: ReadEntry fails with it, and
// the import run ends.
#include "formats/LumArchiveWalk.h"
#include "formats/LumHaAscDecoder.h"
#include "formats/LumHaHscDecoder.h"

#include <memory>

class Lum_HA : public LumArchiveWalk {
public:
    Lum_HA();

private:
    LumResult<int64_t> FirstHeader(LumFile& archive) override;
    LumResult<HeaderFound> ReadHeader(LumFile& archive, int64_t position, Member& member) override;
    LumStatus Decode(const Member& member, LumBitReader& in, LumMemberOutput& out) override;

    std::unique_ptr<LumHaAscDecoder> asc_;
    std::unique_ptr<LumHaHscDecoder> hsc_;
};
