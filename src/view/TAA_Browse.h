#pragma once
// The library window. It lists every book of the library as a tree: one
// group per author, a group of books without an author and a group of files
// that do not look like text, each book with its file name, size, author,
// title and the first lines of its text. From here the user reads a book,
// imports new ones, deletes books and edits author and title.
//
// The window owns the library (the entries of the Books folder), the
// remembered authors with their detection, the import run with its preview,
// progress and archive dialogs, and the book properties dialog. It is shown
// modally; "Read the Book" closes it with the chosen book's path, which the
// main window then opens.
//
// Code files: TAA_Browse.cpp (construction, showing, the tree),
// TAA_BrowseNodes.cpp (node sizes and painting), TAA_BrowseCommands.cpp
// (the tool bar's commands and the import run), TAA_BrowseFiles.cpp (files
// from outside: the command line, another start, a drop).
#include "books/ImportOutcome.h"
#include "books/LumAuthor.h"
#include "books/LumAuthorDetection.h"
#include "books/LumBrowseFile.h"
#include "books/LumImportSession.h"
#include "books/LumLibraryTree.h"
#include "books/LumVisibleLines.h"
#include "formats/LumImportDispatcher.h"
#include "view/LumLibraryPictures.h"

#include <QDialog>
#include <QFont>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class LumArchiveFrontEnd;
class LumCodepage;
class LumConfiguration;
class LumDocConverter;
class LumInterfaceLanguage;
class LumQtArchiveDialogs;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;
class TAA_BookProp;
class TAA_Encode;
class TAA_Progress;
class TLumTreeView;
struct TLumTreeViewNode;

class TAA_Browse : public QDialog, public LumImportReporter {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 640;
    static constexpr int kDesignHeight = 470;
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 460;
    static constexpr int kToolBarHeight = 33;
    static constexpr int kButtonWidth = 31;
    static constexpr int kButtonHeight = 30;
    static constexpr int kGapWidth = 31;
    // The stretching gap is the tool bar's width less this.
    static constexpr int kFixedToolWidth = 372;
    static constexpr int kScrollStep = 16;

    struct Setup {
        LumInterfaceLanguage* language = nullptr;
        // The main window's code page list; the previous import's code page
        // is kept there.
        LumCodepage* codePages = nullptr;
        // Where the catalogue, the author list and the number of preview
        // lines are kept; may be null (nothing is kept).
        LumConfiguration* configuration = nullptr;
        // The program's progress window; null makes the window its own.
        TAA_Progress* progress = nullptr;
        std::u16string booksFolder;
        std::u16string tmpFolder;
    };

    explicit TAA_Browse(Setup setup, QWidget* parent = nullptr);
    ~TAA_Browse() override;

    // ---- What the window owns ----
    LumBrowseFile& Library() { return library_; }
    LumAuthor& Authors() { return authors_; }
    LumAuthorDetection& Detection() { return detection_; }
    LumImportDispatcher& Dispatcher() { return *dispatcher_; }
    LumImportSession& Session() { return session_; }
    TAA_Encode& Encode() { return *encode_; }
    TAA_BookProp& BookProp() { return *bookProp_; }
    TAA_Progress& Progress() { return *progress_; }
    LumQtArchiveDialogs& ArchiveDialogs() { return *archiveDialogs_; }

    // ---- The library ----
    // Builds the entries from the Books folder, reusing the configuration's
    // catalogue, and from then on writes the catalogue when the
    // configuration is saved.
    void LoadLibrary();
    bool LibraryLoaded() const { return loaded_; }

    // ---- Showing ----
    // Shows the window modally, as the main window's "Open the Book" does;
    // true when the user chose "Read the Book" (the path is ChosenPath()).
    bool ShowLibrary();
    const std::u16string& ChosenPath() const { return chosenPath_; }
    // What the window does each time it is shown, without the modal loop.
    void PrepareShowing();

    // ---- The tree ----
    void BuildTree(LumBrowseFileObject* select);
    TLumTreeViewNode* NodeOf(const LumBrowseFileObject* entry) const;
    LumBrowseFileObject* SelectedEntry() const;
    int VisibleLines() const { return visibleLines_.Count(); }
    int LineHeight() const { return lineHeight_; }
    int PreviewHeight() const { return previewHeight_; }

    // ---- Commands ----
    void ImportClick();
    ImportOutcome ImportFiles(const std::vector<std::u16string>& files);
    void ReadClick();
    void DeleteClick();
    void DeleteAllClick();
    void MoreLinesClick();
    void FewerLinesClick();
    void FullScreenClick();
    bool FullScreen() const { return fullScreen_; }
    // The bounds leaving full screen brings the window back to.
    void SetNormalBounds(const QRect& bounds) { normalBounds_ = bounds; }
    void EditAuthorTitle(LumBrowseFileObject& entry);

    // ---- Files from outside (TAA_BrowseFiles.cpp) ----
    // Imports, in one run, the files the library does not hold yet (a
    // book of the same source name and size is not imported again), and
    // returns the book to read: that of the first file, in the given
    // order, that is or became a book; else the first book the run wrote
    // (an archive's members carry their own names); empty when no book
    // came of them. The chosen book is selected in the tree.
    std::u16string ImportAndChoose(const std::vector<std::u16string>& files);
    // The library's book of a source file (same name and size), or null.
    LumBrowseFileObject* FindBookOf(const std::u16string& file) const;
    // The library's entry whose book file `file` is, or null.
    LumBrowseFileObject* EntryOfBookFile(const std::u16string& file) const;
    // A book file of the library, or else the book of a source file.
    LumBrowseFileObject* EntryOfFile(const std::u16string& file) const;
    // "Read the Book" with a book chosen other than by the tree.
    void ReadBook(const std::u16string& bookPath);
    // Whether a drop is taken now: not while an import runs.
    bool TakesDrops() const;

