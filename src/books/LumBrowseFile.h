#pragma once
// The library: one entry per book file of the Books folder, in the order in
// which they were added. It is built once at start-up (LoadLibrary), taking
// every book whose size and file time are unchanged from the catalogue
// saved at the previous shutdown and scanning the others, and it writes the
// catalogue again when the configuration is saved.
//
// The window that shows the library hears of changes through plain
// callbacks; the library knows the book the reading view has open, so that
// it never scans or rewrites that file behind the view's back and can have
// it closed before deleting it.
#include "storage/LumCatalogueWriter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LumBookFile;
class LumBrowseFileObject;
class LumOpt;
class LumProgressSink;
struct LumRecordImage;

class LumBrowseFile : public LumCatalogueWriter {
public:
    // Caption keys of the progress shown while loading and saving.
    static constexpr std::string_view kLoadingCaption = "Loading";
    static constexpr std::string_view kSavingCaption = "Saving";

    // The folder ends in '/'.
    explicit LumBrowseFile(std::u16string booksFolder);
    // Destroys the entries; a modified entry is written back first.
    ~LumBrowseFile() override;
    LumBrowseFile(const LumBrowseFile&) = delete;
    LumBrowseFile& operator=(const LumBrowseFile&) = delete;

    const std::u16string& BooksFolder() const { return booksFolder_; }
    void SetProgress(LumProgressSink* progress) { progress_ = progress; }
    // The book the reading view shows, or null.
    void SetOpenBook(LumBookFile* book) { openBook_ = book; }
    LumBookFile* OpenBook() const { return openBook_; }
    // Closes the open book (saving its state) before its file is deleted.
    void SetCloseBookHandler(std::function<void()> handler) { closeBook_ = std::move(handler); }
    // Runs after entries were added or removed.
    void SetChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // Builds the entries from the book files of the Books folder (creating
    // the folder when it is missing), reusing the catalogue record where a
    // file is unchanged; the record is emptied afterwards, since it is
    // rebuilt from the entries when the configuration is saved. The
    // catalogue may be null or empty. Entries loaded before are dropped.
    void LoadLibrary(LumRecordImage& catalogue);
    // The same from a catalogue held as records, which may be null.
    void LoadLibrary(LumOpt* catalogue);
    // Reads one book file into a new entry; null when the file is not a
    // book or cannot be verified.
    std::unique_ptr<LumBrowseFileObject> ScanBookFile(const std::u16string& path) const;

    // Appends an entry.
    LumBrowseFileObject& Add(std::unique_ptr<LumBrowseFileObject> entry);
    // Unlinks and destroys an entry (writing it back when modified).
    void Remove(LumBrowseFileObject& entry);
    // Deletes a book: closes it first when it is the open book, deletes the
    // file and removes the entry. The entry goes even when the file cannot
    // be deleted, so the library never shows a book it has given up; the
    // result says whether the file is gone.
    bool DeleteBook(LumBrowseFileObject& entry);
    // Deletes every book; true when every file is gone.
    bool DeleteAll();

    // Stores a modified entry's author and title into its book file and
    // renames the file after them. True when the file was rewritten.
    bool WriteBackEntry(LumBrowseFileObject& entry);

    // The catalogue writer's part of saving the configuration.
    void SaveCatalogue(LumOpt& catalogue) override;
    void WriteCatalogue(LumRecordWriter& out, uint32_t type) override;
    void CatalogueWritten() override;

    size_t Count() const { return entries_.size(); }
    LumBrowseFileObject& At(size_t index) const { return *entries_[index]; }
    const std::vector<std::unique_ptr<LumBrowseFileObject>>& Entries() const { return entries_; }
    // The entry of a book path, or null.
    LumBrowseFileObject* FindByPath(const std::u16string& path) const;
    bool IsOpenBook(const LumBrowseFileObject& entry) const;

private:
    void DestroyEntry(std::unique_ptr<LumBrowseFileObject> entry);
    void NotifyChanged();

    std::u16string booksFolder_;
    std::vector<std::unique_ptr<LumBrowseFileObject>> entries_;
    LumProgressSink* progress_ = nullptr;
    LumBookFile* openBook_ = nullptr;
    std::function<void()> closeBook_;
    std::function<void()> changed_;
    bool savingShown_ = false;
};
