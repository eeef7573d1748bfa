#pragma once
// Reader of ARJ archives: finds the archive start (also behind a
// self-extracting program stub), checks the CRC-32 of every header and
// decodes methods 0 (stored), 1 to 3 (LZSS with static Huffman coding) and
// 4 (LZSS with simple bit codes). Garbled members, folders and members of
// newer methods or versions are listed but yield no file.
#include "formats/LumArchiveReader.h"
#include "formats/LumArjFastDecoder.h"
#include "formats/LumLzssHuffmanDecoder.h"
#include "storage/LumFile.h"

#include <cstdint>
#include <string>
#include <vector>

class LumMemberOutput;

class LumArj : public LumArchiveReader {
public:
    LumArj();

    bool OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder) override;
    std::u16string ReadEntry(LumArchiveEntry& entry) override;
    void SkipEntry() override;
    std::u16string ExtractEntry() override;
    void CloseArchive() override;

private:
    enum class HeaderState { None, Read, Closed };
    enum class HeaderResult { Member, End, Bad };

    int64_t FindArchiveStart();
    HeaderResult ReadHeader();
    bool SkipExtendedHeaders();
    bool EnsureHeader();
    bool CanExtract() const;
    bool WriteData(LumMemberOutput& out);
    void PassMember();

    LumFile archive_;
    std::u16string destination_;
    HeaderState state_ = HeaderState::Closed;
    int64_t position_ = 0;
    std::vector<uint8_t> header_;
    uint8_t minVersion_ = 0;
    uint8_t flags_ = 0;
    uint8_t method_ = 0;
    uint8_t fileType_ = 0;
    uint32_t storedCrc_ = 0;
    LumArchiveEntry entry_;
    LumLzssHuffmanDecoder huffmanDecoder_;
    LumArjFastDecoder fastDecoder_;
};
