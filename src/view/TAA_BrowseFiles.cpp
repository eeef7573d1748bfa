// The library window and files from outside: the files the program was
// started with, those a later start hands over, and those dropped on the
// window. They all go through the ordinary import run, with its preview,
// archive and password dialogs.
#include "view/TAA_Browse.h"

#include "books/LumBrowseFileObject.h"
#include "storage/WidePath.h"
#include "view/LumDroppedFiles.h"
#include "view/TLumTreeView.h"

#include <QDropEvent>
#include <QTimer>

#include <filesystem>
#include <unordered_set>

namespace {

// The size the import records for a source; -1 when it cannot be read,
// which matches no book.
int64_t SourceSize(const std::u16string& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(file), error);
    return error ? -1 : int64_t(size);
}

bool IsBookOf(const LumBrowseFileObject& entry, const std::u16string& name, int64_t size)
{
    return size >= 0 && entry.sourceSize == size && entry.sourceName == name;
}

}  // namespace

LumBrowseFileObject* TAA_Browse::FindBookOf(const std::u16string& file) const
{
    const std::u16string name = WideExtractFileName(file);
    const int64_t size = SourceSize(file);
    for (const auto& entry : library_.Entries())
        if (IsBookOf(*entry, name, size))
            return entry.get();
    return nullptr;
}

LumBrowseFileObject* TAA_Browse::EntryOfBookFile(const std::u16string& file) const
{
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(std::filesystem::path(file), error);
    if (error)
        return nullptr;
    for (const auto& entry : library_.Entries()) {
        const std::filesystem::path book =
            std::filesystem::weakly_canonical(std::filesystem::path(entry->bookPath), error);
        if (!error && book == wanted)
            return entry.get();
    }
    return nullptr;
}

LumBrowseFileObject* TAA_Browse::EntryOfFile(const std::u16string& file) const
{
    LumBrowseFileObject* entry = EntryOfBookFile(file);
    return entry != nullptr ? entry : FindBookOf(file);
}

std::u16string TAA_Browse::ImportAndChoose(const std::vector<std::u16string>& files)
{
    if (!loaded_)
        LoadLibrary();
    std::vector<std::u16string> toImport;
    for (const std::u16string& file : files)
        if (EntryOfFile(file) == nullptr)
            toImport.push_back(file);
    std::unordered_set<const LumBrowseFileObject*> before;
    for (const auto& entry : library_.Entries())
        before.insert(entry.get());
    if (!toImport.empty())
        ImportFiles(toImport);
    // The run may have renamed books after their authors; the entries
    // stay, so the choice is made on them.
    std::vector<LumBrowseFileObject*> added;
    for (const auto& entry : library_.Entries())
        if (before.count(entry.get()) == 0)
            added.push_back(entry.get());
    LumBrowseFileObject* chosen = nullptr;
    for (const std::u16string& file : files) {
        chosen = EntryOfFile(file);
        if (chosen != nullptr)
            break;
    }
    if (chosen == nullptr && !added.empty())
        chosen = added.front();
    if (chosen == nullptr)
        return {};
    if (TLumTreeViewNode* node = NodeOf(chosen))
        TreeView->SetSelectedNode(node);
    return chosen->bookPath;
}

void TAA_Browse::ReadBook(const std::u16string& bookPath)
{
    chosenPath_ = bookPath;
    accept();
}

bool TAA_Browse::TakesDrops() const
{
    return !dispatcher_->Running();
}

void TAA_Browse::dragEnterEvent(QDragEnterEvent* event)
{
    if (TakesDrops() && !LumDroppedFiles::Files(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAA_Browse::dragMoveEvent(QDragMoveEvent* event)
{
    if (TakesDrops())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAA_Browse::dropEvent(QDropEvent* event)
{
    const std::vector<std::u16string> files = LumDroppedFiles::Files(event->mimeData());
    if (!TakesDrops() || files.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // As the import button does: the new books join the tree, the last
    // one selected. The run starts from the event loop, so the drag
    // source is not kept waiting behind its dialogs.
    QTimer::singleShot(0, this, [this, files] { ImportFiles(files); });
}
