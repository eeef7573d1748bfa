/*
 * Turns command-line arguments into absolute, cleaned paths of existing regular files. Arguments
 * that fail a check go to problems instead, and processing moves on to the next argument.
 */
#include "shell/LumStartFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

LumStartFiles LumStartFiles::Resolve(const std::vector<std::string>& arguments, const QString& workingFolder)
{
    LumStartFiles result;
    const QDir base(workingFolder);
    for (const std::string& argument : arguments) {
        // File names are bytes in the locale's encoding; Qt's local 8-bit
        // conversion is the one that reverses what the shell gave.
        const QString given = QString::fromLocal8Bit(argument.c_str());
        QString path = given;
        // The prefix test is case-sensitive.
        if (given.startsWith(QStringLiteral("file:"))) {
            const QUrl url(given);
            if (!url.isLocalFile()) {
                // Remote URLs are refused, since only local paths can be opened.
                result.problems << given + QStringLiteral(": not a local file");
                continue;
            }
            path = url.toLocalFile();
        }
        // Relative paths are taken against workingFolder; for example, /home/a with b/../c.book
        // becomes /home/a/c.book after cleanPath.
        const QFileInfo info(base.absoluteFilePath(path));
        if (!info.exists())
            result.problems << given + QStringLiteral(": no such file");
        else if (!info.isFile())
            result.problems << given + QStringLiteral(": not a file");
        else
            result.files << QDir::cleanPath(info.absoluteFilePath());
    }
    return result;
}
