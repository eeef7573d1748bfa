#pragma once
// The name tables of the LIT tag encoding: tag and attribute numbers of the
// package document and of HTML, as the LIT format defines them. A number
// without a name gives nullptr.
#include <cstdint>

const char* LitPackageTagName(uint32_t code);
// One map serves every package tag. Three internal attributes have names
// that start with "<"; the decoder reads and drops their values.
const char* LitPackageAttributeName(uint32_t code);

const char* LitHtmlTagName(uint32_t code);
// The tag's own attribute map is consulted first, then the map of the
// attributes every HTML tag shares.
const char* LitHtmlAttributeName(uint32_t tag, uint32_t code);
