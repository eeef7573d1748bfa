#pragma once
// Reading the book text item by item: text runs (a length byte and that
// many UTF-16LE code units), space runs (0, k) and source line breaks
// (0, 0).
#include "layout/LumBookText.h"

#include <cstdint>
#include <string>

namespace LumRunReader {

// Returns the next text run's characters from `position`, skipping space
// runs and source line breaks (counted in `breaks`, reset first), and moves
// `position` past it. At `limit` it returns an empty text with `position`
// at or past `limit`. A run reaching past the limit is cut there.
[[nodiscard]] std::u16string ReadNextRun(LumBookText& text, uint32_t& position, uint32_t limit, int& breaks);

}  // namespace LumRunReader
