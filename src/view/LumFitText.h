#pragma once
// The options panel keeps its design sizes in every language: a caption
// that is too wide for its control in a language with longer words is set
// a little smaller instead of being cut off.
#include <QString>

class QWidget;

namespace LumFitText {

// The smallest text size a caption is reduced to; below it the caption is
// cut rather than made unreadable.
inline constexpr int kSmallestPixels = 8;

// Gives `widget` the largest pixel size from `largest` down to
// kSmallestPixels at which every line of `text` is at most `room` pixels
// wide.
void Fit(QWidget& widget, const QString& text, int room, int largest);

}  // namespace LumFitText
