#pragma once
// The library's tree control: a custom painted tree placed in a scroll
// area. The visible nodes (the roots and the children of expanded nodes)
// are stacked in tree order, each as high as its owner says and indented
// one column per depth level; the control is as wide as the widest node and
// as high as the stack, and the scroll area moves it. Only the nodes that
// meet the visible part are painted, into an off-screen image that is then
// copied to the screen, so a library of thousands of books paints as fast
// as a small one.
//
// The owner sizes and paints the nodes through the handlers below; the
// control draws the indentation columns with their connector lines and
// expand boxes itself. A batch counter (UpdateStart / UpdateFinish) keeps a
// rebuild of the whole tree to one relayout.
#include "view/TLumTreeViewNode.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;

class TLumTreeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIndent = 16;
    static constexpr int kMinNodeHeight = 10;
    static constexpr int kExpandBox = 8;
    // Wheel events closer together than this are one turn of the wheel.
    static constexpr double kWheelDebounceSeconds = 0.01;

    explicit TLumTreeView(QWidget* parent = nullptr);
    ~TLumTreeView() override;

    // The scroll area the control lives in; selection keeps the selected
    // node inside its viewport, and painting is limited to the viewport.
    void SetScrollBox(QScrollArea* scrollBox) { scrollBox_ = scrollBox; }
    void SetBackground(const QColor& colour) { background_ = colour; }
    QColor Background() const { return background_; }
    // The clock the wheel debounce reads, in seconds; tests drive it.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // ---- Handlers the owner attaches ----
    // Paints a node into the off-screen image. `rect` runs from the node's
    // indented left edge to the control's right edge. Clearing
    // `defaultDraw` skips the control's own drawing of the node's columns.
    std::function<void(TLumTreeViewNode& node, QPainter& painter, const QRect& rect, bool& defaultDraw)> OnPaintNode;
    // The size of a node; called first with null at every relayout.
    std::function<QSize(TLumTreeViewNode* node)> OnAskNodeSize;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos, TLumTreeViewNode* node)>
        OnMouseDown;
    std::function<void(QKeyEvent* event)> OnKeyDown;
    std::function<void(TLumTreeViewNode* node)> OnChangeNode;
    std::function<void(TLumTreeViewNode* node)> OnDoubleClick;

    // ---- Nodes ----
    TLumTreeViewNode* AddNode(TLumTreeViewNode* parent, TLumTreeNodeKind kind);
    // Removes the node with its children; the selection is dropped when it
    // was among them.
    void RemoveNode(TLumTreeViewNode* node);
    void Clear();
    const std::vector<TLumTreeViewNode*>& Roots() const { return roots_; }
    // Every node of the tree, in tree order.
    std::vector<TLumTreeViewNode*> AllNodes() const;
    TLumTreeViewNode* Selected() const { return selected_; }
    // The visible nodes in the order the last layout stacked them.
    const std::vector<TLumTreeViewNode*>& VisibleNodes() const { return visible_; }
    TLumTreeViewNode* NodeAt(int y) const;
    // The sibling after / before a node, or null.
    TLumTreeViewNode* NextSibling(const TLumTreeViewNode* node) const;
    TLumTreeViewNode* PreviousSibling(const TLumTreeViewNode* node) const;

    // ---- Batch updates and layout ----
    void UpdateStart() { ++updateCount_; }
    void UpdateFinish();
    // Relayouts at once, or when the last UpdateFinish comes.
    void UpdateView();
    int LayoutCount() const { return layoutCount_; }

    // ---- Selection and expansion ----
    void SetSelectedNode(TLumTreeViewNode* node);
    void SetExpanded(TLumTreeViewNode* node, bool expanded);
    void ToggleExpanded(TLumTreeViewNode* node) { SetExpanded(node, !node->expanded); }
    // Scrolls the scroll area so that the node's top (or, when it lies
    // below the visible part, its bottom) is visible.
    void MakeVisible(const TLumTreeViewNode* node);

    // The nodes the last paint drew (tests and the benchmark read it).
    int LastPaintedCount() const { return lastPainted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Relayout();
    void RecurseCalcSize(TLumTreeViewNode* node, int& y, int& width);
    void PaintDefaultDraw(QPainter& painter, const TLumTreeViewNode& node) const;
    void DrawDottedVertical(QPainter& painter, int x, int y0, int y1) const;
    void DrawDottedHorizontal(QPainter& painter, int x0, int x1, int y) const;
    void CollectNodes(TLumTreeViewNode* node, std::vector<TLumTreeViewNode*>& out) const;
    void SelectVisible(int index);
    int VisibleIndex(const TLumTreeViewNode* node) const;
    QRect PaintArea() const;
    double Now() const;

    std::vector<std::unique_ptr<TLumTreeViewNode>> owned_;
    std::vector<TLumTreeViewNode*> roots_;
    std::vector<TLumTreeViewNode*> visible_;
    TLumTreeViewNode* selected_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    QColor background_{32, 64, 64};
    std::function<double()> clock_;
    int updateCount_ = 0;
    bool layoutDue_ = false;
    bool selecting_ = false;
    int layoutCount_ = 0;
    int lastPainted_ = 0;
    double lastWheel_ = -1.0;
};