    // ---- Hooks ----
    // F1: the program's user guide.
    std::function<void()> OnHelp;
    // Asks a Yes/No question; tests answer without a modal box.
    std::function<bool(const QString& text)> OnConfirm;
    // Shows an error; tests record it.
    std::function<void(const QString& text)> OnError;
    // The open dialog's answer; tests hand the files in.
    std::function<QStringList()> OnChooseFiles;

    // ---- LumImportReporter ----
    void ReportError(std::string_view key, const std::u16string& appended, const std::string& detail) override;

    // ---- Controls ----
    QWidget* ToolBar = nullptr;
    QToolButton* ToolButtonImport = nullptr;
    QToolButton* ToolButtonRead = nullptr;
    QToolButton* ToolButtonDelete = nullptr;
    QToolButton* ToolButtonDeleteAll = nullptr;
    QToolButton* ToolButtonMoreLines = nullptr;
    QToolButton* ToolButtonFewerLines = nullptr;
    QToolButton* ToolButtonEmblem = nullptr;
    QToolButton* ToolButtonFullScreen = nullptr;
    QToolButton* ToolButtonClose = nullptr;
    QScrollArea* ScrollBox = nullptr;
    TLumTreeView* TreeView = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* MenuItemEditAuthorTitle = nullptr;
    // The line that tells a new user how to fill an empty library.
    QLabel* LabelEmpty = nullptr;

    void ApplyTexts();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Construction and showing (TAA_Browse.cpp).
    void BuildControls();
    void BuildToolBar();
    void BuildTreeView();
    void BuildImport();
    void LayoutToolBar();
    void MeasureFont();
    // What a rebuild keeps of the tree the user has been working in: the
    // open groups and a selected group, by caption.
    struct TreeState {
        QStringList expandedGroups;
        QString selectedGroup;
    };
    TreeState CaptureTreeState() const;
    void AddGroup(const LumTreeGroup& group, const TreeState& kept, LumBrowseFileObject* select,
        TLumTreeViewNode*& selectNode);
    void KeepAuthors();
    void BuildEmptyHint();
    void UpdateEmptyHint();
    void SetTabOrder();
    QString Text(const char* key) const;
    QString MainText(const char* key) const;

    // Nodes (TAA_BrowseNodes.cpp).
    QSize AskNodeSize(TLumTreeViewNode* node);
    void PaintNode(TLumTreeViewNode& node, QPainter& painter, const QRect& rect);
    void PaintBookNode(const TLumTreeViewNode& node, QPainter& painter, const QRect& rect);
    std::vector<QString> ColumnTexts(const LumBrowseFileObject& entry) const;
    int PreviewWidth(const LumBrowseFileObject& entry);

    // Commands (TAA_BrowseCommands.cpp).
    void TreeMouseDown(Qt::MouseButton button, QPoint pos, TLumTreeViewNode* node);
    void TreeKeyDown(QKeyEvent* event);
    void PopupAtSelection();
    void DeleteBookNode(TLumTreeViewNode* node);
    void DeleteEntry(LumBrowseFileObject& entry);
    void VisibleLinesChanged();
    bool Confirm(const char* key);
    void ShowError(const QString& text);
    void PumpDuringImport();
    bool IsUserInput(const QEvent* event) const;
    bool DialogOfTheRunInFront() const;
    void EnterFullScreenState();

    Setup setup_;
    LumInterfaceLanguage& language_;
    LumBrowseFile library_;
    LumAuthor authors_;
    LumAuthorDetection detection_{library_, authors_};
    // The last book the running import added: the detection runs once
    // after the run, with it selected.
    LumBrowseFileObject* lastImported_ = nullptr;
    LumImportSession session_;
    LumVisibleLines visibleLines_;
    LumLibraryPictures pictures_;
    std::unique_ptr<TAA_Progress> ownProgress_;
    TAA_Progress* progress_ = nullptr;
    TAA_Encode* encode_ = nullptr;
    TAA_BookProp* bookProp_ = nullptr;
    std::unique_ptr<LumQtArchiveDialogs> archiveDialogs_;
    std::unique_ptr<LumArchiveFrontEnd> archives_;
    std::unique_ptr<LumDocConverter> documents_;
    std::unique_ptr<LumImportDispatcher> dispatcher_;

    QFont treeFont_;
    int lineHeight_ = 16;
    int previewHeight_ = 162;
    // The column widths of the relayout being made.
    int columnWidths_[4] = {0, 0, 0, 0};
    // The preview width of each entry, measured once for the number of
    // lines shown.
    std::unordered_map<const LumBrowseFileObject*, int> previewWidths_;
    std::unordered_map<const LumBrowseFileObject*, TLumTreeViewNode*> nodeOfEntry_;

    std::u16string chosenPath_;
    QRect normalBounds_;
    bool fullScreen_ = false;
    bool loaded_ = false;
    bool tmpChecked_ = false;
    bool pumping_ = false;
};
