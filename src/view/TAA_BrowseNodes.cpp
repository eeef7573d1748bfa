// The library window's nodes: how large each is and how it is painted.
#include "view/TAA_Browse.h"

#include "books/LumBrowseFileObject.h"
#include "books/LumLibraryTree.h"
#include "view/TLumTreeView.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Fill colours for the three painted parts of the tree: a book's header line, the preview lines
// under it, and a group's caption line, each in a selected and an unselected shade.
const QColor kHeaderSelected(191, 198, 226);
const QColor kHeader(211, 214, 191);
const QColor kPreviewSelected(219, 226, 255);
const QColor kPreview(184, 187, 164);
const QColor kGroupSelected(164, 171, 198);
const QColor kGroup(0, 224, 0);
// The first three columns leave this much room after their widest text.
constexpr int kColumnSlack = 30;
// Room kept at both ends of a book's header and preview; the icon and the texts start after it,
// and the clip rectangles stop that far from the right edge.
constexpr int kTextInset = 4;
constexpr int kIconGap = 2;
constexpr int kHeaderSlack = 8;
constexpr int kPreviewSlack = 8;
constexpr int kNodeSlack = 3;
constexpr int kCaptionSlack = 5;
constexpr int kCaptionLeft = 1;

// Builds the QString from the view's pointer and length, so the text needs no terminating null.
QString FromView(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

// Gives four column texts in a fixed order (file name, size, author, title), each led by its label
// from MainText. A missing author or title gives an empty string rather than no entry, so the
// column still counts its shared width and PaintBookNode only skips drawing it.
std::vector<QString> TAA_Browse::ColumnTexts(const LumBrowseFileObject& entry) const
{
    std::vector<QString> texts;
    texts.push_back(MainText("Filename") + QString::fromStdU16String(entry.sourceName));
    texts.push_back(MainText("FileSize") + QString::number(entry.sourceSize));
    texts.push_back(entry.Author().empty() ? QString() : MainText("Author") + QString::fromStdU16String(entry.Author()));
    texts.push_back(entry.Title().empty() ? QString() : MainText("Title") + QString::fromStdU16String(entry.Title()));
    return texts;
}

// The width of the widest visible preview line plus kPreviewSlack, measured once per entry and
// kept in previewWidths_; DeleteEntry and DeleteAllClick erase entries from this cache together
// with the books.
int TAA_Browse::PreviewWidth(const LumBrowseFileObject& entry)
{
    const auto it = previewWidths_.find(&entry);
    if (it != previewWidths_.end())
        return it->second;
    const QFontMetrics metrics(treeFont_);
    int widest = 0;
    for (const LumBrowseFileText* line : LumLibraryTree::VisiblePreview(entry, visibleLines_.Count()))
        widest = std::max(widest, metrics.horizontalAdvance(FromView(line->text)));
    const int width = widest + kPreviewSlack;
    previewWidths_.emplace(&entry, width);
    return width;
}

// A null node resets columnWidths_ to zero for a new sizing pass. Each book then widens the shared
// column widths to fit its own texts, so every book's columns line up at the widest text seen so
// far. For example, a 120 px file name text sets column 0 to at least 150.
QSize TAA_Browse::AskNodeSize(TLumTreeViewNode* node)
{
    if (node == nullptr) {
        std::fill(std::begin(columnWidths_), std::end(columnWidths_), 0);
        return QSize();
    }
    const QFontMetrics metrics(treeFont_);
    if (node->kind == TLumTreeNodeKind::Group)
        return QSize(metrics.horizontalAdvance(node->caption) + kCaptionSlack, metrics.height());
    const std::vector<QString> texts = ColumnTexts(*node->entry);
    for (size_t i = 0; i < texts.size(); ++i) {
        // Only the first three columns get kColumnSlack; the title is last, so nothing follows it.
        const int width = metrics.horizontalAdvance(texts[i]) + (i < 3 ? kColumnSlack : 0);
        columnWidths_[i] = std::max(columnWidths_[i], width);
    }
    // A book is as wide as the larger of its header (icon, gap, the four shared columns and slack)
    // and its preview, plus kNodeSlack, and it is previewHeight_ tall.
    const int header = LumLibraryPictures::kIconWidth + kIconGap + columnWidths_[0] + columnWidths_[1] +
        columnWidths_[2] + columnWidths_[3] + kHeaderSlack;
    return QSize(std::max(header, PreviewWidth(*node->entry)) + kNodeSlack, previewHeight_);
}

void TAA_Browse::PaintNode(TLumTreeViewNode& node, QPainter& painter, const QRect& rect)
{
    painter.setFont(treeFont_);
    if (node.kind == TLumTreeNodeKind::Book) {
        PaintBookNode(node, painter, rect);
        return;
    }
    // A group is one filled line with its caption drawn on the font's baseline.
    painter.fillRect(rect, node.selected ? kGroupSelected : kGroup);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(treeFont_);
    painter.drawText(rect.left() + kCaptionLeft, rect.top() + metrics.ascent(), node.caption);
}

void TAA_Browse::PaintBookNode(const TLumTreeViewNode& node, QPainter& painter, const QRect& rect)
{
    const LumBrowseFileObject& entry = *node.entry;
    const QFontMetrics metrics(treeFont_);
    // The header is one text line high, or the whole rect when that is shorter.
    const QRect header(rect.left(), rect.top(), rect.width(), std::min(lineHeight_, rect.height()));
    painter.fillRect(header, node.selected ? kHeaderSelected : kHeader);
    // The picture source gets the device's pixel ratio, or 1.0 when there is no device.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap& icon = pictures_.BookIcon(node.selected, ratio);
    // The icon is centred in the line; max(0, ...) pins it to the top when the line is shorter
    // than the icon.
    painter.drawPixmap(header.left() + kTextInset,
        header.top() + std::max(0, (header.height() - LumLibraryPictures::kIconHeight) / 2), icon);

    painter.setPen(Qt::black);
    // Long texts are cut at the inset; x moves by the shared column widths, so the columns align
    // across all books.
    painter.setClipRect(header.adjusted(kTextInset, 0, -kTextInset, 0));
    int x = header.left() + kTextInset + LumLibraryPictures::kIconWidth + kIconGap;
    const std::vector<QString> texts = ColumnTexts(entry);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].isEmpty())
            painter.drawText(x, header.top() + metrics.ascent(), texts[i]);
        x += columnWidths_[i];
    }

    // The preview takes the rest of the rect; it starts at header.bottom() + 1 because a QRect's
    // bottom is inclusive.
    const QRect area(rect.left(), header.bottom() + 1, rect.width(), rect.height() - header.height());
    painter.setClipping(false);
    if (area.height() <= 0)
        return;
    painter.fillRect(area, node.selected ? kPreviewSelected : kPreview);
    painter.setClipRect(area.adjusted(kTextInset, 0, -kTextInset, 0));
    int y = area.top();
    // Lines are lineHeight_ apart, and drawing stops once y reaches the area's bottom.
    for (const LumBrowseFileText* line : LumLibraryTree::VisiblePreview(entry, visibleLines_.Count())) {
        if (y >= area.bottom())
            break;
        painter.drawText(area.left() + kTextInset, y + metrics.ascent(), FromView(line->text));
        y += lineHeight_;
    }
    painter.setClipping(false);
}
