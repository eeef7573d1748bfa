#pragma once
// The file an archive reader writes one member into, with the running
// checks the formats need: a byte count and a CRC-16 or CRC-32 over every
// byte written. Output beyond the member's declared size is cut off, so a
// damaged stream cannot grow the file past what the header promised.
#include "platform/LumResult.h"
#include "storage/LumFile.h"

#include <cstdint>
#include <string>

class LumMemberOutput {
public:
    enum class Check { Crc16, Crc32 };

    LumMemberOutput(Check check, uint64_t declaredSize);
    LumMemberOutput(const LumMemberOutput&) = delete;
    LumMemberOutput& operator=(const LumMemberOutput&) = delete;

    // Creates (or replaces) the file; false when it cannot be created.
    [[nodiscard]] bool Create(const std::u16string& path);
    // Raises IoFailure when the file system refuses the bytes.
    void Write(const uint8_t* data, size_t length);
    // Closes the file and holds it against the header: a length or CRC
    // that differs is damage, and the file is removed. Raises IoFailure
    // when the last bytes cannot be written.
    [[nodiscard]] LumStatus Finish(uint32_t storedCrc);
    // Closes and removes the file; nothing is left of a member that failed.
    void Discard();

    [[nodiscard]] uint64_t Written() const { return written_; }
    [[nodiscard]] uint64_t Remaining() const { return declaredSize_ - written_; }
    [[nodiscard]] uint16_t Crc16() const { return crc16_; }
    // The finished CRC-32 (register complemented).
    [[nodiscard]] uint32_t Crc32() const { return ~crc32_; }

private:
    Check check_;
    uint64_t declaredSize_;
    uint64_t written_ = 0;
    uint16_t crc16_ = 0;
    uint32_t crc32_;
    LumFile file_;
    std::u16string path_;
};
