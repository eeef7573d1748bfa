#pragma once
// Reader of ARJ archives: finds the archive start (also behind a
// self-extracting program stub), checks the CRC-32 of every header and
// decodes methods 0 (stored), 1 to 3 (LZSS with static Huffman coding) and
// 4 (LZSS with simple bit codes). Garbled members, folders and members of
// newer methods or versions are listed but yield no file.
#include "formats/LumArchiveWalk.h"
#include "formats/LumArjFastDecoder.h"
#include "formats/LumLzssHuffmanDecoder.h"

#include <cstdint>
#include <vector>

class LumArj : public LumArchiveWalk {
public:
    LumArj();

private:
    LumResult<int64_t> FirstHeader(LumFile& archive) override;
    LumResult<HeaderFound> ReadHeader(LumFile& archive, int64_t position, Member& member) override;
    LumStatus CanDecode(const Member& member) const override;
    LumStatus Decode(const Member& member, LumBitReader& in, LumMemberOutput& out) override;

    // The member header's fields that decide whether it can be decoded.
    uint8_t minVersion_ = 0;
    uint8_t flags_ = 0;
    uint8_t fileType_ = 0;
    std::vector<uint8_t> header_;
    LumLzssHuffmanDecoder huffmanDecoder_;
    LumArjFastDecoder fastDecoder_;
};
