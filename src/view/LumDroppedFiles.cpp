/*
 * Collects the absolute paths of the local, existing regular files in a drop's URL list, keeping
 * the source's order.
 */
#include "view/LumDroppedFiles.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace LumDroppedFiles {

std::vector<std::u16string> Files(const QMimeData* data)
{
    std::vector<std::u16string> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // isFile is false for folders and missing paths.
        if (info.isFile())
            files.push_back(info.absoluteFilePath().toStdU16String());
    }
    return files;
}

}  // namespace LumDroppedFiles
