#pragma once
// The LZX transform of a LIT section. A section is compressed as a run of
// independently decodable pieces, one per window of output; the section's
// reset table tells where in the compressed data each piece starts. The
// transform cuts the data at those points and decodes piece by piece.
#include "formats/LumLZX.h"
#include "platform/LumResult.h"

#include <cstdint>
#include <span>
#include <vector>

// The transform's GUID in registry form, as it appears in a transform list
// and in the name of the reset table's folder.
inline constexpr char16_t kLzxTransformGuid[] = u"{0A9007C6-4076-11D3-8789-0000F8105754}";

// Decodes one section. `control` is the transform's control record (its
// first word counts the words that follow; the second is "LZXC"; the fourth
// gives the window size in units of 32 KiB), `resetTable` the section's
// reset table. Gives exactly the uncompressed length the reset table
// declares; fails (Damaged, Unsupported) on a control record, reset table
// or stream that does not hold up.
[[nodiscard]] LumResult<std::vector<uint8_t>> LzxSectionTransform(LumLZX& decoder,
    std::span<const uint8_t> compressed, std::span<const uint8_t> control, std::span<const uint8_t> resetTable);
