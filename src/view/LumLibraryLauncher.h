#pragma once
// Binds the library window to the main window: the main window's "Open the
// Book" command (and a start without a last book) shows the library, and
// the book chosen there is opened in the main window. The launcher creates
// the library window, the progress window it shares with the library, and
// loads the library the first time it is shown.
//
// Files from outside (the command line, a later start handing its files
// over, files dropped on the reading surface) come here too: they go
// through the library's import run, and the first book is opened.
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class TAA_Browse;
class TAA_Main;
class TAA_Progress;

class LumLibraryLauncher {
public:
    // While the program cannot take files (another dialog is open, an
    // import runs), they wait and are tried again after this long.
    static constexpr int kRetryMs = 300;

    explicit LumLibraryLauncher(TAA_Main& main);
    ~LumLibraryLauncher();
    LumLibraryLauncher(const LumLibraryLauncher&) = delete;
    LumLibraryLauncher& operator=(const LumLibraryLauncher&) = delete;

    // "Open the Book": stops automatic scrolling and saves the reading
    // state, shows the library in the main window's place, gives the main
    // window the library's place back, and opens the chosen book.
    void OpenLibrary();

    // Imports the files the library does not hold yet and opens the first
    // book, as soon as the program is free to (files given before the
    // first showing are taken by it, instead of the last book). With the
    // library window open, the import runs there and its "Read the Book"
    // opens the book. No files only brings the window forward.
    void OpenFiles(const std::vector<std::u16string>& files);
    bool FilesWaiting() const { return !pending_.empty(); }

    TAA_Browse& Browse();

private:
    void SaveReadingState();
    void TakePlacement(TAA_Browse& browse);
    void GivePlacement(TAA_Browse& browse);
    bool Busy() const;
    void TryPending();
    bool OpenPendingNow();
    void BringForward();

    TAA_Main& main_;
    std::unique_ptr<TAA_Progress> progress_;
    QPointer<TAA_Browse> browse_;
    std::vector<std::u16string> pending_;
    bool raisePending_ = false;
    QTimer retry_;
};
