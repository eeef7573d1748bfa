// The library's tree control: layout, batch updates, painting of the
// visible nodes only, keys, wheel debounce, clicks on the indentation and
// selection that scrolls.
#include "view/TLumTreeView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <set>

namespace {

// A tree of `groups` groups of `books` books each; books are `bookHeight`
// high and the groups 12.
struct Tree {
    QScrollArea box;
    // Created with new because QScrollArea::setWidget takes ownership, so the view is deleted
    // along with box.
    TLumTreeView* view = new TLumTreeView;
    // The time in seconds that the view reads through SetClock; the tests advance it by hand, so
    // adding 0.005 is 5 ms.
    double now = 100.0;
    std::set<TLumTreeViewNode*> painted;

    Tree(int groups, int books, int bookHeight, bool expanded)
    {
        box.setWidget(view);
        box.resize(300, 200);
        view->SetScrollBox(&box);
        view->SetClock([this] { return now; });
        // Groups are 80 by 12; a book is bookHeight high and 100 wide plus its child count, which
        // is 0 here, so every book is 100 wide.
        view->OnAskNodeSize = [bookHeight](TLumTreeViewNode* node) {
            if (node == nullptr)
                return QSize();
            return node->kind == TLumTreeNodeKind::Group ? QSize(80, 12) : QSize(100 + node->children.size(), bookHeight);
        };
        view->OnPaintNode = [this](TLumTreeViewNode& node, QPainter&, const QRect&, bool&) { painted.insert(&node); };
        view->UpdateStart();
        for (int g = 0; g < groups; ++g) {
            TLumTreeViewNode* group = view->AddNode(nullptr, TLumTreeNodeKind::Group);
            group->caption = QStringLiteral("G%1").arg(g);
            // Set on the field before any book is added; the layout at UpdateFinish then leaves
            // the books of a collapsed group out of the stack.
            group->expanded = expanded;
            for (int b = 0; b < books; ++b)
                view->AddNode(group, TLumTreeNodeKind::Book);
        }
        view->UpdateFinish();
    }

    // Roots are the nodes added with a null parent, in the order they were added.
    TLumTreeViewNode* Group(int g) const { return view->Roots()[size_t(g)]; }
    TLumTreeViewNode* Book(int g, int b) const { return Group(g)->children[size_t(b)]; }

