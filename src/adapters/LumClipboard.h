#pragma once
// Copying text to the desktop's clipboard. Qt offers the text in every
// text form the desktop asks for (UTF-8 and the older 8-bit forms), which
// takes the place of putting it there once as UTF-16 and once in the
// system's 8-bit code page.
#include <string>

namespace LumClipboard {

// Puts the text on the clipboard; an empty text leaves the clipboard as
// it is.
void SetText(const std::u16string& text);
std::u16string Text();

}  // namespace LumClipboard
