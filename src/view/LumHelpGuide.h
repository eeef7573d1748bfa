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
};
