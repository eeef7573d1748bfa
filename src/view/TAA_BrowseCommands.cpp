// The library window's commands: reading, deleting, the number of preview
// lines, full screen, editing author and title, and the import run.
#include "view/TAA_Browse.h"

#include "books/LumBrowseFileObject.h"
#include "books/LumCodepage.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumMessageText.h"
#include "view/LumScreenFit.h"
#include "view/TAA_BookProp.h"
#include "view/TAA_Encode.h"
#include "view/TAA_Progress.h"
#include "view/TLumTreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <exception>
#include <utility>

namespace {

// "*.TXT;*.Epub" as "*.[tT][xX][tT] *.[eE][pP][uU][bB]": the open dialog's
// patterns, matching names whatever the case of their letters.
QString CaseFreePatterns(const QString& patterns)
{
    QString result;
    for (const QChar c : patterns) {
        if (c == u';')
            result += u' ';
        else if (c.isLetter() && c.toLower() != c.toUpper())
            result += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
        else
            result += c;
    }
    return result;
}

} // namespace

// ---- Mouse and keys -----------------------------------------------------------------

void TAA_Browse::TreeMouseDown(Qt::MouseButton button, QPoint pos, TLumTreeViewNode* node)
{
    if (node == nullptr || node->kind != TLumTreeNodeKind::Book)
        return;
    if (button == Qt::RightButton) {
        PopupMenu->popup(TreeView->mapToGlobal(pos));
        return;
    }
    // A click on the book's icon edits its author and title.
    const int iconLeft = node->depth * TLumTreeView::kIndent + 4;
    const bool onIcon = pos.x() >= iconLeft && pos.x() < iconLeft + LumLibraryPictures::kIconWidth &&
        pos.y() >= node->top && pos.y() < node->top + lineHeight_;
    if (button == Qt::LeftButton && onIcon)
        EditAuthorTitle(*node->entry);
}

void TAA_Browse::TreeKeyDown(QKeyEvent* event)
{
    // Every command of the window has a key, so the keyboard alone can run
    // the library: Insert imports, F2 and the menu key edit author and
    // title, + and - change the preview lines.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ReadClick();
        break;
    case Qt::Key_Delete:
        DeleteClick();
        break;
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Insert:
        ImportClick();
        break;
    case Qt::Key_F1:
        if (OnHelp)
            OnHelp();
        break;
    case Qt::Key_F2:
    case Qt::Key_Menu:
        PopupAtSelection();
        break;
    case Qt::Key_F10:
        if (shift)
            PopupAtSelection();
        break;
    case Qt::Key_Plus:
        MoreLinesClick();
        break;
    case Qt::Key_Minus:
        FewerLinesClick();
        break;
    default:
        break;
    }
}

void TAA_Browse::PopupAtSelection()
{
    const TLumTreeViewNode* node = TreeView->Selected();
    if (node == nullptr || node->kind != TLumTreeNodeKind::Book)
        return;
    TreeView->MakeVisible(node);
    const QPoint at(node->depth * TLumTreeView::kIndent + LumLibraryPictures::kIconWidth, node->top + lineHeight_);
    PopupMenu->popup(TreeView->mapToGlobal(at));
}

void TAA_Browse::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter on a tool button that has the focus presses it; anywhere
        // else it is the tree's "Read", not a default button's.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()))
            button->animateClick();
        else
            ReadClick();
        return;
    }
    if (event->key() == Qt::Key_F1 && OnHelp) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Reading and deleting ---------------------------------------------------------

void TAA_Browse::ReadClick()
{
    TLumTreeViewNode* node = TreeView->Selected();
    if (node == nullptr)
        return;
    if (node->kind == TLumTreeNodeKind::Group) {
        TreeView->ToggleExpanded(node);
        return;
    }
    chosenPath_ = node->entry->bookPath;
    accept();
}

