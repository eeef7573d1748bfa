/*
 * Runs the modal bookmark window over a book's bookmark list through a TAA_BookmarksModel shown in
 * a tree view. Tool buttons, menu actions with shortcuts, an event filter on the list and a double
 * click all lead to the same command methods. buttons_ and actions_ are indexed by Command; only
 * the four menu commands have actions. Attach copies the Book and refills. Each command changes
 * the book's list through its pointer and then refills the model, keeping a sensible selection.
 * Going to a bookmark or a percentage stores result_ before accept, and ShowBookmarks returns it
 * after exec.
 */
#include "view/TAA_Bookmarks.h"

#include "books/LumBookmark.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumBookmarkIcons.h"
#include "view/LumListTextDelegate.h"
#include "view/LumRecordList.h"
#include "view/LumScreenFit.h"
#include "view/TAA_BookmarksModel.h"
#include "view/TAA_Percent.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Object names of the tool buttons, in tool bar order; their hints are
// the texts "<name>.Hint".
constexpr const char* kButtonNames[TAA_Bookmarks::CommandCount] = {
    "ToolButtonSet",
    "ToolButtonGoto",
    "ToolButtonPosition",
    "ToolButtonDelete",
    "ToolButtonDeleteAll",
    "ToolButtonClose",
};

// The menu entries: command, object name (its text key) and key.
struct MenuEntry {
    // Indexes actions_ and must match the tool button with the same command.
    TAA_Bookmarks::Command command;
    const char* name;
    // Key_unknown marks an unused second key slot.
    QKeyCombination keys[2];
};

// Return and keypad Enter both set a bookmark. CustomPosition and DeleteAll have no entry, so
// their actions_ slots stay null.
const MenuEntry kMenuEntries[] = {
    {TAA_Bookmarks::SetBookmark, "AddBookmark1", {Qt::Key_Return, Qt::Key_Enter}},
    {TAA_Bookmarks::GotoBookmark, "GotoBookmark1", {Qt::Key_Space, Qt::Key_unknown}},
    {TAA_Bookmarks::DeleteBookmark, "DeleteBookmark1", {Qt::Key_Delete, Qt::Key_unknown}},
    {TAA_Bookmarks::Close, "CloseBookmarks1", {Qt::Key_Escape, Qt::Key_unknown}},
};

constexpr const char* kStyleSheet =
    "QToolButton { border: 1px solid transparent; border-radius: 3px; background: transparent; }"
    "QToolButton:hover { border-color: #4a7f96; background: #0d5270; }"
    "QToolButton:pressed { border-color: #002030 #4a7f96 #4a7f96 #002030; background: #00304a; }";

}  // namespace

TAA_Bookmarks::TAA_Bookmarks(LumInterfaceLanguage& language, TAA_Percent& percent, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint),
      language_(language),
      percent_(percent)
{
    setObjectName(QStringLiteral("AA_Bookmarks"));
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kWidth, kHeight);
    // BuildList must come before BuildMenu, which attaches the menu to list_. ApplyTexts needs the
    // buttons, actions and model, and LayoutControls needs toolBar_ and list_.
    BuildToolBar();
    BuildList();
    BuildMenu();
    ApplyTexts();
    LayoutControls();
}

TAA_Bookmarks::~TAA_Bookmarks() = default;

void TAA_Bookmarks::BuildToolBar()
{
    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    // Without auto-fill, the palette's Window colour would not be painted behind the buttons.
    toolBar_->setAutoFillBackground(true);
    QPalette pal = toolBar_->palette();
    pal.setColor(QPalette::Window, ToolBarColour());
    toolBar_->setPalette(pal);
    // Icons are drawn at the screen's pixel ratio so they are sharp on scaled displays.
    const qreal ratio = devicePixelRatioF();
    for (int c = 0; c < CommandCount; ++c) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QString::fromLatin1(kButtonNames[c]));
        button->setAutoRaise(true);
        // The buttons never take the focus, so it stays on the list and its keys keep reaching the
        // event filter.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(LumBookmarkIcons::kImageSize, LumBookmarkIcons::kImageSize));
        button->setIcon(QIcon(LumBookmarkIcons::Picture(c, ratio)));
        button->setStyleSheet(QString::fromLatin1(kStyleSheet));
        buttons_[size_t(c)] = button;
    }
    connect(buttons_[SetBookmark], &QToolButton::clicked, this, [this] { SetBookmarkClick(); });
    connect(buttons_[GotoBookmark], &QToolButton::clicked, this, [this] { GotoBookmarkClick(); });
    connect(buttons_[CustomPosition], &QToolButton::clicked, this, [this] { CustomPositionClick(); });
    connect(buttons_[DeleteBookmark], &QToolButton::clicked, this, [this] { DeleteBookmarkClick(); });
    connect(buttons_[DeleteAll], &QToolButton::clicked, this, [this] { DeleteAllClick(); });
    // Close rejects without setting result_, so ShowBookmarks returns no offset.
    connect(buttons_[Close], &QToolButton::clicked, this, &QDialog::reject);
}

