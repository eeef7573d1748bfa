#pragma once
// The reader's tools around the reading view: the bookmarks window, the
// text search with its dialog and progress window, and the contents list.
// The main window owns one and sends it its commands (the "Bookmarks"
// button, Ctrl+F, F3, the contents key and menu entry) and tells it when
// another book is opened, which ends a search that is under way.
#include "layout/LumFindText.h"

#include <functional>
#include <memory>

class LumInterfaceLanguage;
class LumReadingView;
class QWidget;
class TAA_Bookmarks;
class TAA_Contents;
class TAA_Find;
class TAA_Percent;
class TAA_Progress;

class LumReaderTools {
public:
    // `window` is the main window: the dialogs are its children and the
    // progress window is centred on it.
    LumReaderTools(LumReadingView& reading, LumInterfaceLanguage& language, TAA_Percent& percent, QWidget* window);
    ~LumReaderTools();
    LumReaderTools(const LumReaderTools&) = delete;
    LumReaderTools& operator=(const LumReaderTools&) = delete;

    // The bookmarks window; on a chosen bookmark or place the view jumps
    // there.
    void ShowBookmarks();
    // Ctrl+F: the search dialog, then the first match from the top line.
    void StartSearch();
    // F3: the next match of the search under way.
    void FindNext();
    // The contents window; on a chosen heading the view jumps there.
    void ShowContents();
    // Another book was opened, or the book was closed.
    void BookChanged();

    // Called after the search moved the text (the title display repaints).
    std::function<void()> OnTextMoved;

    TAA_Bookmarks& Bookmarks() { return *bookmarks_; }
    TAA_Find& Find() { return *find_; }
    TAA_Contents& Contents() { return *contents_; }
    TAA_Progress& Progress() { return *progress_; }
    LumFindText& Finder() { return finder_; }

private:
    LumReadingView& reading_;
    std::unique_ptr<TAA_Progress> progress_;
    TAA_Bookmarks* bookmarks_ = nullptr;
    TAA_Find* find_ = nullptr;
    TAA_Contents* contents_ = nullptr;
    LumFindText finder_;
};
