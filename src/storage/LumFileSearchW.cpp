#include "storage/LumFileSearchW.h"

#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

LumFileSearchW::~LumFileSearchW()
{
    CloseSearch();
}

void LumFileSearchW::CloseSearch()
{
    queue_.clear();
    active_ = false;
    search_.Close();
}

uint32_t LumFileSearchW::Attributes() const
{
    uint32_t attributes = 0;
    if (record_.readOnly)
        attributes |= kFileAttributeReadOnly;
    if (record_.hidden)
        attributes |= kFileAttributeHidden;
    if (record_.isDirectory)
        attributes |= kFileAttributeDirectory;
    return attributes;
}

bool LumFileSearchW::OpenFolder()
{
    pattern_ = currentFolder_ + mask_;
    return search_.First(NativePath(currentFolder_), ToUtf8(mask_), record_);
}

// Makes the fetched record the current entry and queues it when it is a
// subfolder to enter. A link to a folder is reported as a folder but never
// entered, so a link that points back up cannot make the walk endless.
void LumFileSearchW::TakeEntry()
{
    entryName_ = FromUtf8(record_.name);
    if (!recurse_ || !record_.isDirectory || record_.isSymlink || entryName_ == u"." || entryName_ == u"..")
        return;
    LumFileSearchQueueW node;
    node.path = subfolder_.empty() ? entryName_ : WithTrailingSeparator(subfolder_) + entryName_;
    queue_.push_back(std::move(node));
}

bool LumFileSearchW::FindFirstEntry(const std::u16string& startFolder, const std::u16string& mask, bool recurse)
{
    CloseSearch();
    recurse_ = recurse;
    startFolder_ = startFolder;
    mask_ = mask;
    currentFolder_ = WithTrailingSeparator(startFolder);
    subfolder_.clear();
    if (!OpenFolder())
        return false;
    TakeEntry();
    active_ = true;
    return true;
}

bool LumFileSearchW::FindNextEntry()
{
    if (!active_ || !search_.IsOpen())
        return false;
    if (search_.Next(record_)) {
        TakeEntry();
        return true;
    }
    search_.Close();
    while (!queue_.empty()) {
        const std::u16string path = std::move(queue_.front().path);
        queue_.pop_front();
        currentFolder_ = WithTrailingSeparator(startFolder_) + WithTrailingSeparator(path);
        subfolder_ = path;
        // A folder removed since it was queued, or one that cannot be
        // read, is skipped.
        if (OpenFolder()) {
            TakeEntry();
            return true;
        }
    }
    CloseSearch();
    return false;
}