void TAA_Bookmarks::BuildList()
{
    model_ = new TAA_BookmarksModel(language_, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setModel(model_);
    SetUpRecordList(*list_);
    // The text column keeps its fixed width of kTextWidth instead of stretching to the view.
    list_->header()->setStretchLastSection(false);
    list_->setColumnWidth(TAA_BookmarksModel::ColumnPosition, kPositionWidth);
    list_->setColumnWidth(TAA_BookmarksModel::ColumnText, kTextWidth);
    list_->setItemDelegateForColumn(TAA_BookmarksModel::ColumnText, new LumListTextDelegate(list_));
    QPalette pal = list_->palette();
    pal.setColor(QPalette::Base, ListColour());
    // The selection stays visible, in the inactive colours, when the list
    // does not have the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
        pal.color(QPalette::Active, QPalette::Highlight).lighter(150));
    list_->setPalette(pal);
    connect(list_, &QTreeView::doubleClicked, this, [this] { GotoBookmarkClick(); });
    list_->installEventFilter(this);
}

bool TAA_Bookmarks::eventFilter(QObject* watched, QEvent* event)
{
    // The list would take Space for its own selection and Enter for
    // nothing; the window's keys come first. (The menu entries' shortcuts
    // serve the same keys; a key press only arrives here when no shortcut
    // took it.)
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified keys, or keypad keys, are taken, so combinations with Ctrl or Shift
        // still reach the list.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            for (const MenuEntry& entry : kMenuEntries) {
                for (const QKeyCombination k : entry.keys) {
                    if (k.key() != Qt::Key_unknown && k.key() == key->key()) {
                        // Triggers the same action as the shortcut and menu; returning true keeps
                        // the key from the list.
                        actions_[size_t(entry.command)]->trigger();
                        return true;
                    }
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAA_Bookmarks::BuildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (const MenuEntry& entry : kMenuEntries) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(entry.name));
        QList<QKeySequence> keys;
        for (const QKeyCombination key : entry.keys)
            if (key.key() != Qt::Key_unknown)
                keys << QKeySequence(key);
        action->setShortcuts(keys);
        // The shortcuts work while the focus is anywhere inside the dialog.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the dialog makes its shortcuts live even when the menu is closed.
        addAction(action);
        menu_->addAction(action);
        actions_[size_t(entry.command)] = action;
    }
    connect(actions_[SetBookmark], &QAction::triggered, this, [this] { SetBookmarkClick(); });
    connect(actions_[GotoBookmark], &QAction::triggered, this, [this] { GotoBookmarkClick(); });
    connect(actions_[DeleteBookmark], &QAction::triggered, this, [this] { DeleteBookmarkClick(); });
    connect(actions_[Close], &QAction::triggered, this, &QDialog::reject);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { menu_->popup(list_->viewport()->mapToGlobal(pos)); });
}

QAction* TAA_Bookmarks::MenuAction(Command command) const
{
    // Also returns null for CustomPosition and DeleteAll, which have no menu entry.
    return command >= 0 && command < CommandCount ? actions_[size_t(command)] : nullptr;
}

void TAA_Bookmarks::ApplyTexts()
{
    const auto text = [this](const std::string& key) {
        return QString::fromStdU16String(language_.LookupText("TAA_Bookmarks", key));
    };
    setWindowTitle(text("TextCaption"));
    for (QToolButton* button : buttons_)
        button->setToolTip(text(button->objectName().toStdString() + ".Hint"));
    for (QAction* action : actions_)
        if (action != nullptr)
            action->setText(text(action->objectName().toStdString()));
    model_->ApplyTexts();
}

void TAA_Bookmarks::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

// ---- Placement -------------------------------------------------------------------

void TAA_Bookmarks::showEvent(QShowEvent* event)
{
    // Centred on the screen, and no larger than its free area.
    if (!isMaximized())
        LumScreenFit::PlaceDialog(*this, nullptr, size());
    // The focus starts on the list so Enter, Space, Delete and Escape work at once.
    list_->setFocus();
    QDialog::showEvent(event);
}

void TAA_Bookmarks::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void TAA_Bookmarks::LayoutControls()
{
    toolBar_->setGeometry(0, 0, width(), kToolBarHeight);
    // Centres the buttons vertically: (34 - 30) / 2 = 2.
    const int top = (kToolBarHeight - kButtonHeight) / 2;
    int x = 1;
    for (int c = 0; c < CommandCount; ++c) {
        buttons_[size_t(c)]->setGeometry(x, top, kButtonWidth, kButtonHeight);
        x += kButtonWidth;
        if (c == CustomPosition)
            x += kGapWidth;
        else if (c == DeleteAll)
            x += std::max(0, width() - kFixedWidth);
    }
    list_->setGeometry(0, kToolBarHeight, width(), height() - kToolBarHeight);
}