    void Wheel(int delta)
    {
        // Only the vertical angle delta is set; -120 is one notch toward the user, which the wheel
        // test expects to move the selection down.
        QWheelEvent event(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }
};

} // namespace

class TLumTreeViewTest : public QObject {
    Q_OBJECT
private slots:
    void LayoutStacksVisibleNodesWithMinimumHeight();
    void BatchUpdateRelayoutsOnce();
    void PaintsOnlyNodesInTheViewport();
    void KeysMoveSelectionAndExpansion();
    void WheelMovesSelectionAndIgnoresBursts();
    void ClickOnOwnIndentationToggles();
    void SelectingExpandsAncestorsAndScrolls();
    void RemovingTheSelectedNodeDropsTheSelection();
};

void TLumTreeViewTest::LayoutStacksVisibleNodesWithMinimumHeight()
{
    // Books 4 pixels high are laid out at the 10-pixel minimum.
    Tree tree(2, 3, 4, true);
    // 2 groups plus 3 books each make 8 nodes, and each one starts where the previous one ends.
    const auto& visible = tree.view->VisibleNodes();
    QCOMPARE(int(visible.size()), 8);
    int y = 0;
    for (const TLumTreeViewNode* node : visible) {
        QCOMPARE(node->top, y);
        y += node->height;
    }
    QCOMPARE(tree.Book(0, 0)->height, TLumTreeView::kMinNodeHeight);
    // Group 0 is 12 high and its three books are raised to 10 each, so group 1 starts at 12 + 30 =
    // 42.
    QCOMPARE(tree.Group(1)->top, 12 + 3 * 10);
    QCOMPARE(tree.view->height(), 2 * 12 + 6 * 10);
    // Books are one level deeper: 2 x 16 + 100.
    QCOMPARE(tree.view->width(), 2 * TLumTreeView::kIndent + 100);

    // Collapsing a group takes its books out of the stack.
    tree.view->SetExpanded(tree.Group(0), false);
    // Only the 2 groups and group 1's 3 books remain, and group 1 now follows group 0 directly at
    // 12.
    QCOMPARE(int(tree.view->VisibleNodes().size()), 5);
    QCOMPARE(tree.Group(1)->top, 12);
    QCOMPARE(tree.view->height(), 2 * 12 + 3 * 10);

    // An empty tree still has a size.
    tree.view->Clear();
    QCOMPARE(tree.view->size(), QSize(1, 1));
}

void TLumTreeViewTest::BatchUpdateRelayoutsOnce()
{
    Tree tree(0, 0, 20, true);
    // The constructor's own batch has already laid out once, so the count is compared against the
    // value taken here.
    const int before = tree.view->LayoutCount();
    tree.view->UpdateStart();
    // A second UpdateStart nests: the first UpdateFinish below closes only this one and must lay
    // nothing out.
    tree.view->UpdateStart();
    for (int i = 0; i < 50; ++i)
        tree.view->AddNode(nullptr, TLumTreeNodeKind::Group);
    tree.view->UpdateFinish();
    QCOMPARE(tree.view->LayoutCount(), before);
    tree.view->UpdateFinish();
    QCOMPARE(tree.view->LayoutCount(), before + 1);
    QCOMPARE(int(tree.view->VisibleNodes().size()), 50);
}

void TLumTreeViewTest::PaintsOnlyNodesInTheViewport()
{
    // 20 groups of 50 books 20 pixels high: over 20,000 pixels of tree in
    // a 200-pixel viewport.
    Tree tree(20, 50, 20, true);
    tree.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree.box));
    const int viewport = tree.box.viewport()->height();
    const auto check = [&](int scroll) {
        tree.box.verticalScrollBar()->setValue(scroll);
        tree.painted.clear();
        tree.view->grab();
        QVERIFY(!tree.painted.empty());
        // Nodes are at least 10 high, so at most viewport / 10 whole rows fit, plus one row cut at
        // each edge.
        QVERIFY(int(tree.painted.size()) <= viewport / 10 + 2);
        for (const TLumTreeViewNode* node : tree.painted) {
            QVERIFY(node->top < scroll + viewport);
            QVERIFY(node->top + node->height > scroll);
        }
        // Every node that meets the viewport was painted.
        for (const TLumTreeViewNode* node : tree.view->VisibleNodes()) {
            if (node->top < scroll + viewport && node->top + node->height > scroll)
                QVERIFY(tree.painted.count(const_cast<TLumTreeViewNode*>(node)) == 1);
        }
    };
    check(0);
    // 5003 is odd while every top is even (sums of 12s and 20s), so the rows at both edges are
    // cut.
    check(5003);
    // The far end of 20 x 12 + 1000 x 20 = 20,240 pixels of nodes.
    check(tree.box.verticalScrollBar()->maximum());
}

void TLumTreeViewTest::KeysMoveSelectionAndExpansion()
{
    Tree tree(3, 2, 20, false);
    int changes = 0;
    tree.view->OnChangeNode = [&](TLumTreeViewNode*) { ++changes; };
    // Groups start collapsed, so Down steps from group to group until Right expands group 1.
    tree.view->SetSelectedNode(tree.Group(0));
    QTest::keyClick(tree.view, Qt::Key_Down);
    QCOMPARE(tree.view->Selected(), tree.Group(1));
    QTest::keyClick(tree.view, Qt::Key_Right);
    QVERIFY(tree.Group(1)->expanded);
    QTest::keyClick(tree.view, Qt::Key_Down);
    QCOMPARE(tree.view->Selected(), tree.Book(1, 0));
    QTest::keyClick(tree.view, Qt::Key_End);
    // End goes to the last visible node: group 2, whose books are hidden.
    QCOMPARE(tree.view->Selected(), tree.Group(2));
    QTest::keyClick(tree.view, Qt::Key_Up);
    // Up from group 2 lands on the last book of group 1, which is expanded.
    QCOMPARE(tree.view->Selected(), tree.Book(1, 1));
    QTest::keyClick(tree.view, Qt::Key_Home);
    QCOMPARE(tree.view->Selected(), tree.Group(0));
    // Up at the top stays there.
    QTest::keyClick(tree.view, Qt::Key_Up);
    QCOMPARE(tree.view->Selected(), tree.Group(0));
    tree.view->SetSelectedNode(tree.Group(1));
    QTest::keyClick(tree.view, Qt::Key_Left);
    QVERIFY(!tree.Group(1)->expanded);
    // The exact number of OnChangeNode calls over the steps above, so a dropped or extra
    // notification makes it fail.
    QCOMPARE(changes, 8);
    // The owner's key handler runs after the control's own.
    int ownerKeys = 0;
    tree.view->OnKeyDown = [&](QKeyEvent* event) {
        ++ownerKeys;
        QCOMPARE(event->key(), int(Qt::Key_Delete));
    };
    QTest::keyClick(tree.view, Qt::Key_Delete);
    QCOMPARE(ownerKeys, 1);
}

