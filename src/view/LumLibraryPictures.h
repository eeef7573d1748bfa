#pragma once
// The library window's pictures: the tool bar images and the two book
// icons of the tree (a closed book, and an open one for the selected
// book). They are drawn in code, pale strokes on the window's dark teal,
// so that they need no image files.
#include <QPixmap>

#include <array>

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

    const QPixmap& Tool(int index) const { return tools_[size_t(index)]; }
    const QPixmap& BookIcon(bool selected) const { return selected ? openBook_ : book_; }

private:
    std::array<QPixmap, kToolImageCount> tools_;
    QPixmap book_;
    QPixmap openBook_;
};
