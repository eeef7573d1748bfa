/*
 * Shrinks the widget's font one pixel at a time, starting from largest, until the widest line of
 * text fits in room; if no size fits, the smallest size stays set.
 */
#include "view/LumFitText.h"

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace LumFitText {

void Fit(QWidget& widget, const QString& text, int room, int largest)
{
    QFont font = widget.font();
    const QStringList lines = text.split(u'\n');
    for (int pixels = largest; pixels >= kSmallestPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= room)
            break;
    }
    widget.setFont(font);
}

}  // namespace LumFitText
