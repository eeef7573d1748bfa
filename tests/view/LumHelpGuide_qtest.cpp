// F1 and the "Help" entries: the user guide is found beside the program,
// in the interface language where it is translated, and opened as a page
// in the desktop's browser; without a guide the error says so.
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumTextTable.h"
#include "support/TestSupport.h"
#include "view/LumHelpGuide.h"
#include "view/TAA_Main.h"
#include "view/TLumPopupMenu.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kFrench = 4;

void WritePage(const std::filesystem::path& root, const char* language)
{
    std::filesystem::create_directories(root / language);
    std::ofstream(root / language / "index.html") << "<html><body>guide</body></html>";
}

QString Page(const std::filesystem::path& root, const char* language)
{
    return QString::fromStdString((root / language / "index.html").string());
}

}  // namespace

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};

class LumHelpGuideTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { LumHelpGuide::SetRoots({}); }

    void TheLanguagesGuideElseTheEnglishOne()
    {
        TempDir dir;
        const std::filesystem::path first = dir.Path() / "first";
        const std::filesystem::path second = dir.Path() / "second";
        LumHelpGuide::SetRoots({QString::fromStdString(first.string()), QString::fromStdString(second.string())});
        QVERIFY(LumHelpGuide::StartPage(LumTextTable::kEnglish).isEmpty());
        // The second place holds the guide when the first does not.
        WritePage(second, "en");
        QCOMPARE(LumHelpGuide::StartPage(LumTextTable::kEnglish), Page(second, "en"));
        QCOMPARE(LumHelpGuide::StartPage(LumTextTable::kRussian), Page(second, "en"));
        WritePage(second, "ru");
        QCOMPARE(LumHelpGuide::StartPage(LumTextTable::kRussian), Page(second, "ru"));
        QCOMPARE(LumHelpGuide::StartPage(kFrench), Page(second, "en"));
        // The first place wins as soon as it has the guide.
        WritePage(first, "en");
        QCOMPARE(LumHelpGuide::StartPage(LumTextTable::kRussian), Page(first, "en"));
    }

    void TheInstalledPlaceIsBesideTheProgramsFolder()
    {
        const QStringList roots = LumHelpGuide::Roots();
        QCOMPARE(roots.size(), 1);
        QCOMPARE(roots[0],
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lumiscriptorium/help")));
    }

    void HelpOpensTheGuideInTheBrowser()
    {
        TempDir dir;
        WritePage(dir.Path(), "en");
        LumHelpGuide::SetRoots({QString::fromStdString(dir.Path().string())});
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        {
            TAA_Main main;
            QStringList messages;
            main.OnMessage = [&](const QString& caption, const QString& text) { messages << caption << text; };
            // F1 is the popup entry "Help".
            main.PopupMenu->Action(TLumPopupMenu::Entry::Help)->trigger();
            QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(Page(dir.Path(), "en"))});
            QVERIFY(messages.isEmpty());

            // Without a guide: the system's words for a missing file.
            LumHelpGuide::SetRoots({QString::fromStdString((dir.Path() / "none").string())});
            main.OpenHelp();
            QCOMPARE(messages, (QStringList{QStringLiteral("Error"), QStringLiteral("No such file or directory")}));
            QCOMPARE(catcher.urls.size(), 1);
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
};

QTEST_MAIN(LumHelpGuideTest)
#include "LumHelpGuide_qtest.moc"
