#pragma once
// The file an archive reader writes one member into, with the running
// checks the formats need: a byte count and a CRC-16 or CRC-32 over every
// byte written. Output beyond the member's declared size is cut off, so a
// damaged stream cannot grow the file past what the header promised.
#include "storage/LumFile.h"

#include <cstdint>
#include <functional>
#include <string>

class LumMemberOutput {
public:
    enum class Check { Crc16, Crc32 };

    // How writing one member ended.
    enum class Outcome {
        // The file was written; it was deleted again when its CRC or its
        // length differed from what the header declared.
        Finished,
        // The file could not be created.
        NotCreated,
        // The stream is damaged (or writing failed); no file is left.
        Damaged,
    };

    // Writes a member into `path` through `decode`, which returns false for
    // a damaged stream, and checks the result against the declared CRC.
    static Outcome Extract(const std::u16string& path, Check check, uint64_t declaredSize, uint32_t storedCrc,
        const std::function<bool(LumMemberOutput&)>& decode);

    LumMemberOutput(Check check, uint64_t declaredSize);

    // Creates (or replaces) the file; false when it cannot be created.
    bool Create(const std::u16string& path);
    void Write(const uint8_t* data, size_t length);
    // Closes the file; Discard closes and deletes it.
    void Close();
    void Discard();

    uint64_t Written() const { return written_; }
    uint64_t Remaining() const { return declaredSize_ - written_; }
    uint16_t Crc16() const { return crc16_; }
    // The finished CRC-32 (register complemented).
    uint32_t Crc32() const { return ~crc32_; }

private:
    Check check_;
    uint64_t declaredSize_;
    uint64_t written_ = 0;
    uint16_t crc16_ = 0;
    uint32_t crc32_;
    LumFile file_;
    std::u16string path_;
};
