#pragma once
// Binds the library window to the main window: the main window's "Open the
// Book" command (and a start without a last book) shows the library, and
// the book chosen there is opened in the main window. The launcher creates
// the library window, the progress window it shares with the library, and
// loads the library the first time it is shown.
#include <QPointer>

#include <memory>
#include <string>

class TAA_Browse;
class TAA_Main;
class TAA_Progress;

class LumLibraryLauncher {
public:
    explicit LumLibraryLauncher(TAA_Main& main);
    ~LumLibraryLauncher();
    LumLibraryLauncher(const LumLibraryLauncher&) = delete;
    LumLibraryLauncher& operator=(const LumLibraryLauncher&) = delete;

    // "Open the Book": stops automatic scrolling and saves the reading
    // state, shows the library in the main window's place, gives the main
    // window the library's place back, and opens the chosen book.
    void OpenLibrary();

    TAA_Browse& Browse();

private:
    void SaveReadingState();
    void TakePlacement(TAA_Browse& browse);
    void GivePlacement(TAA_Browse& browse);

    TAA_Main& main_;
    std::unique_ptr<TAA_Progress> progress_;
    QPointer<TAA_Browse> browse_;
};
