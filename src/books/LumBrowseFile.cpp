#include "books/LumBrowseFile.h"

#include "books/LumBookFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCatalogueRecord.h"
#include "books/LumProgress.h"
#include "books/LumProgressSink.h"
#include "books/LumTextCompare.h"
#include "books/ScanBookFile.h"
#include "books/WriteBackEntry.h"
#include "storage/LumFileSearchW.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::u16string_view kBookMask = u"*.book";

// One book file of the Books folder as the folder listing reports it.
struct BookFileInfo {
    std::u16string name;
    int64_t size = 0;
    int64_t fileTime = 0;
};

// The book files of the folder, without recursion; folders (and "." and
// "..") are left out.
std::vector<BookFileInfo> ListBookFiles(const std::u16string& folder)
{
    std::vector<BookFileInfo> files;
    LumFileSearchW search;
    for (bool found = search.FindFirstEntry(folder, std::u16string(kBookMask), false); found;
         found = search.FindNextEntry()) {
        if (search.IsDirectory() || search.EntryName() == u"." || search.EntryName() == u"..")
            continue;
        files.push_back({search.EntryName(), search.Size(), LumCatalogueRecord::FileTimeFromUnixNs(search.WriteTimeNs())});
    }
    return files;
}

// Finds catalogue children by file name. The match ignores letter case, as
// on the system the catalogue was designed for; where a case-sensitive file
// system holds names that differ only in case, the exact name wins.
class CatalogueIndex {
public:
    explicit CatalogueIndex(LumOpt* catalogue)
    {
        if (catalogue == nullptr)
            return;
        for (LumOpt* child = catalogue->First(); child != nullptr; child = catalogue->Next(child)) {
            const std::u16string name = child->GetWideText();
            exact_.emplace(name, child);
            folded_.emplace(LumTextCompare::Fold(name), child);
        }
    }

    LumOpt* Find(const std::u16string& name) const
    {
        if (const auto it = exact_.find(name); it != exact_.end())
            return it->second;
        const auto it = folded_.find(LumTextCompare::Fold(name));
        return it != folded_.end() ? it->second : nullptr;
    }

private:
    std::unordered_map<std::u16string, LumOpt*> exact_;
    std::unordered_map<std::u16string, LumOpt*> folded_;
};

} // namespace

LumBrowseFile::LumBrowseFile(std::u16string booksFolder) : booksFolder_(WithTrailingSeparator(booksFolder))
{
}

LumBrowseFile::~LumBrowseFile()
{
    while (!entries_.empty()) {
        std::unique_ptr<LumBrowseFileObject> entry = std::move(entries_.back());
        entries_.pop_back();
        DestroyEntry(std::move(entry));
    }
}

void LumBrowseFile::LoadLibrary(LumOpt* catalogue)
{
    while (!entries_.empty()) {
        DestroyEntry(std::move(entries_.back()));
        entries_.pop_back();
    }
    if (!WideDirExists(booksFolder_))
        WideForceDirectories(booksFolder_);
    const CatalogueIndex index(catalogue);
    const std::vector<BookFileInfo> files = ListBookFiles(booksFolder_);
    {
        LumProgress progress(files.empty() ? nullptr : progress_, int64_t(files.size()), kLoadingCaption);
        int64_t done = 0;
        for (const BookFileInfo& file : files) {
            progress.SetPosition(++done);
            const std::u16string path = booksFolder_ + file.name;
            LumOpt* cached = index.Find(file.name);
            std::unique_ptr<LumBrowseFileObject> entry;
            if (cached != nullptr && LumCatalogueRecord::Matches(*cached, file.size, file.fileTime))
                entry = LumCatalogueRecord::Read(*cached, path);
            else
                entry = ScanBookFile(path);
            if (entry)
                entries_.push_back(std::move(entry));
        }
    }
    if (catalogue != nullptr)
        catalogue->Clear();
    NotifyChanged();
}

std::unique_ptr<LumBrowseFileObject> LumBrowseFile::ScanBookFile(const std::u16string& path) const
{
    return ::ScanBookFile(path, openBook_);
}

LumBrowseFileObject& LumBrowseFile::Add(std::unique_ptr<LumBrowseFileObject> entry)
{
    entries_.push_back(std::move(entry));
    NotifyChanged();
    return *entries_.back();
}

void LumBrowseFile::Remove(LumBrowseFileObject& entry)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == &entry; });
    if (it == entries_.end())
        return;
    std::unique_ptr<LumBrowseFileObject> owned = std::move(*it);
    entries_.erase(it);
    DestroyEntry(std::move(owned));
    NotifyChanged();
}

bool LumBrowseFile::DeleteBook(LumBrowseFileObject& entry)
{
    if (IsOpenBook(entry) && closeBook_)
        closeBook_();
    // The entry is given up first, unmodified, so that destroying it never
    // writes into the file that is about to go.
    entry.SetModified(false);
    const bool deleted = WideDeleteFile(entry.bookPath) || !WideFileExists(entry.bookPath);
    Remove(entry);
    return deleted;
}

bool LumBrowseFile::DeleteAll()
{
    bool allDeleted = true;
    while (!entries_.empty())
        allDeleted = DeleteBook(*entries_.back()) && allDeleted;
    return allDeleted;
}

bool LumBrowseFile::WriteBackEntry(LumBrowseFileObject& entry)
{
    return ::WriteBackEntry(entry, openBook_) == LumWriteBack::Rewritten;
}

void LumBrowseFile::SaveCatalogue(LumOpt& catalogue)
{
    catalogue.Clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        LumOpt* record = catalogue.AddChild(uint32_t(i));
        record->SetWideText(WideExtractFileName(entries_[i]->bookPath));
        LumCatalogueRecord::Write(*record, *entries_[i]);
    }
    // The progress stays up until the configuration file is written.
    if (progress_ != nullptr) {
        progress_->Show(int64_t(entries_.size()), kSavingCaption);
        savingShown_ = true;
    }
    const CatalogueIndex index(&catalogue);
    int64_t done = 0;
    for (const BookFileInfo& file : ListBookFiles(booksFolder_)) {
        LumOpt* record = index.Find(file.name);
        if (record == nullptr)
            continue;
        LumCatalogueRecord::Stamp(*record, file.size, file.fileTime);
        if (progress_ != nullptr)
            progress_->SetPosition(++done);
    }
}

void LumBrowseFile::CatalogueWritten()
{
    if (savingShown_ && progress_ != nullptr)
        progress_->Hide();
    savingShown_ = false;
}

LumBrowseFileObject* LumBrowseFile::FindByPath(const std::u16string& path) const
{
    for (const auto& entry : entries_) {
        if (entry->bookPath == path)
            return entry.get();
    }
    return nullptr;
}

bool LumBrowseFile::IsOpenBook(const LumBrowseFileObject& entry) const
{
    return openBook_ != nullptr && openBook_->IsOpen() && openBook_->Path() == entry.bookPath;
}

void LumBrowseFile::DestroyEntry(std::unique_ptr<LumBrowseFileObject> entry)
{
    if (entry && entry->Modified())
        ::WriteBackEntry(*entry, openBook_);
}

void LumBrowseFile::NotifyChanged()
{
    if (changed_)
        changed_();
}