// ---- The list ----------------------------------------------------------------------

void TAA_Bookmarks::Attach(const Book& book)
{
    book_ = book;
    // Clears an answer left from an earlier showing.
    result_.reset();
    model_->Attach(book_.bookmarks, book_.textStart, book_.textEnd);
    Refill(0);
}

std::optional<int32_t> TAA_Bookmarks::ShowBookmarks(const Book& book)
{
    Attach(book);
    exec();
    return result_;
}

void TAA_Bookmarks::Refill(int selectRow)
{
    model_->Refill();
    const int rows = RowCount();
    if (rows > 0)
        SelectRow(std::clamp(selectRow, 0, rows - 1));
}

int TAA_Bookmarks::RowCount() const
{
    return model_->rowCount();
}

int TAA_Bookmarks::SelectedRow() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void TAA_Bookmarks::SelectRow(int row)
{
    const QModelIndex index = model_->index(row, 0);
    // Makes the row current and the only selected one, so SelectedRow and keyboard moves start
    // from it.
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

// ---- Commands ------------------------------------------------------------------------

void TAA_Bookmarks::SetBookmarkClick()
{
    // Offsets from before the add, used to find the new bookmark's row afterwards.
    std::vector<int32_t> before;
    if (book_.bookmarks != nullptr)
        for (const LumBookmarkObject& b : book_.bookmarks->Items())
            before.push_back(b.offset);
    if (book_.addHere)
        book_.addHere();
    // The new bookmark, if one was added, is the first row whose offset is
    // not the one it had before; it is selected.
    int row = SelectedRow();
    // Only when the count grew is the first position whose offset differs taken as the new row.
    // For example, {10, 50} becoming {10, 30, 50} gives row 1. A bookmark added at the end gives
    // the old count. Otherwise the current selection stays.
    if (book_.bookmarks != nullptr && book_.bookmarks->Count() > before.size()) {
        const std::vector<LumBookmarkObject>& items = book_.bookmarks->Items();
        size_t i = 0;
        while (i < before.size() && items[i].offset == before[i])
            ++i;
        row = int(i);
    }
    Refill(row);
}

void TAA_Bookmarks::GotoBookmarkClick()
{
    // Without a selection nothing happens.
    const int row = SelectedRow();
    if (row >= 0)
        CloseWith(model_->OffsetAt(row));
}

void TAA_Bookmarks::CustomPositionClick()
{
    // A cancelled percent dialog, or an empty text range, leaves the window open.
    if (percent_.exec() != QDialog::Accepted || book_.textStart >= book_.textEnd)
        return;
    // The offset is start + floor((end - start - 1) × percent / 100). With start 100, end 1101 and
    // 50, that is 100 + 500 = 600; 100 gives end - 1, the last offset of the text.
    const double span = double(book_.textEnd - book_.textStart - 1);
    CloseWith(int32_t(book_.textStart + uint32_t(std::floor(span * percent_.Percent() * 0.01))));
}

void TAA_Bookmarks::DeleteBookmarkClick()
{
    const int row = SelectedRow();
    if (row < 0 || book_.bookmarks == nullptr)
        return;
    book_.bookmarks->RemoveBookmark(model_->OffsetAt(row));
    // Refilling at the same index selects the bookmark that followed the deleted one, or the new
    // last one.
    Refill(row);
}

void TAA_Bookmarks::DeleteAllClick()
{
    const QString question = QString::fromStdU16String(language_.LookupText("TAA_Bookmarks", "Text00"));
    // The list is emptied only on a yes answer and when there is a list.
    if (Confirm(question) && book_.bookmarks != nullptr)
        book_.bookmarks->ClearBookmarks();
    Refill(SelectedRow());
}

void TAA_Bookmarks::CloseWith(int32_t offset)
{
    // Set before accept so ShowBookmarks, returning from exec, sees it.
    result_ = offset;
    accept();
}

bool TAA_Bookmarks::Confirm(const QString& text)
{
    // Tests answer through OnConfirm instead of a modal box.
    if (OnConfirm)
        return OnConfirm(text);
    QMessageBox box(QMessageBox::Question, QString::fromStdU16String(language_.LookupText("Common", "Confirm")), text,
        QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QString::fromStdU16String(language_.LookupText("Common", "Yes")));
    box.button(QMessageBox::No)->setText(QString::fromStdU16String(language_.LookupText("Common", "No")));
    // Any answer other than Yes, including closing the box, counts as no.
    return box.exec() == QMessageBox::Yes;
}
