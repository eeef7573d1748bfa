#pragma once
// The block types and flags of RAR 1.5 to 4 archives that both the header
// walk and the volume scan read.
#include <cstdint>

namespace Rar4Blocks {

// Block types.
inline constexpr uint8_t kMain = 0x73;
inline constexpr uint8_t kFile = 0x74;
inline constexpr uint8_t kService = 0x7A;
inline constexpr uint8_t kEnd = 0x7B;

// Every block starts with its CRC, type, flags and size.
inline constexpr uint32_t kBaseHeader = 7;
// Any block: a 32-bit data size follows the base header.
inline constexpr uint16_t kLongBlock = 0x8000;

// Main block flags.
inline constexpr uint16_t kMainVolume = 0x0001;
inline constexpr uint16_t kMainSolid = 0x0008;
inline constexpr uint16_t kMainEncrypted = 0x0080;

// File block flags.
inline constexpr uint16_t kFileSplitAfter = 0x0002;
inline constexpr uint16_t kFileEncrypted = 0x0004;
inline constexpr uint16_t kFileFolderBits = 0x00E0;
inline constexpr uint16_t kFileLargeSizes = 0x0100;
inline constexpr uint16_t kFileUnicodeName = 0x0200;

// End block flags.
inline constexpr uint16_t kEndNextVolume = 0x0001;

}  // namespace Rar4Blocks
