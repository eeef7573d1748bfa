#pragma once
// Reader of LZH (LHA) archives with level-0 member headers and the methods
// -lh0- (stored), -lh4- and -lh5- (LZSS with static Huffman coding). The
// archive must begin with a member header; the listing ends at the first
// header that fails its tests, including members of other methods and
// headers of other levels.
#include "formats/LumArchiveReader.h"
#include "formats/LumLzssHuffmanDecoder.h"
#include "storage/LumFile.h"

#include <cstdint>
#include <string>

class LumMemberOutput;

class LumLZH : public LumArchiveReader {
public:
    LumLZH();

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
    int64_t position_ = 0;  // header start, then data start once the header is read
    int64_t dataEnd_ = 0;
    int methodDigit_ = 0;
    uint32_t packedSize_ = 0;
    uint16_t storedCrc_ = 0;
    LumArchiveEntry entry_;
    LumLzssHuffmanDecoder decoder_;
};