void TLumTreeViewTest::WheelMovesSelectionAndIgnoresBursts()
{
    Tree tree(5, 0, 20, false);
    tree.view->SetSelectedNode(tree.Group(0));
    tree.Wheel(-120);
    // One notch down moves from group 0 to group 1.
    QCOMPARE(tree.view->Selected(), tree.Group(1));
    // 5 ms later: part of the same turn, ignored.
    tree.now += 0.005;
    tree.Wheel(-120);
    QCOMPARE(tree.view->Selected(), tree.Group(1));
    // Each ignored event restarts the interval.
    tree.now += 0.008;
    tree.Wheel(-120);
    // This event is 13 ms after the accepted one but only 8 ms after the ignored one, so the
    // interval counts from the last event of the burst.
    QCOMPARE(tree.view->Selected(), tree.Group(1));
    tree.now += 0.011;
    tree.Wheel(-120);
    // 11 ms after the last ignored event counts as a new turn and moves one step down.
    QCOMPARE(tree.view->Selected(), tree.Group(2));
    tree.now += 0.5;
    tree.Wheel(120);
    QCOMPARE(tree.view->Selected(), tree.Group(1));
}

void TLumTreeViewTest::ClickOnOwnIndentationToggles()
{
    Tree tree(2, 2, 20, false);
    TLumTreeViewNode* clicked = nullptr;
    tree.view->OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint, TLumTreeViewNode* node) {
        clicked = node;
    };
    // A root's own column is x 0..15.
    QTest::mouseClick(tree.view, Qt::LeftButton, Qt::NoModifier, QPoint(8, 5));
    QCOMPARE(tree.view->Selected(), tree.Group(0));
    QCOMPARE(clicked, tree.Group(0));
    // A click in a root's own column toggles it as well as selecting it.
    QVERIFY(tree.Group(0)->expanded);
    // A click on the caption selects without toggling.
    QTest::mouseClick(tree.view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    QVERIFY(tree.Group(0)->expanded);
    // A book's column (16..31) has no box to toggle.
    const TLumTreeViewNode* book = tree.Book(0, 1);
    // Group 0 is open: its books start at 12 and are 20 high, so book 1 spans 32..51 and y is 34.
    QTest::mouseClick(tree.view, Qt::LeftButton, Qt::NoModifier, QPoint(20, book->top + 2));
    QCOMPARE(tree.view->Selected(), book);
    QTest::mouseClick(tree.view, Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
    // x 3 is again in group 0's own column: the click collapses the group and selects it.
    QVERIFY(!tree.Group(0)->expanded);
    QCOMPARE(tree.view->Selected(), tree.Group(0));
}

void TLumTreeViewTest::SelectingExpandsAncestorsAndScrolls()
{
    Tree tree(10, 30, 40, false);
    tree.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree.box));
    TLumTreeViewNode* target = tree.Book(7, 20);
    // Only group 7, the target's parent, is expanded; the other groups keep their state.
    tree.view->SetSelectedNode(target);
    QVERIFY(tree.Group(7)->expanded);
    QVERIFY(!tree.Group(6)->expanded);
    QScrollBar* bar = tree.box.verticalScrollBar();
    // Book 7/20 starts at 8 x 12 + 20 x 40 = 896 and ends at 936, below a viewport under 200 high,
    // so the bar is set to 936 - viewport; book 7/2 at 176 then lies above the top.
    const int viewport = tree.box.viewport()->height();
    // Below the visible part: scrolled until its bottom shows.
    QCOMPARE(bar->value(), target->top + target->height - viewport);
    // Above the visible part: scrolled to its top.
    tree.view->SetSelectedNode(tree.Book(7, 2));
    QCOMPARE(bar->value(), tree.Book(7, 2)->top);
}

void TLumTreeViewTest::RemovingTheSelectedNodeDropsTheSelection()
{
    Tree tree(2, 3, 20, true);
    tree.view->SetSelectedNode(tree.Book(1, 1));
    // Removing a group removes its books too, among them the selected one.
    tree.view->RemoveNode(tree.Group(1));
    QCOMPARE(tree.view->Selected(), nullptr);
    QCOMPARE(int(tree.view->AllNodes().size()), 4);
    // The remaining siblings stay linked, and the first book has no previous one.
    QCOMPARE(tree.view->NextSibling(tree.Book(0, 1)), tree.Book(0, 2));
    QCOMPARE(tree.view->PreviousSibling(tree.Book(0, 0)), nullptr);
}

QTEST_MAIN(TLumTreeViewTest)
#include "TLumTreeView_qtest.moc"
