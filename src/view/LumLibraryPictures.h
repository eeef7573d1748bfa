#pragma once
// The library window's pictures: the tool bar images and the two book
// icons of the tree (a closed book, and an open one for the selected
// book). They are drawn in code, pale strokes on the window's dark teal,
// so that they need no image files. Each is drawn at the device pixel
// ratio of the screen it shows on, never scaled up from a 1x bitmap.
#include <QIcon>
#include <QPixmap>

#include <array>
#include <deque>

class LumLibraryPictures {
public:
    enum ToolImage : int {
        Import = 0,
        Read,
        Delete,
        DeleteAll,
        MoreLines,
        FewerLines,
        Emblem,
        FullScreen,
        Close,
    };
    static constexpr int kToolImageCount = 9;
    static constexpr int kToolImageSize = 23;
    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 14;

    LumLibraryPictures();

    // The tool image at the common desktop ratios.
    const QIcon& Tool(int index) const { return tools_[size_t(index)]; }
    // The book icon drawn at `pixelRatio` (kIconWidth x kIconHeight logical
    // pixels).
    const QPixmap& BookIcon(bool selected, qreal pixelRatio) const;

private:
    std::array<QIcon, kToolImageCount> tools_;
    // Drawn on first use per ratio; a deque keeps the references handed
    // out valid.
    mutable std::deque<QPixmap> books_;
    mutable std::deque<QPixmap> openBooks_;
};
