#pragma once
// The language files of resources/lang, compiled into the program by the
// build (resources/lang/EmbedTexts.cmake writes the definition), so the
// program finds its texts without any installed data file.
#include <cstddef>
#include <span>

struct LumEmbeddedText {
    const char* code;  // the file name stem, such as "en"
    const unsigned char* bytes;
    std::size_t size;
};

std::span<const LumEmbeddedText> EmbeddedTexts();
