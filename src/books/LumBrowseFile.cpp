/*
 * Builds and keeps the library's entries. LoadLibrary lists the *.book files of the folder and
 * hands each catalogue record found by file name to ReadUnchanged, scanning the file when that
 * gives no entry. SaveCatalogue and WriteCatalogue go the other way: they write one record per
 * entry and stamp it with the size and file time the folder listing reports. Entries are destroyed
 * through DestroyEntry, which writes a modified entry back into its file, so removing, reloading
 * and destroying all keep edits. NameIndex makes loading and saving match listed names to records
 * the same way.
 */
#include "books/LumBrowseFile.h"

#include "books/LumBookFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCatalogueRecord.h"
#include "books/LumProgress.h"
#include "books/LumProgressSink.h"
#include "books/LumTextCompare.h"
#include "books/ScanBookFile.h"
#include "books/WriteBackEntry.h"
#include "platform/LargeMemory.h"
#include "platform/LargePages.h"
#include "storage/LumFileSearchW.h"
#include "storage/LumOpt.h"
#include "storage/LumRecordImage.h"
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
        // The write time is converted to the catalogue's file-time form so it can be compared with
        // stored stamps.
        files.push_back({search.EntryName(), search.Size(), LumCatalogueRecord::FileTimeFromUnixNs(search.WriteTimeNs())});
    }
    return files;
}

// Finds catalogue records by file name. The match ignores letter case, as
// on the system the catalogue was designed for; where a case-sensitive file
// system holds names that differ only in case, the exact name wins, and
// among equal names the first record.
template <typename Value>
class NameIndex {
public:
    void Add(const std::u16string& name, Value value)
    {
        // emplace keeps the first value for a key, so among records with equal exact or folded
        // names the earliest wins.
        exact_.emplace(name, value);
        folded_.emplace(LumTextCompare::Fold(name), value);
    }

    const Value* Find(const std::u16string& name) const
    {
        // The exact name is tried first; the case-folded index is only the fallback.
        if (const auto it = exact_.find(name); it != exact_.end())
            return &it->second;
        const auto it = folded_.find(LumTextCompare::Fold(name));
        return it != folded_.end() ? &it->second : nullptr;
    }

private:
    std::unordered_map<std::u16string, Value> exact_;
    std::unordered_map<std::u16string, Value> folded_;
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

void LumBrowseFile::LoadLibrary(LumRecordImage& catalogue)
{
    while (!entries_.empty()) {
        DestroyEntry(std::move(entries_.back()));
        entries_.pop_back();
    }
    // A missing Books folder is created, so the listing below always has a folder to search.
    if (!WideDirExists(booksFolder_))
        WideForceDirectories(booksFolder_);
    NameIndex<LumRecordView> index;
    if (!catalogue.Empty()) {
        auto records = catalogue.record.EachChild();
        for (LumRecordView record; records.Next(record);)
            index.Add(record.WideText(), record);
    }
    // The previews cannot take more than the catalogue's bytes.
    LumCatalogueRecord::PreviewStore store;
    if (!catalogue.Empty()) {
        // Half the byte count in char16_t is as many bytes as the catalogue holds; a 4000-byte
        // catalogue gives 2000 characters.
        store.size = catalogue.record.Bytes().size() / 2;
        store.text = std::shared_ptr<char16_t[]>(new char16_t[store.size]);
        PreferLargePages(store.text.get(), store.size * sizeof(char16_t));
    }
    const std::vector<BookFileInfo> files = ListBookFiles(booksFolder_);
    {
        // An empty folder gets a null sink, so no progress is shown for it.
        LumProgress progress(files.empty() ? nullptr : progress_, int64_t(files.size()), kLoadingCaption);
        int64_t done = 0;
        entries_.reserve(files.size());
        for (const BookFileInfo& file : files) {
            progress.SetPosition(++done);
            const std::u16string path = booksFolder_ + file.name;
            std::unique_ptr<LumBrowseFileObject> entry;
            // A record whose file no longer matches makes ReadUnchanged give no entry, and the
            // file is scanned instead.
            if (const LumRecordView* cached = index.Find(file.name))
                entry = LumCatalogueRecord::ReadUnchanged(*cached, path, {file.size, file.fileTime}, &store);
            if (!entry)
                entry = ScanBookFile(path);
            // A file that neither matches nor scans as a book is left out of the library.
            if (entry)
                entries_.push_back(std::move(entry));
        }
    }
    catalogue.Reset();
    NotifyChanged();
}

void LumBrowseFile::LoadLibrary(LumOpt* catalogue)
{
    LumRecordImage image;
    if (catalogue != nullptr) {
        // The records are written into a buffer that the image owns, so the view made from it
        // stays valid while the image lives.
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        LumRecordWriter(*bytes).Record(*catalogue);
        size_t at = 0;
        image.record = LumRecordView::ReadAt(*bytes, at);
        image.owner = std::move(bytes);
    }
    LoadLibrary(image);
    // Emptied like the image's record, since the entries now hold the library.
    if (catalogue != nullptr)
        catalogue->Clear();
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
    // An entry that is not in the list is ignored.
    if (it == entries_.end())
        return;
    std::unique_ptr<LumBrowseFileObject> owned = std::move(*it);
    entries_.erase(it);
    DestroyEntry(std::move(owned));
    NotifyChanged();
}

bool LumBrowseFile::DeleteBook(LumBrowseFileObject& entry)
{
    // Closing first lets the reading view save its state and let go of the file.
    if (IsOpenBook(entry) && closeBook_)
        closeBook_();
    // The entry is given up first, unmodified, so that destroying it never
    // writes into the file that is about to go.
    entry.SetModified(false);
    // A file that is already absent also counts as deleted.
    const bool deleted = WideDeleteFile(entry.bookPath) || !WideFileExists(entry.bookPath);
    Remove(entry);
    return deleted;
}

bool LumBrowseFile::DeleteAll()
{
    bool allDeleted = true;
    // Each call removes the last entry, so the loop ends. DeleteBook comes before && so it runs
    // even after an earlier failure.
    while (!entries_.empty())
        allDeleted = DeleteBook(*entries_.back()) && allDeleted;
    return allDeleted;
}

bool LumBrowseFile::WriteBackEntry(LumBrowseFileObject& entry)
{
    // True only for a rewritten file; any other outcome gives false.
    return ::WriteBackEntry(entry, openBook_) == LumWriteBack::Rewritten;
}

void LumBrowseFile::SaveCatalogue(LumOpt& catalogue)
{
    catalogue.Clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        LumOpt* record = catalogue.AddChild(uint32_t(i));
        // The record's text is the bare file name, which is what LoadLibrary matches the listing
        // against.
        record->SetWideText(WideExtractFileName(entries_[i]->bookPath));
        LumCatalogueRecord::Write(*record, *entries_[i]);
    }
    // The progress stays up until the configuration file is written.
    if (progress_ != nullptr) {
        progress_->Show(int64_t(entries_.size()), kSavingCaption);
        // Recorded so that CatalogueWritten hides only a progress this object showed.
        savingShown_ = true;
    }
    NameIndex<LumOpt*> index;
    for (LumOpt* record = catalogue.First(); record != nullptr; record = catalogue.Next(record))
        index.Add(record->GetWideText(), record);
    int64_t done = 0;
    // Only files the folder lists get stamped here, and progress advances once per matched file.
    for (const BookFileInfo& file : ListBookFiles(booksFolder_)) {
        LumOpt* const* record = index.Find(file.name);
        if (record == nullptr)
            continue;
        LumCatalogueRecord::Stamp(**record, file.size, file.fileTime);
        if (progress_ != nullptr)
            progress_->SetPosition(++done);
    }
}

