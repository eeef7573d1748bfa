#pragma once
// The files named on the command line as the program works with them:
// absolute paths, a file: URL (as some file managers pass) made a path,
// and whatever does not exist or is not a file set aside with the reason,
// for one line each on stderr.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct LumStartFiles {
    QStringList files;
    QStringList problems;

    static LumStartFiles Resolve(const std::vector<std::string>& arguments, const QString& workingFolder);
};
