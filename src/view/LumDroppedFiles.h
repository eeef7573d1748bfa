#pragma once
// The files of a drag that the reader can import: the local files among
// its URLs, in the order the source listed them. Folders and remote URLs
// are left out; a drag without any file is not taken at all.
#include <string>
#include <vector>

class QMimeData;

namespace LumDroppedFiles {

[[nodiscard]] std::vector<std::u16string> Files(const QMimeData* data);

}  // namespace LumDroppedFiles
