/*
 * Adds members with their extract flag set and counts how many flags remain set after the member
 * dialog.
 */
#include "formats/LumArchive.h"

#include <algorithm>

LumArchiveFile& LumArchive::Add(std::u16string name, uint32_t size)
{
    files_.push_back(LumArchiveFile{std::move(name), size, true});
    return files_.back();
}

size_t LumArchive::ChosenCount() const
{
    return size_t(std::count_if(files_.begin(), files_.end(), [](const LumArchiveFile& f) { return f.extract; }));
}
