/*
 * Finds the user guide's start page and asks the desktop which application opens HTML. Two
 * function-local statics hold test overrides: the root list read by Roots, and the handler query
 * used by DesktopHasBrowser. When they are empty, the folder beside the program and an xdg-mime
 * query apply instead.
 */
#include "view/LumHelpGuide.h"

#include "settings/LumTextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

namespace {

QStringList& Override()
{
    static QStringList roots;
    return roots;
}

std::function<QString()>& HandlerQuery()
{
    static std::function<QString()> query;
    return query;
}

constexpr int kQueryMilliseconds = 3000;

QString AskDesktopForHtmlHandler()
{
    QProcess query;
    // The desktop answers through xdg-mime with the desktop file name of the default text/html
    // application.
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // On a timeout the answer is empty, which differs from the program's own desktop file name.
    if (!query.waitForFinished(kQueryMilliseconds))
        return {};
    // trimmed drops the trailing newline so that the answer can equal the ".desktop" name compared
    // against.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

QStringList LumHelpGuide::Roots()
{
    if (!Override().isEmpty())
        return Override();
    // The program lives in PREFIX/bin, or in BUILD/src while developing;
    // either way its folder's parent holds share/.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // A program in /usr/bin gives /usr/share/lumiscriptorium/help once cleanPath folds "bin/..".
    return {QDir::cleanPath(programFolder.filePath(QStringLiteral("../") + QLatin1String(kInstalledFolder)))};
}

void LumHelpGuide::SetRoots(const QStringList& roots)
{
    Override() = roots;
}

QString LumHelpGuide::FolderOf(int language)
{
    // Every language number except Russian reads the English folder.
    return language == LumTextTable::kRussian ? QStringLiteral("ru") : QStringLiteral("en");
}

QString LumHelpGuide::StartPage(int language)
{
    const QStringList folders = {FolderOf(language), FolderOf(LumTextTable::kEnglish)};
    // Roots form the outer loop, so an English page in an earlier root wins over a Russian page in
    // a later one.
    for (const QString& root : Roots()) {
        for (const QString& folder : folders) {
            const QFileInfo page(QDir(root).filePath(folder + u'/' + QLatin1String(kStartPage)));
            if (page.isFile())
                return page.absoluteFilePath();
        }
    }
    return {};
}

bool LumHelpGuide::DesktopHasBrowser()
{
    const QString handler = HandlerQuery() ? HandlerQuery()() : AskDesktopForHtmlHandler();
    // Without an answer the opener is left to find a browser itself.
    return handler != QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
}

void LumHelpGuide::SetHtmlHandlerQuery(std::function<QString()> query)
{
    HandlerQuery() = std::move(query);
}
