#include "view/LumHelpGuide.h"

#include "settings/LumTextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QStringList& Override()
{
    static QStringList roots;
    return roots;
}

}  // namespace

QStringList LumHelpGuide::Roots()
{
    if (!Override().isEmpty())
        return Override();
    // The program lives in PREFIX/bin, or in BUILD/src while developing;
    // either way its folder's parent holds share/.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programFolder.filePath(QStringLiteral("../") + QLatin1String(kInstalledFolder)))};
}

void LumHelpGuide::SetRoots(const QStringList& roots)
{
    Override() = roots;
}

QString LumHelpGuide::FolderOf(int language)
{
    return language == LumTextTable::kRussian ? QStringLiteral("ru") : QStringLiteral("en");
}

QString LumHelpGuide::StartPage(int language)
{
    const QStringList folders = {FolderOf(language), FolderOf(LumTextTable::kEnglish)};
    for (const QString& root : Roots()) {
        for (const QString& folder : folders) {
            const QFileInfo page(QDir(root).filePath(folder + u'/' + QLatin1String(kStartPage)));
            if (page.isFile())
                return page.absoluteFilePath();
        }
    }
    return {};
}
