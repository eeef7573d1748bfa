#pragma once
// The bookmarks window: the open book's bookmarks with their place in the
// book and their excerpt, a tool bar of six commands ("Set Bookmark", "Go
// to Bookmark", "Go to a Custom Position", "Delete Bookmark", "Delete All
// Bookmarks", "Close"), the same commands on the list's menu with the
// keys Enter, Space, Delete and Esc, and a double click that goes to a
// bookmark. The window works on the book's own list: what it adds or
// deletes stays even when it is closed with "Close". Closing with a place
// to go to hands that text offset back to the main window, which jumps
// there.
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class LumBookmark;
class LumInterfaceLanguage;
class QAction;
class QMenu;
class QToolButton;
class QTreeView;
class TAA_BookmarksModel;
class TAA_Percent;

class TAA_Bookmarks : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 460;
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 240;
    static constexpr int kToolBarHeight = 34;
    static constexpr int kButtonWidth = 31;
    static constexpr int kButtonHeight = 30;
    // The gap after "Go to a Custom Position"; the one after "Delete All
    // Bookmarks" takes the tool bar's width minus this, which puts "Close"
    // at the right end.
    static constexpr int kGapWidth = 31;
    static constexpr int kFixedWidth = 218;
    static constexpr int kPositionWidth = 80;
    static constexpr int kTextWidth = 1280;
    static QColor ToolBarColour() { return QColor(0x00, 0x3E, 0x56); }
    static QColor ListColour() { return QColor(0xD1, 0xD3, 0xC5); }

    enum Command { SetBookmark = 0, GotoBookmark, CustomPosition, DeleteBookmark, DeleteAll, Close, CommandCount };

    // What the window works on: the open book's list, its text area and the
    // reading view's "bookmark the reading position".
    struct Book {
        LumBookmark* bookmarks = nullptr;
        uint32_t textStart = 0;
        uint32_t textEnd = 0;
        std::function<void()> addHere;
    };

    TAA_Bookmarks(LumInterfaceLanguage& language, TAA_Percent& percent, QWidget* parent = nullptr);
    ~TAA_Bookmarks() override;

    // Shows the window modally over the book's list; the offset to go to
    // when it closed with one.
    std::optional<int32_t> ShowBookmarks(const Book& book);
    // Fills the list without showing it (ShowBookmarks does this first).
    void Attach(const Book& book);

    // The commands; each refills the list after a change.
    void SetBookmarkClick();
    void GotoBookmarkClick();
    void CustomPositionClick();
    void DeleteBookmarkClick();
    void DeleteAllClick();

    // Asks a yes/no question; tests answer here without a modal box.
    std::function<bool(const QString& text)> OnConfirm;

    QTreeView* List() const { return list_; }
    QToolButton* Button(Command command) const { return buttons_[size_t(command)]; }
    QAction* MenuAction(Command command) const;
    QMenu* PopupMenu() const { return menu_; }
    TAA_BookmarksModel& Model() const { return *model_; }
    int RowCount() const;
    // The selected row, -1 without one.
    int SelectedRow() const;
    void SelectRow(int row);
    std::optional<int32_t> Result() const { return result_; }

    // The texts of the active language.
    void ApplyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    void BuildList();
    void BuildMenu();
    void LayoutControls();
    void Refill(int selectRow);
    bool Confirm(const QString& text);
    void CloseWith(int32_t offset);

    LumInterfaceLanguage& language_;
    TAA_Percent& percent_;
    Book book_;
    std::optional<int32_t> result_;
    TAA_BookmarksModel* model_ = nullptr;
    QWidget* toolBar_ = nullptr;
    std::array<QToolButton*, CommandCount> buttons_{};
    QTreeView* list_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QAction*, CommandCount> actions_{};
};
