#pragma once
// The member list of one archive, refilled for every archive the import
// meets: the listing pass appends the members in archive order, the member
// dialog changes their extract flags, and the extraction pass walks the
// list together with the archive.
#include "formats/LumArchiveFile.h"

#include <cstddef>
#include <string>
#include <vector>

class LumArchive {
public:
    void Clear() { files_.clear(); }
    LumArchiveFile& Add(std::u16string name, uint32_t size);

    size_t Count() const { return files_.size(); }
    bool Empty() const { return files_.empty(); }
    LumArchiveFile& At(size_t index) { return files_.at(index); }
    const LumArchiveFile& At(size_t index) const { return files_.at(index); }
    // How many members are to be extracted.
    size_t ChosenCount() const;

    std::vector<LumArchiveFile>::iterator begin() { return files_.begin(); }
    std::vector<LumArchiveFile>::iterator end() { return files_.end(); }
    std::vector<LumArchiveFile>::const_iterator begin() const { return files_.begin(); }
    std::vector<LumArchiveFile>::const_iterator end() const { return files_.end(); }

private:
    std::vector<LumArchiveFile> files_;
};
