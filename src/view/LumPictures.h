#pragma once
// The main window's pictures: the nine tool bar images, the digit images
// the gauge and the title scroller write numbers with, and the two speed
// buttons of the gauge. They are drawn in code as one set (pale strokes
// with an amber accent on the tool bar's dark teal, digits in the gauge's
// green), at the screen's pixel ratio so that they stay sharp on
// high-density displays.
#include <QImage>
#include <QPixmap>

#include <array>
#include <string_view>

class LumPictures {
public:
    // Tool bar images, in the order the tool buttons use them.
    enum ToolImage : int {
        OpenBook = 0,
        AutoScroll = 1,
        TextFormatting = 2,
        Options = 3,
        Bookmarks = 4,
        Minimize = 5,
        FullScreen = 6,
        Exit = 7,
        AddBookmark = 8,
    };
    static constexpr int kToolImageCount = 9;
    static constexpr int kToolImageSize = 23;
    // Every digit image has this height (logical pixels).
    static constexpr int kDigitHeight = 28;
    static constexpr int kDigitWidth = 15;
    static constexpr int kPunctuationWidth = 6;
    static constexpr int kPercentWidth = 18;
    static constexpr int kBlankWidth = 8;
    // Both speed buttons share one size.
    static constexpr int kSpeedButtonWidth = 16;
    static constexpr int kSpeedButtonHeight = 13;

    explicit LumPictures(qreal pixelRatio = 1.0);

    // Draws the set again for another pixel ratio (a window moved to a
    // screen of another density); nothing happens when the ratio is the
    // same.
    void SetPixelRatio(qreal pixelRatio);
    qreal PixelRatio() const { return ratio_; }

    const QPixmap& Tool(int index) const;
    // The image of a character: "0" to "9", "%", "." and ":"; every other
    // character gets the blank image.
    const QImage& Digit(char16_t c) const;
    const QImage& Faster() const { return faster_; }
    const QImage& Slower() const { return slower_; }

    // Places the digit images of `text` side by side; the result's logical
    // size is the used rectangle (kDigitHeight high).
    QImage DrawDigits(std::u16string_view text) const;
    // The logical width DrawDigits gives `text`.
    int DigitsWidth(std::u16string_view text) const;

private:
    void Build();

    qreal ratio_ = 1.0;
    std::array<QPixmap, kToolImageCount> tools_;
    std::array<QImage, 10> digits_;
    QImage point_;
    QImage colon_;
    QImage percent_;
    QImage blank_;
    QImage faster_;
    QImage slower_;
};
