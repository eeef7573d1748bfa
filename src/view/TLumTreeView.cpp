/*
 * Shows a tree of nodes the view owns, drawn as rows with dotted connectors and expand boxes,
 * while the owner supplies node sizes, content and reactions through callbacks. owned_ holds the
 * nodes by unique_ptr, and roots_ and each node's children hold raw pointers to them. Structural
 * and expansion changes go through UpdateView, which runs Relayout at once or, while updateCount_
 * is above zero, marks it due for UpdateFinish. Relayout records each shown node's top and height
 * and lists the shown nodes in visible_ in display order. Painting, hit testing and keyboard and
 * wheel navigation all read visible_, and MakeVisible drives the scroll bar of scrollBox_ when one
 * is set.
 */
#include "view/TLumTreeView.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace {

// The connector dots and the expand box are white on the background.
const QColor kLineColour(255, 255, 255);

// Monotonic seconds for the wheel debounce; wall-clock changes do not affect it.
double SteadySeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

} // namespace

TLumTreeView::TLumTreeView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TreeView"));
    setFocusPolicy(Qt::StrongFocus);
    // The control paints every pixel of what it shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The control starts non-empty, and Relayout also keeps it at least 1 x 1.
    resize(1, 1);
}

TLumTreeView::~TLumTreeView() = default;

// ---- Nodes ----------------------------------------------------------------------

TLumTreeViewNode* TLumTreeView::AddNode(TLumTreeViewNode* parent, TLumTreeNodeKind kind)
{
    auto node = std::make_unique<TLumTreeViewNode>();
    node->kind = kind;
    node->parent = parent;
    // Roots have depth 1. A node of depth n has its connector column at (n - 1) * kIndent and its
    // content from n * kIndent.
    node->depth = parent != nullptr ? parent->depth + 1 : 1;
    TLumTreeViewNode* raw = node.get();
    // owned_ holds the only owning pointer; the returned raw pointer stays valid until RemoveNode
    // removes it or its ancestor, or Clear runs.
    owned_.push_back(std::move(node));
    (parent != nullptr ? parent->children : roots_).push_back(raw);
    UpdateView();
    return raw;
}

// Preorder: the node, then each child's subtree, regardless of whether nodes are expanded.
void TLumTreeView::CollectNodes(TLumTreeViewNode* node, std::vector<TLumTreeViewNode*>& out) const
{
    out.push_back(node);
    for (TLumTreeViewNode* child : node->children)
        CollectNodes(child, out);
}

std::vector<TLumTreeViewNode*> TLumTreeView::AllNodes() const
{
    std::vector<TLumTreeViewNode*> nodes;
    for (TLumTreeViewNode* root : roots_)
        CollectNodes(root, nodes);
    return nodes;
}

void TLumTreeView::RemoveNode(TLumTreeViewNode* node)
{
    if (node == nullptr)
        return;
    std::vector<TLumTreeViewNode*> doomed;
    CollectNodes(node, doomed);
    std::vector<TLumTreeViewNode*>& siblings = node->parent != nullptr ? node->parent->children : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    // The whole subtree goes, so a selection anywhere inside it is dropped, without calling
    // OnChangeNode.
    const std::unordered_set<const TLumTreeViewNode*> gone(doomed.begin(), doomed.end());
    if (gone.count(selected_) != 0)
        selected_ = nullptr;
    // visible_ is emptied before the nodes are destroyed so it holds no freed pointers. If layout
    // is deferred it stays empty until UpdateFinish, and NodeAt and paintEvent see no nodes
    // meanwhile.
    visible_.clear();
    std::erase_if(owned_, [&](const std::unique_ptr<TLumTreeViewNode>& n) { return gone.count(n.get()) != 0; });
    UpdateView();
}

void TLumTreeView::Clear()
{
    selected_ = nullptr;
    visible_.clear();
    roots_.clear();
    owned_.clear();
    UpdateView();
}

TLumTreeViewNode* TLumTreeView::NextSibling(const TLumTreeViewNode* node) const
{
    const std::vector<TLumTreeViewNode*>& siblings = node->parent != nullptr ? node->parent->children : roots_;
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    // Returns nullptr for the last sibling or for a node not found among its parent's children;
    // the cost is linear in the number of siblings.
    return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
}

TLumTreeViewNode* TLumTreeView::PreviousSibling(const TLumTreeViewNode* node) const
{
    const std::vector<TLumTreeViewNode*>& siblings = node->parent != nullptr ? node->parent->children : roots_;
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    return it != siblings.end() && it != siblings.begin() ? *(it - 1) : nullptr;
}

