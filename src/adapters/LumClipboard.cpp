/*
 * Thin wrappers over Qt's application clipboard; each does nothing, or gives empty text, when no
 * clipboard exists.
 */
#include "adapters/LumClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace LumClipboard {

void SetText(const std::u16string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text.empty() || clipboard == nullptr)
        return;
    clipboard->setText(QString::fromStdU16String(text), QClipboard::Clipboard);
}

std::u16string Text()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Only the Clipboard mode is read, not the X11 selection.
    return clipboard != nullptr ? clipboard->text(QClipboard::Clipboard).toStdU16String() : std::u16string();
}

}  // namespace LumClipboard
