/*
 * Appends a name to a text, adding ": " unless the text is empty or ends in whitespace.
 */
#include "view/LumMessageText.h"

namespace LumMessageText {

QString WithName(const QString& text, const QString& name)
{
    if (name.isEmpty())
        return text;
    if (text.isEmpty() || text.back().isSpace())
        return text + name;
    return text + QStringLiteral(": ") + name;
}

}  // namespace LumMessageText
