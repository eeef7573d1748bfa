#pragma once
// The name a new bookmark gets: the text that starts at its offset, read
// run by run from the book (space runs and line breaks become single
// spaces between runs, a run's leading tab is dropped) until 256
// characters or the end of the text.
#include <cstdint>
#include <string>

class LumBookText;

namespace LumBookmarkExcerpt {

inline constexpr size_t kLength = 256;

std::u16string Read(LumBookText& text, uint32_t position, uint32_t end);

}  // namespace LumBookmarkExcerpt