// ---- Layout ---------------------------------------------------------------------

void TLumTreeView::UpdateFinish()
{
    // The count never drops below zero. Layout runs once, at the outermost finish, and only if
    // UpdateView asked for it.
    if (updateCount_ > 0)
        --updateCount_;
    if (updateCount_ == 0 && layoutDue_)
        Relayout();
}

void TLumTreeView::UpdateView()
{
    if (updateCount_ > 0) {
        layoutDue_ = true;
        return;
    }
    Relayout();
}

void TLumTreeView::Relayout()
{
    layoutDue_ = false;
    ++layoutCount_;
    visible_.clear();
    // The handler is called once with null before any node, so it must accept null; that result is
    // discarded.
    if (OnAskNodeSize)
        OnAskNodeSize(nullptr);
    int y = 0;
    int width = 0;
    for (TLumTreeViewNode* root : roots_)
        RecurseCalcSize(root, y, width);
    // Worked example: three nodes 20 pixels high, the widest a depth-2 node of width 100 with
    // kIndent 19, give a control of 138 x 60.
    resize(std::max(width, 1), std::max(y, 1));
    update();
}

void TLumTreeView::RecurseCalcSize(TLumTreeViewNode* node, int& y, int& width)
{
    const QSize size = OnAskNodeSize ? OnAskNodeSize(node) : QSize(0, 0);
    node->top = y;
    // Nodes are stacked without gaps: each top is the previous node's top plus its height, with
    // kMinNodeHeight as a floor.
    node->height = std::max(size.height(), kMinNodeHeight);
    node->width = size.width();
    y += node->height;
    width = std::max(width, node->depth * kIndent + node->width);
    // Only expanded branches are added, in preorder, so the tops in visible_ ascend. NodeAt and
    // paintEvent binary-search on that order.
    visible_.push_back(node);
    // Children of a collapsed node keep the top and height of the last layout that showed them.
    if (node->expanded) {
        for (TLumTreeViewNode* child : node->children)
            RecurseCalcSize(child, y, width);
    }
}

TLumTreeViewNode* TLumTreeView::NodeAt(int y) const
{
    // The visible nodes are stacked without gaps, so the one holding y is
    // the last that starts at or above it.
    const auto it = std::upper_bound(visible_.begin(), visible_.end(), y,
        [](int value, const TLumTreeViewNode* node) { return value < node->top; });
    // Either y lies above the first node or no node is shown.
    if (it == visible_.begin())
        return nullptr;
    TLumTreeViewNode* node = *(it - 1);
    // Worked example: tops 0, 20 and 40, each 20 high, and y = 25. upper_bound stops at the node
    // with top 40, the one before starts at 20, and 25 < 40, so it is returned. A y past the last
    // bottom gives nullptr.
    return y < node->top + node->height ? node : nullptr;
}

int TLumTreeView::VisibleIndex(const TLumTreeViewNode* node) const
{
    const auto it = std::find(visible_.begin(), visible_.end(), node);
    return it == visible_.end() ? -1 : int(it - visible_.begin());
}

// ---- Selection -------------------------------------------------------------------

void TLumTreeView::SetSelectedNode(TLumTreeViewNode* node)
{
    // OnChangeNode or a relayout can lead back here. The flag drops such nested calls instead of
    // recursing.
    if (selecting_)
        return;
    selecting_ = true;
    if (selected_ != nullptr)
        selected_->selected = false;
    selected_ = node;
    if (node != nullptr) {
        node->selected = true;
        bool expandedAny = false;
        // Every ancestor is expanded so the node gets a row, but a relayout runs only if one of
        // them was collapsed.
        for (TLumTreeViewNode* up = node->parent; up != nullptr; up = up->parent) {
            expandedAny = expandedAny || !up->expanded;
            up->expanded = true;
        }
        if (expandedAny)
            UpdateView();
        // If layout is still deferred, MakeVisible returns without scrolling, because the node's
        // top is stale.
        MakeVisible(node);
    }
    // This fires on every call, even when the node was already selected or is null.
    if (OnChangeNode)
        OnChangeNode(node);
    update();
    selecting_ = false;
}

void TLumTreeView::SetExpanded(TLumTreeViewNode* node, bool expanded)
{
    if (node == nullptr || node->expanded == expanded)
        return;
    node->expanded = expanded;
    UpdateView();
}