bool TAA_Browse::Confirm(const char* key)
{
    const QString text = Text(key);
    if (OnConfirm)
        return OnConfirm(text);
    QMessageBox box(QMessageBox::Question, QString::fromStdU16String(language_.LookupText("Common", "Confirm")),
        text, QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QString::fromStdU16String(language_.LookupText("Common", "Yes")));
    box.button(QMessageBox::No)->setText(QString::fromStdU16String(language_.LookupText("Common", "No")));
    return box.exec() == QMessageBox::Yes;
}

void TAA_Browse::ShowError(const QString& text)
{
    if (OnError) {
        OnError(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdU16String(language_.LookupText("Common", "Error")), text,
        QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(QString::fromStdU16String(language_.LookupText("Common", "OK")));
    box.exec();
}

void TAA_Browse::DeleteEntry(LumBrowseFileObject& entry)
{
    nodeOfEntry_.erase(&entry);
    previewWidths_.erase(&entry);
    // The library closes the book in the main window first when it is the
    // open one, and drops the entry even when the file cannot be deleted.
    library_.DeleteBook(entry);
}

void TAA_Browse::DeleteBookNode(TLumTreeViewNode* node)
{
    TLumTreeViewNode* group = node->parent;
    TLumTreeViewNode* next = TreeView->NextSibling(node);
    if (next == nullptr)
        next = TreeView->PreviousSibling(node);
    LumBrowseFileObject* entry = node->entry;
    TreeView->UpdateStart();
    TreeView->RemoveNode(node);
    DeleteEntry(*entry);
    // A group left without books goes too, as a rebuild would drop it.
    if (next == nullptr && group != nullptr) {
        next = TreeView->NextSibling(group);
        if (next == nullptr)
            next = TreeView->PreviousSibling(group);
        TreeView->RemoveNode(group);
    }
    TreeView->UpdateFinish();
    TreeView->SetSelectedNode(next);
    UpdateEmptyHint();
}

void TAA_Browse::DeleteClick()
{
    TLumTreeViewNode* node = TreeView->Selected();
    if (node == nullptr)
        return;
    if (node->kind == TLumTreeNodeKind::Book) {
        if (Confirm("Text02"))
            DeleteBookNode(node);
        return;
    }
    if (!Confirm("Text06"))
        return;
    TLumTreeViewNode* next = TreeView->NextSibling(node);
    if (next == nullptr)
        next = TreeView->PreviousSibling(node);
    const std::vector<TLumTreeViewNode*> books = node->children;
    TreeView->UpdateStart();
    for (TLumTreeViewNode* book : books)
        DeleteEntry(*book->entry);
    TreeView->RemoveNode(node);
    TreeView->UpdateFinish();
    TreeView->SetSelectedNode(next);
    UpdateEmptyHint();
}

void TAA_Browse::DeleteAllClick()
{
    if (!Confirm("Text01"))
        return;
    TreeView->UpdateStart();
    TreeView->Clear();
    nodeOfEntry_.clear();
    previewWidths_.clear();
    library_.DeleteAll();
    TreeView->UpdateFinish();
    BuildTree(nullptr);
}

// ---- Preview lines, full screen, author and title ------------------------------------

void TAA_Browse::VisibleLinesChanged()
{
    if (setup_.configuration != nullptr)
        setup_.configuration->previewLines = visibleLines_.Count();
    MeasureFont();
    detection_.DetectAuthors(SelectedEntry());
}

void TAA_Browse::MoreLinesClick()
{
    if (visibleLines_.Increase())
        VisibleLinesChanged();
}

void TAA_Browse::FewerLinesClick()
{
    if (visibleLines_.Decrease())
        VisibleLinesChanged();
}

void TAA_Browse::FullScreenClick()
{
    // The switch goes through the window state only: changing the window
    // flags would hide the window, and a modal window that hides ends its
    // modal loop, leaving the main window behind a window nobody sees.
    if (!fullScreen_) {
        normalBounds_ = geometry();
        fullScreen_ = true;
        EnterFullScreenState();
    } else {
        fullScreen_ = false;
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        LumScreenFit::PlaceWindow(*this, normalBounds_);
    }
    ToolButtonFullScreen->setChecked(fullScreen_);
}

void TAA_Browse::EnterFullScreenState()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    // Without a window manager the state alone leaves the window where it
    // was: cover the screen explicitly.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        setGeometry(screen->geometry());
}

void TAA_Browse::EditAuthorTitle(LumBrowseFileObject& entry)
{
    bookProp_->SetPlacementSource(this);
    detection_.EditAuthorOrTitle(entry, *bookProp_);
}

// ---- The import run ------------------------------------------------------------------

void TAA_Browse::ImportClick()
{
    QStringList files;
    if (OnChooseFiles) {
        files = OnChooseFiles();
    } else {
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setOption(QFileDialog::ReadOnly, true);
        // The filter's entries are "name|patterns" pairs; Qt wants
        // "name (patterns)". Names of files on Linux keep their case, so a
        // pattern takes both cases of every letter ("*.[eE][pP][uU][bB]");
        // the dialog shows the entries' names only.
        QStringList filters;
        const QStringList parts = Text("siOpenDialog1.Filter").split(u'|');
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filters.push_back(parts[i] + QStringLiteral(" (") + CaseFreePatterns(parts[i + 1]) + u')');
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        dialog.setNameFilters(filters);
        if (dialog.exec() != QDialog::Accepted)
            return;
        files = dialog.selectedFiles();
    }
    if (files.isEmpty())
        return;
    std::vector<std::u16string> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdU16String());
    ImportFiles(paths);
}

