#pragma once
// Where the user guide is. It is plain HTML, one folder per language that
// has a translation (English and Russian); the other interface languages
// read the English guide.
//
// The guide is looked for relative to the program file: an installed
// program at PREFIX/bin finds it at PREFIX/share/lumiscriptorium/help,
// and the build places a copy at the same place relative to its own
// program (BUILD/src/.. = BUILD), so a program run from its build folder
// finds the guide too.
#include <QString>
#include <QStringList>

#include <functional>

class LumHelpGuide {
public:
    static constexpr const char* kInstalledFolder = "share/lumiscriptorium/help";
    static constexpr const char* kStartPage = "index.html";

    // The guide's folder candidates, in the order they are tried.
    static QStringList Roots();
    // Replaces the candidates (tests); an empty list restores them.
    static void SetRoots(const QStringList& roots);

    // The start page for an interface language number (1 English, 2
    // Russian ...), the English one when the language has no guide; empty
    // when no guide is found at all.
    static QString StartPage(int language);
    // The language folder a language number reads ("en", "ru").
    static QString FolderOf(int language);

    // Whether the desktop has a browser for the guide. The reader takes
    // HTML itself (it imports it), so on a desktop without a browser the
    // opener hands the guide back to the reader as a book to import.
    static bool DesktopHasBrowser();
    // Replaces the question put to the desktop ("which application opens
    // text/html?", answered with its desktop file name; tests); an empty
    // function restores it.
    static void SetHtmlHandlerQuery(std::function<QString()> query);
};
