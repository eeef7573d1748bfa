#pragma once
// A book's text as plain lines: one line per paragraph that holds a source
// line, its words separated by single spaces, with the paragraph's heading
// mark. An empty paragraph (the one a preformatted first line leaves at
// the start) holds no source line and gives no line.
#include <cstdint>
#include <functional>
#include <string_view>

class LumBookFile;

// Called once per line, in order.
using BookTextLine = std::function<void(std::u16string_view text, bool heading)>;

// Returns false when an item of the text area runs past its paragraph
// (possible only in a crafted file); the lines before it were delivered.
bool WriteBookText(LumBookFile& book, const BookTextLine& line);
