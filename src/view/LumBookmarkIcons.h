#pragma once
// The six tool bar images of the bookmarks window, drawn in the style of
// the main tool bar's set (pale strokes, the amber ribbon) so the two
// windows read as one program.
#include <QPixmap>

namespace LumBookmarkIcons {

enum Image : int {
    SetBookmark = 0,
    GotoBookmark = 1,
    CustomPosition = 2,
    DeleteBookmark = 3,
    DeleteAll = 4,
    Close = 5,
};
inline constexpr int kImageCount = 6;
inline constexpr int kImageSize = 23;

// Image `index` at the given device pixel ratio; a null pixmap for other
// indexes.
QPixmap Picture(int index, qreal pixelRatio);

}  // namespace LumBookmarkIcons
