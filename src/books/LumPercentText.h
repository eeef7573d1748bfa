#pragma once
// A place in a book as the bookmark and contents lists show it: tenths of a
// percent of the text area, written in the shortest form ("50%", "0.1%",
// "12.5%") with the user's decimal separator.
#include <cstdint>
#include <string>

namespace LumPercentText {

// floor((offset - start) x 1000 / (end - start) + 0.5); 0 when the text area
// is empty.
int64_t Tenths(int64_t offset, int64_t start, int64_t end);

// The tenths as a percentage: no fraction when it is whole, else one
// decimal after `separator`; then "%".
std::u16string Text(int64_t tenths, char16_t separator);

}  // namespace LumPercentText