void LumBrowseFile::WriteCatalogue(LumRecordWriter& out, uint32_t type)
{
    // The stamps first, found as SaveCatalogue finds them; then every
    // record straight into the image.
    NameIndex<size_t> index;
    for (size_t i = 0; i < entries_.size(); ++i)
        index.Add(WideExtractFileName(entries_[i]->bookPath), i);
    if (progress_ != nullptr) {
        progress_->Show(int64_t(entries_.size()), kSavingCaption);
        savingShown_ = true;
    }
    std::vector<LumCatalogueRecord::FileStamp> stamps(entries_.size());
    // Entries with no listed file are written with a null stamp.
    std::vector<bool> stamped(entries_.size(), false);
    int64_t done = 0;
    for (const BookFileInfo& file : ListBookFiles(booksFolder_)) {
        const size_t* at = index.Find(file.name);
        if (at == nullptr)
            continue;
        stamps[*at] = {file.size, file.fileTime};
        stamped[*at] = true;
        if (progress_ != nullptr)
            progress_->SetPosition(++done);
    }
    // The records of all entries are written between Open and Close as children of one record of
    // the given type.
    out.Open(type);
    for (size_t i = 0; i < entries_.size(); ++i)
        LumCatalogueRecord::Write(out, uint32_t(i), *entries_[i], stamped[i] ? &stamps[i] : nullptr);
    out.Close();
}

void LumBrowseFile::CatalogueWritten()
{
    if (savingShown_ && progress_ != nullptr)
        progress_->Hide();
    savingShown_ = false;
}

LumBrowseFileObject* LumBrowseFile::FindByPath(const std::u16string& path) const
{
    // The paths are compared exactly, with no case folding, unlike NameIndex.
    for (const auto& entry : entries_) {
        if (entry->bookPath == path)
            return entry.get();
    }
    return nullptr;
}

bool LumBrowseFile::IsOpenBook(const LumBrowseFileObject& entry) const
{
    // Matches only while the book is actually open.
    return openBook_ != nullptr && openBook_->IsOpen() && openBook_->Path() == entry.bookPath;
}

void LumBrowseFile::DestroyEntry(std::unique_ptr<LumBrowseFileObject> entry)
{
    // Only modified entries are written back; an unmodified one is simply dropped.
    if (entry && entry->Modified())
        ::WriteBackEntry(*entry, openBook_);
}

void LumBrowseFile::NotifyChanged()
{
    if (changed_)
        changed_();
}