void TLumTreeView::MakeVisible(const TLumTreeViewNode* node)
{
    if (scrollBox_ == nullptr || node == nullptr || layoutDue_)
        return;
    QScrollBar* bar = scrollBox_->verticalScrollBar();
    const int viewHeight = scrollBox_->viewport()->height();
    // The bar's range follows the control's new size only once the scroll
    // area has laid itself out again.
    bar->setMaximum(std::max(bar->maximum(), height() - viewHeight));
    const int bottom = node->top + node->height;
    // Worked example: view 100 high, bar at 0, node at 250 and 20 high. bottom 270 > 100, so the
    // value becomes min(250, 170) = 170, and the node sits on the bottom edge. A node taller than
    // the view is aligned by its top.
    if (node->top < bar->value())
        bar->setValue(node->top);
    else if (bottom > bar->value() + viewHeight)
        bar->setValue(std::min(node->top, bottom - viewHeight));
}

void TLumTreeView::SelectVisible(int index)
{
    if (visible_.empty())
        return;
    // Clamping keeps Up on the first row and Down on the last row in place.
    SetSelectedNode(visible_[size_t(std::clamp(index, 0, int(visible_.size()) - 1))]);
}

// ---- Painting --------------------------------------------------------------------

QRect TLumTreeView::PaintArea() const
{
    if (scrollBox_ == nullptr)
        return rect();
    // The part of the control the viewport shows.
    const QWidget* viewport = scrollBox_->viewport();
    // The viewport's origin mapped into the control gives the scrolled offset; scrolled down 170
    // pixels, that is (0, 170).
    const QRect shown(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    return shown.intersected(rect());
}

void TLumTreeView::paintEvent(QPaintEvent* event)
{
    // Only the part the viewport shows is drawn, so a tall control does not render rows scrolled
    // out of sight.
    const QRect area = event->rect().intersected(PaintArea());
    lastPainted_ = 0;
    if (area.isEmpty())
        return;
    // The background and every node are composed off-screen and reach the widget in one drawImage.
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(background_);
    {
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        const auto first = std::upper_bound(visible_.begin(), visible_.end(), area.top(),
            [](int value, const TLumTreeViewNode* node) { return value < node->top; });
        // The search finds the first node starting below the area. Stepping back one includes a
        // node that starts above the area but reaches into it.
        for (auto it = first == visible_.begin() ? first : first - 1; it != visible_.end(); ++it) {
            TLumTreeViewNode& node = **it;
            // QRect's bottom() is inclusive, so a node starting on the last row of the area is
            // still drawn.
            if (node.top > area.bottom())
                break;
            if (node.top + node.height <= area.top())
                continue;
            const int left = node.depth * kIndent;
            const QRect nodeRect(left, node.top, std::max(width() - left, 0), node.height);
            bool defaultDraw = true;
            // save and restore keep the handler's pen, font or clip changes out of the default
            // drawing.
            painter.save();
            // The handler can clear defaultDraw to suppress the connectors. nodeRect starts at the
            // content indent and runs to the control's right edge.
            if (OnPaintNode)
                OnPaintNode(node, painter, nodeRect, defaultDraw);
            painter.restore();
            if (defaultDraw)
                PaintDefaultDraw(painter, node);
            ++lastPainted_;
        }
    }
    QPainter screen(this);
    screen.drawImage(area.topLeft(), image);
}

void TLumTreeView::DrawDottedVertical(QPainter& painter, int x, int y0, int y1) const
{
    // The start is rounded up to an even coordinate (17 becomes 18), so dots of adjacent rows fall
    // on one even grid and join into a single dotted line.
    for (int y = y0 + (y0 & 1); y < y1; y += 2)
        painter.drawPoint(x, y);
}

void TLumTreeView::DrawDottedHorizontal(QPainter& painter, int x0, int x1, int y) const
{
    for (int x = x0 + (x0 & 1); x < x1; x += 2)
        painter.drawPoint(x, y);
}

void TLumTreeView::PaintDefaultDraw(QPainter& painter, const TLumTreeViewNode& node) const
{
    const int top = node.top;
    const int bottom = node.top + node.height;
    // Only the indent is repainted. The content area keeps the background fill or whatever the
    // handler drew.
    painter.fillRect(0, top, node.depth * kIndent, node.height, background_);
    painter.setPen(kLineColour);
    // The columns of the ancestors carry a line down when the ancestor has
    // a later sibling.
    for (const TLumTreeViewNode* up = node.parent; up != nullptr; up = up->parent) {
        // Each ancestor with a later sibling has a line passing down its column through this row.
        if (NextSibling(up) != nullptr)
            DrawDottedVertical(painter, (up->depth - 1) * kIndent + kIndent / 2, top, bottom);
    }
    // The node's own column: a line from the previous sibling or the
    // parent down to the middle of the header, on to the next sibling, and
    // across to the node.
    const int x = (node.depth - 1) * kIndent + kIndent / 2;
    // The header middle uses at most kIndent of the height, so tall nodes keep their connector
    // near the top.
    const int middle = top + std::min(node.height, kIndent) / 2;
    // Only a root without a previous sibling starts its line at the middle, so nothing is drawn
    // above the first root.
    const bool above = node.parent != nullptr || PreviousSibling(&node) != nullptr;
    // Without a next sibling the line ends at middle + 1, which is exclusive, so the dot at the
    // middle is still drawn.
    DrawDottedVertical(painter, x, above ? top : middle, NextSibling(&node) != nullptr ? bottom : middle + 1);
    DrawDottedHorizontal(painter, x, node.depth * kIndent, middle);
    if (!node.HasChildren())
        return;
    // The box is centred on the junction. The minus bar is always drawn, and the vertical bar
    // added while collapsed makes a plus.
    const QRect box(x - kExpandBox / 2, middle - kExpandBox / 2, kExpandBox, kExpandBox);
    painter.fillRect(box, background_);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawLine(box.left() + 2, middle, box.right() - 2, middle);
    if (!node.expanded)
        painter.drawLine(x, box.top() + 2, x, box.bottom() - 2);
}

// ---- Input -------------------------------------------------------------------------

void TLumTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Hit testing uses only y, so a click anywhere across a row, indent included, selects that
    // node.
    TLumTreeViewNode* node = NodeAt(pos.y());
    setFocus();
    if (node != nullptr) {
        SetSelectedNode(node);
        const int column = node->depth - 1;
        // A toggle happens only on a left click inside the node's own connector column, where the
        // expand box is.
        if (event->button() == Qt::LeftButton && node->HasChildren() && pos.x() >= column * kIndent &&
            pos.x() < (column + 1) * kIndent)
            ToggleExpanded(node);
    }
    // OnMouseDown runs for every press, with nullptr when no row was hit.
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), pos, node);
}

void TLumTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    TLumTreeViewNode* node = NodeAt(event->position().toPoint().y());
    if (node != nullptr && event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick(node);
}

void TLumTreeView::keyPressEvent(QKeyEvent* event)
{
    // -1 when nothing is selected or the selection is not currently shown; Up then selects the
    // first row, and Down selects visible_[0].
    const int index = VisibleIndex(selected_);
    switch (event->key()) {
    case Qt::Key_Up:
        SelectVisible(index < 0 ? 0 : index - 1);
        break;
    case Qt::Key_Down:
        SelectVisible(index + 1);
        break;
    case Qt::Key_Home:
        SelectVisible(0);
        break;
    case Qt::Key_End:
        SelectVisible(int(visible_.size()) - 1);
        break;
    case Qt::Key_Left:
        // SetExpanded ignores a null selection or an unchanged state.
        SetExpanded(selected_, false);
        break;
    case Qt::Key_Right:
        SetExpanded(selected_, true);
        break;
    default:
        break;
    }
    // The owner sees every key after the built-in navigation has run.
    if (OnKeyDown)
        OnKeyDown(event);
    event->accept();
}

void TLumTreeView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const double now = Now();
    // A negative lastWheel_ means no earlier event. Each event, including a dropped one, restarts
    // the interval, so a stream of events closer together than kWheelDebounceSeconds moves the
    // selection only once.
    const bool tooSoon = lastWheel_ >= 0.0 && now - lastWheel_ < kWheelDebounceSeconds;
    lastWheel_ = now;
    if (tooSoon)
        return;
    const int index = VisibleIndex(selected_);
    // Turning the wheel away from the user (positive delta) moves the selection up one row, and
    // towards the user moves it down. Any scrolling comes only from MakeVisible.
    SelectVisible(delta > 0 ? (index < 0 ? 0 : index - 1) : index + 1);
}

double TLumTreeView::Now() const
{
    // A clock_ set by the owner replaces the steady clock, which lets tests control the debounce.
    return clock_ ? clock_() : SteadySeconds();
}
