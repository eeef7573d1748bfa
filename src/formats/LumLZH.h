#pragma once
// Reader of LZH (LHA) archives: member headers of levels 0 to 3 and the
// methods -lh0- (stored) and -lh4- to -lh7- (LZSS with static Huffman
// coding; -lh6- and -lh7- with their larger windows and more position
// codes). Folder and link entries (-lhd-) carry no data and are passed
// over. An archive behind a self-extracting program is found by searching
// the first 64 KiB for a header whose checksum or CRC holds. The listing
// ends at the first header that fails its tests, including members of
// other methods.
#include "formats/LumArchiveWalk.h"
#include "formats/LumLzhHeader.h"
#include "formats/LumLzssHuffmanDecoder.h"

class LumLZH : public LumArchiveWalk {
public:
    LumLZH();

    // How far into the file a self-extracting program may reach.
    static constexpr int64_t kStubSearchLimit = 65536;

private:
    LumResult<int64_t> FirstHeader(LumFile& archive) override;
    LumResult<HeaderFound> ReadHeader(LumFile& archive, int64_t position, Member& member) override;
    LumStatus Decode(const Member& member, LumBitReader& in, LumMemberOutput& out) override;

    LumLzssHuffmanDecoder lh5Decoder_;  // -lh4- and -lh5-
    LumLzssHuffmanDecoder lh6Decoder_;
    LumLzssHuffmanDecoder lh7Decoder_;
};
