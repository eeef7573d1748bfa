#pragma once
// Text exported from documents set in a symbol font carries the font's byte
// values at U+F020..U+F0FF, where such fonts place their glyphs. The import
// turns those into the characters the Adobe Symbol encoding assigns to the
// byte, so Greek letters and mathematical signs read correctly in any font.

// The character for `unit`: a remapped symbol, or `unit` itself when it lies
// outside U+F020..U+F0FF or its byte (0x7F-0x9F, 0xF0, 0xFF) has no
// character in that encoding.
char16_t RemapSymbolFont(char16_t unit);
