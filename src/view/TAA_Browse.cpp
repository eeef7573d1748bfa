#include "view/TAA_Browse.h"

#include "books/LumBookFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCodepage.h"
#include "formats/LumArchiveFrontEnd.h"
#include "formats/LumDocConverter.h"
#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "storage/WidePath.h"
#include "view/LumQtArchiveDialogs.h"
#include "view/TAA_BookProp.h"
#include "view/TAA_Encode.h"
#include "view/TAA_Progress.h"
#include "view/TLumTreeView.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

#include <filesystem>

namespace {

// The tool bar, the scroll box and the tree share one colour.
const QColor kBoxColour(32, 64, 64);
constexpr int kTreePoints = 10;
// The empty library's hint: light on the box colour, a little larger than
// the interface font, away from the edges.
const QColor kHintColour(0xDC, 0xE8, 0xE4);
constexpr int kEmptyHintPoints = 12;
constexpr int kEmptyHintMargin = 16;

QFont TreeFont()
{
    QFont font(QStringLiteral("Courier New"), kTreePoints);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void Paint(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

TAA_Browse::TAA_Browse(Setup setup, QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      language_(*setup_.language),
      library_(setup_.booksFolder),
      session_(setup_.codePages->PreviousId()),
      visibleLines_(setup_.configuration != nullptr ? setup_.configuration->previewLines
                                                    : LumVisibleLines::kDefault),
      treeFont_(TreeFont())
{
    setObjectName(QStringLiteral("AA_Browse"));
    if (setup_.progress == nullptr) {
        ownProgress_ = std::make_unique<TAA_Progress>(language_);
        progress_ = ownProgress_.get();
    } else {
        progress_ = setup_.progress;
    }
    library_.SetProgress(progress_);
    if (setup_.configuration != nullptr)
        authors_.LoadFrom(setup_.configuration->Authors());
    detection_.SetTreeBuilder([this](LumBrowseFileObject* select) {
        KeepAuthors();
        BuildTree(select);
    });
    library_.SetChangedHandler([this] { previewWidths_.clear(); });
    BuildControls();
    BuildImport();
    MeasureFont();
    ApplyTexts();
}

TAA_Browse::~TAA_Browse()
{
    // The configuration may be saved after the window is gone; it keeps
    // the catalogue it read rather than asking a library that no longer
    // exists.
    if (setup_.configuration != nullptr && loaded_)
        setup_.configuration->SetCatalogueWriter(nullptr);
    qApp->removeEventFilter(this);
}

// ---- Construction -----------------------------------------------------------------

void TAA_Browse::BuildControls()
{
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kDesignWidth, kDesignHeight);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    Paint(this, kBoxColour);
    BuildToolBar();
    BuildTreeView();
    BuildEmptyHint();
    SetTabOrder();
    // Files dropped anywhere on the window are imported.
    setAcceptDrops(true);
    bookProp_ = new TAA_BookProp(language_, this);
    encode_ = new TAA_Encode(*setup_.codePages, language_, this);
}

void TAA_Browse::BuildToolBar()
{
    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar1"));
    Paint(ToolBar, kBoxColour);
    const auto add = [this](const char* name, int image, void (TAA_Browse::*handler)()) {
        auto* button = new QToolButton(ToolBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        // Tab reaches the buttons after the tree, so the keyboard alone
        // can import, delete and close.
        button->setFocusPolicy(Qt::TabFocus);
        button->setIcon(pictures_.Tool(image));
        button->setIconSize(QSize(LumLibraryPictures::kToolImageSize, LumLibraryPictures::kToolImageSize));
        button->resize(kButtonWidth, kButtonHeight);
        if (handler != nullptr)
            connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        return button;
    };
    ToolButtonImport = add("ToolButton1", LumLibraryPictures::Import, &TAA_Browse::ImportClick);
    ToolButtonRead = add("ToolButtonRead", LumLibraryPictures::Read, &TAA_Browse::ReadClick);
    ToolButtonDelete = add("ToolButtonDelete", LumLibraryPictures::Delete, &TAA_Browse::DeleteClick);
    ToolButtonDeleteAll = add("ToolButtonDeleteAll", LumLibraryPictures::DeleteAll, &TAA_Browse::DeleteAllClick);
    ToolButtonMoreLines = add("ToolButtonMoreLines", LumLibraryPictures::MoreLines, &TAA_Browse::MoreLinesClick);
    ToolButtonFewerLines =
        add("ToolButtonFewerLines", LumLibraryPictures::FewerLines, &TAA_Browse::FewerLinesClick);
    // The emblem button has a picture and no action.
    ToolButtonEmblem = add("ToolButtonEmblem", LumLibraryPictures::Emblem, nullptr);
    ToolButtonFullScreen = add("ToolButtonFullScreen", LumLibraryPictures::FullScreen, &TAA_Browse::FullScreenClick);
    ToolButtonFullScreen->setCheckable(true);
    ToolButtonClose = add("ToolButtonClose", LumLibraryPictures::Close, nullptr);
    connect(ToolButtonClose, &QToolButton::clicked, this, &QDialog::reject);
}

void TAA_Browse::LayoutToolBar()
{
    ToolBar->setGeometry(0, 0, width(), kToolBarHeight);
    // Buttons and gaps, left to right; the stretching gap keeps the last
    // two buttons at the right edge.
    const int stretch = std::max(0, width() - kFixedToolWidth);
    const std::pair<QToolButton*, int> items[] = {
        {ToolButtonImport, 0},
        {ToolButtonRead, 0},
        {ToolButtonDelete, kGapWidth},
        {ToolButtonDeleteAll, 0},
        {ToolButtonMoreLines, kGapWidth},
        {ToolButtonFewerLines, 0},
        {ToolButtonEmblem, kGapWidth},
        {ToolButtonFullScreen, stretch},
        {ToolButtonClose, 0},
    };
    int x = 0;
    for (const auto& [button, gapBefore] : items) {
        x += gapBefore;
        button->move(x, (kToolBarHeight - kButtonHeight) / 2);
        x += kButtonWidth;
    }
    ScrollBox->setGeometry(0, kToolBarHeight, width(), std::max(0, height() - kToolBarHeight));
    if (LabelEmpty != nullptr)
        LabelEmpty->setGeometry(ScrollBox->geometry());
}

void TAA_Browse::BuildTreeView()
{
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // The tree takes the keys; the scroll area around it would take the
    // arrows for scrolling and leave the selection where it was.
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    ScrollBox->setWidgetResizable(false);
    Paint(ScrollBox, kBoxColour);
    Paint(ScrollBox->viewport(), kBoxColour);
    TreeView = new TLumTreeView;
    TreeView->SetBackground(kBoxColour);
    TreeView->SetScrollBox(ScrollBox);
    ScrollBox->setWidget(TreeView);
    ScrollBox->horizontalScrollBar()->setSingleStep(kScrollStep);
    ScrollBox->verticalScrollBar()->setSingleStep(kScrollStep);
    // The tree takes the wheel itself (it moves the selection); the scroll
    // area must not scroll on top of that.
    ScrollBox->viewport()->installEventFilter(this);
    TreeView->OnAskNodeSize = [this](TLumTreeViewNode* node) { return AskNodeSize(node); };
    TreeView->OnPaintNode = [this](TLumTreeViewNode& node, QPainter& painter, const QRect& rect, bool&) {
        PaintNode(node, painter, rect);
    };
    TreeView->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos,
                                TLumTreeViewNode* node) { TreeMouseDown(button, pos, node); };
    TreeView->OnKeyDown = [this](QKeyEvent* event) { TreeKeyDown(event); };
    TreeView->OnDoubleClick = [this](TLumTreeViewNode*) { ReadClick(); };

    PopupMenu = new QMenu(this);
    MenuItemEditAuthorTitle = PopupMenu->addAction(QString());
    MenuItemEditAuthorTitle->setObjectName(QStringLiteral("EditAuthorTitle1"));
    connect(MenuItemEditAuthorTitle, &QAction::triggered, this, [this] {
        if (LumBrowseFileObject* entry = SelectedEntry())
            EditAuthorTitle(*entry);
    });
}

void TAA_Browse::BuildEmptyHint()
{
    LabelEmpty = new QLabel(this);
    LabelEmpty->setObjectName(QStringLiteral("LabelEmpty"));
    LabelEmpty->setWordWrap(true);
    LabelEmpty->setMargin(kEmptyHintMargin);
    LabelEmpty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = LabelEmpty->palette();
    palette.setColor(QPalette::WindowText, kHintColour);
    LabelEmpty->setPalette(palette);
    QFont font = LabelEmpty->font();
    font.setPointSize(kEmptyHintPoints);
    LabelEmpty->setFont(font);
    // A drop on the line is a drop on the window.
    LabelEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelEmpty->hide();
}

void TAA_Browse::SetTabOrder()
{
    // The tree first, then the buttons from left to right.
    QWidget* previous = TreeView;
    for (QWidget* button : {ToolButtonImport, ToolButtonRead, ToolButtonDelete, ToolButtonDeleteAll,
             ToolButtonMoreLines, ToolButtonFewerLines, ToolButtonFullScreen, ToolButtonClose}) {
        setTabOrder(previous, button);
        previous = button;
    }
    // The emblem has no action.
    ToolButtonEmblem->setFocusPolicy(Qt::NoFocus);
}

void TAA_Browse::UpdateEmptyHint()
{
    const bool empty = library_.Count() == 0;
    LabelEmpty->setVisible(empty);
    if (empty) {
        LabelEmpty->setGeometry(ScrollBox->geometry());
        LabelEmpty->raise();
    }
}

void TAA_Browse::BuildImport()
{
    archiveDialogs_ = std::make_unique<LumQtArchiveDialogs>(language_, this);
    archives_ = std::make_unique<LumArchiveFrontEnd>(*archiveDialogs_);
    documents_ = std::make_unique<LumDocConverter>();
    dispatcher_ = std::make_unique<LumImportDispatcher>(session_, *encode_, library_, *this, setup_.tmpFolder);
    dispatcher_->SetProgress(progress_);
    dispatcher_->SetAuthors(&authors_);
    dispatcher_->SetArchiveImporter(archives_.get());
    dispatcher_->SetDocumentConverter(documents_.get());
    // A detection after every book of a run would pass over the whole
    // library each time; it runs once the run is over.
    dispatcher_->SetBookAddedHandler([this](LumBrowseFileObject& entry) { lastImported_ = &entry; });
    // A protected PDF asks in the archives' password dialog, its name as
    // the file whose password is wanted.
    dispatcher_->SetPasswordPrompt([this](const std::u16string& fileName, bool retry, std::u16string& password) {
        return archiveDialogs_->AskPassword(std::u16string(), fileName, retry, password);
    });
}

void TAA_Browse::MeasureFont()
{
    const QFontMetrics metrics(treeFont_);
    lineHeight_ = std::max(1, metrics.boundingRect(QStringLiteral("A1")).height());
    lineHeight_ = std::max(lineHeight_, metrics.height());
    previewHeight_ = visibleLines_.Count() * lineHeight_ + 2;
    // The vertical step of the scroll box is one book.
    ScrollBox->verticalScrollBar()->setSingleStep(std::max(kScrollStep, previewHeight_));
    previewWidths_.clear();
}

QString TAA_Browse::Text(const char* key) const
{
    return QString::fromStdU16String(language_.LookupText("TAA_Browse", key));
}

QString TAA_Browse::MainText(const char* key) const
{
    return QString::fromStdU16String(language_.LookupText("TAA_Main", key));
}

void TAA_Browse::ApplyTexts()
{
    setWindowTitle(Text("TextCaption"));
    const std::pair<QToolButton*, const char*> hints[] = {
        {ToolButtonImport, "ToolButton1.Hint"},
        {ToolButtonRead, "ToolButtonRead.Hint"},
        {ToolButtonDelete, "ToolButtonDelete.Hint"},
        {ToolButtonDeleteAll, "ToolButtonDeleteAll.Hint"},
        {ToolButtonMoreLines, "ToolButtonMoreLines.Hint"},
        {ToolButtonFewerLines, "ToolButtonFewerLines.Hint"},
        {ToolButtonClose, "ToolButtonClose.Hint"},
    };
    for (const auto& [button, key] : hints)
        button->setToolTip(Text(key));
    MenuItemEditAuthorTitle->setText(Text("EditAuthorTitle1"));
    LabelEmpty->setText(Text("TextEmpty"));
    encode_->ApplyTexts();
    bookProp_->ApplyTexts();
}

void TAA_Browse::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutToolBar();
}

// ---- The library ------------------------------------------------------------------

void TAA_Browse::LoadLibrary()
{
    if (setup_.configuration != nullptr)
        library_.LoadLibrary(setup_.configuration->Catalogue());
    else
        library_.LoadLibrary(nullptr);
    if (setup_.configuration != nullptr)
        setup_.configuration->SetCatalogueWriter(&library_);
    loaded_ = true;
}

void TAA_Browse::KeepAuthors()
{
    // The configuration is written by the main window at its close; the
    // author list it writes is kept current here after every change.
    if (setup_.configuration != nullptr)
        authors_.SaveTo(setup_.configuration->Authors());
}

// ---- Showing ------------------------------------------------------------------------

void TAA_Browse::PrepareShowing()
{
    if (!loaded_)
        LoadLibrary();
    if (!tmpChecked_) {
        tmpChecked_ = true;
        std::error_code error;
        std::filesystem::create_directories(NativePath(setup_.tmpFolder), error);
    }
    chosenPath_.clear();
    MeasureFont();
    LumBrowseFileObject* open = nullptr;
    if (LumBookFile* book = library_.OpenBook())
        open = library_.FindByPath(book->Path());
    // Each showing starts from a closed tree with only the open book's
    // group expanded.
    TreeView->UpdateStart();
    TreeView->Clear();
    nodeOfEntry_.clear();
    TreeView->UpdateFinish();
    detection_.DetectAuthors(open);
    TreeView->setFocus();
}

bool TAA_Browse::ShowLibrary()
{
    PrepareShowing();
    // A window that left full screen while hidden can keep the full-screen
    // state in its native window (the state the window manager reported
    // last), which would be shown again: the window takes the state this
    // object holds.
    const Qt::WindowStates wanted = windowState() & ~Qt::WindowActive;
    if (QWindow* native = windowHandle(); native != nullptr && native->windowStates() != wanted)
        native->setWindowStates(wanted);
    const bool read = exec() == QDialog::Accepted && !chosenPath_.empty();
    // However the modal loop ended, the window goes with it: a modal window
    // left on the screen without its loop would block the main window.
    hide();
    return read;
}

// ---- The tree -------------------------------------------------------------------------

void TAA_Browse::BuildTree(LumBrowseFileObject* select)
{
    // A rebuild while the window is up (more or fewer preview lines, an
    // import, an edit) leaves open what the user opened.
    const TreeState kept = CaptureTreeState();
    LumTreeCaptions captions;
    captions.author = MainText("Author").toStdU16String();
    captions.unknown = MainText("Unknown").toStdU16String();
    captions.special = MainText("Special").toStdU16String();
    TreeView->UpdateStart();
    TreeView->Clear();
    nodeOfEntry_.clear();
    TLumTreeViewNode* selectNode = nullptr;
    for (const LumTreeGroup& group : LumLibraryTree::Build(library_, captions))
        AddGroup(group, kept, select, selectNode);
    TreeView->UpdateFinish();
    TreeView->SetSelectedNode(selectNode);
    UpdateEmptyHint();
}

TAA_Browse::TreeState TAA_Browse::CaptureTreeState() const
{
    TreeState state;
    for (const TLumTreeViewNode* root : TreeView->Roots())
        if (root->expanded)
            state.expandedGroups.push_back(root->caption);
    if (const TLumTreeViewNode* selected = TreeView->Selected(); selected != nullptr && selected->kind == TLumTreeNodeKind::Group)
        state.selectedGroup = selected->caption;
    return state;
}

void TAA_Browse::AddGroup(const LumTreeGroup& group, const TreeState& kept, LumBrowseFileObject* select,
    TLumTreeViewNode*& selectNode)
{
    TLumTreeViewNode* groupNode = TreeView->AddNode(nullptr, TLumTreeNodeKind::Group);
    groupNode->caption = QString::fromStdU16String(group.caption);
    if (kept.expandedGroups.contains(groupNode->caption))
        TreeView->SetExpanded(groupNode, true);
    if (select == nullptr && groupNode->caption == kept.selectedGroup)
        selectNode = groupNode;
    for (LumBrowseFileObject* entry : group.books) {
        TLumTreeViewNode* node = TreeView->AddNode(groupNode, TLumTreeNodeKind::Book);
        node->entry = entry;
        nodeOfEntry_[entry] = node;
        if (entry == select)
            selectNode = node;
    }
}

TLumTreeViewNode* TAA_Browse::NodeOf(const LumBrowseFileObject* entry) const
{
    const auto it = nodeOfEntry_.find(entry);
    return it == nodeOfEntry_.end() ? nullptr : it->second;
}

LumBrowseFileObject* TAA_Browse::SelectedEntry() const
{
    const TLumTreeViewNode* node = TreeView->Selected();
    return node != nullptr && node->kind == TLumTreeNodeKind::Book ? node->entry : nullptr;
}
