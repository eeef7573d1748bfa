#pragma once
// Messages that name a file: the interface text, then the name. Some texts
// end in a blank or a dash for the name to follow ("Error during file
// conversion ", "MS Word cannot open file - "); the others ("File CRC
// error") get a colon and a blank, so that the name never runs into the
// last word.
#include <QString>

namespace LumMessageText {

QString WithName(const QString& text, const QString& name);

}  // namespace LumMessageText
