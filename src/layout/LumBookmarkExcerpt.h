#pragma once
// The name a new bookmark gets: the text that starts at its offset, read
// run by run from the book (space runs and line breaks become single
// spaces between runs, a run's leading tab is dropped) until 256
// characters or the end of the text. The contents list and the
// companion's search results read their excerpts the same way, with their
// own end and length.
#include <cstdint>
#include <string>

class LumBookText;

namespace LumBookmarkExcerpt {

inline constexpr size_t kLength = 256;

// Whole runs are read until the excerpt holds `length` characters or more.
std::u16string Read(LumBookText& text, uint32_t position, uint32_t end, size_t length = kLength);

}  // namespace LumBookmarkExcerpt
