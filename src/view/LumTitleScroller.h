#pragma once
// The tool bar's title scroller (PaintBoxToolBarFloat): the clock or the
// estimated reading time left in digit images at the right, and the open
// book's file name, size, author and title in two label and two value
// columns at the left. A value wider than its column slides left to show
// its end and back, each column on its own cycle. With "Teleprompter" the
// whole picture is mirrored like the text.
#include "view/LumTitleSlide.h"

#include <QFont>

#include <array>
#include <string>

class LumPictures;
class QPainter;

struct LumTitleState {
    std::u16string timeText;  // empty: no time shown
    bool bookShown = false;
    // "Filename", "FileSize", "Author", "Title" and their values.
    std::array<std::u16string, 4> labels;
    std::array<std::u16string, 4> values;
    bool scrollTitle = true;
    bool teleprompter = false;
};

class LumTitleScroller {
public:
    enum Fact { FileName = 0, FileSize = 1, Author = 2, Title = 3 };

    explicit LumTitleScroller(const LumPictures& pictures);

    void Paint(QPainter& painter, const QSize& size, const QFont& font, const LumTitleState& state, double now);

private:
    void PaintFacts(QPainter& painter, const QSize& size, const QFont& font, const LumTitleState& state,
        int reserved, double now);

    const LumPictures& pictures_;
    LumTitleSlide slide1_;
    LumTitleSlide slide2_;
};