ImportOutcome TAA_Browse::ImportFiles(const std::vector<std::u16string>& files)
{
    encode_->SetPlacementSource(this);
    progress_->SetCentreOn(this);
    progress_->SetEventPump([this] { PumpDuringImport(); });
    // Escape anywhere in the program asks the run to stop after the book
    // being written.
    qApp->installEventFilter(this);
    ImportOutcome outcome = ImportOutcome::NotImported;
    try {
        outcome = dispatcher_->RunImport(files);
    } catch (const std::exception& failure) {
        // A failure the branches could not step over (a damaged archive)
        // ends the run; the program carries on with the books it has.
        outcome = ImportOutcome::StopRun;
        ShowError(LumMessageText::WithName(Text("Text03"), QString::fromUtf8(failure.what())));
    }
    qApp->removeEventFilter(this);
    progress_->SetEventPump(nullptr);
    if (LumBrowseFileObject* last = std::exchange(lastImported_, nullptr))
        detection_.DetectAuthors(last);
    setup_.codePages->SetPreviousId(session_.RememberedCodePage());
    return outcome;
}

void TAA_Browse::ReportError(std::string_view key, const std::u16string& appended, const std::string&)
{
    // Failures without a key are passed over in silence by the window.
    if (key.empty())
        return;
    ShowError(LumMessageText::WithName(Text(std::string(key).c_str()), QString::fromStdU16String(appended)));
}

void TAA_Browse::PumpDuringImport()
{
    pumping_ = true;
    QCoreApplication::processEvents();
    pumping_ = false;
}

bool TAA_Browse::IsUserInput(const QEvent* event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool TAA_Browse::DialogOfTheRunInFront() const
{
    // While a book is being written the progress window pumps the events
    // and Escape is the run's stop request. A dialog the run is waiting on
    // (the preview, the member choice, the password, a message) takes it as
    // its own Cancel, as any dialog does.
    const QWidget* modal = QApplication::activeModalWidget();
    return !pumping_ && modal != nullptr && modal != this;
}

bool TAA_Browse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox->viewport() && event->type() == QEvent::Wheel) {
        // The wheel moves the selection wherever it turns over the tree.
        QCoreApplication::sendEvent(TreeView, event);
        return true;
    }
    if (!dispatcher_->Running())
        return QDialog::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !DialogOfTheRunInFront()) {
        if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            dispatcher_->RequestStop();
        return true;
    }
    // While a book is being written the windows take no input: the writer
    // is on the stack below the events that the progress window lets
    // through.
    if (pumping_ && IsUserInput(event))
        return true;
    return QDialog::eventFilter(watched, event);
}
