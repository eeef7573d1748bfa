#pragma once
// Gives library entries without an author an author and a title, guessed
// from their preview lines, from the HTML title of a book imported in this
// run, and from the remembered decisions of LumAuthor; and applies the
// user's own decisions from the book properties dialog. Every result is
// written into the book file at once.
//
// Texts are compared ignoring letter case unless a step says "exactly".
// The work is quadratic in the worst case (every remembered author is
// tried on every undecided entry), bounded by the 299 preview lines of an
// entry; an index of the lines by their first characters and the grouping
// of decided books by author and title keep the common case fast.
#include "books/LumLineIndex.h"
#include "books/LumTitleGroups.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class LumAuthor;
class LumBookPropDialog;
class LumBrowseFile;
class LumBrowseFileObject;

class LumAuthorDetection {
public:
    LumAuthorDetection(LumBrowseFile& library, LumAuthor& authors);

    // Rebuilds the library view with the entry selected (which may be
    // null); DetectAuthors ends with it.
    void SetTreeBuilder(std::function<void(LumBrowseFileObject* select)> builder) { buildTree_ = std::move(builder); }

    // Every step of the detection, then the view's rebuild.
    void DetectAuthors(LumBrowseFileObject* select);
    // Assigns the author to every undecided entry that has a line equal to
    // it or beginning with it, with a title from that line or its
    // neighbours; then separates books that ended with the same author
    // and title.
    void ApplyAuthor(const std::u16string& author);
    // False when an entry already decided has a line equal to the text or
    // beginning with it.
    bool LineIsUnclaimed(std::u16string_view text) const;
    // Whether a text is not shaped like a person's name: two to four words
    // of letters, the first word in full, later ones possibly initials
    // ("Pushkin A. S.").
    static bool NotNameLike(std::u16string_view text);

    // The user's decision in the book properties dialog: both texts are
    // trimmed; a replaced author or title is remembered as rejected, a new
    // author as typed, and a new title is forgotten as rejected. When
    // anything changed the entry is written back and the detection runs
    // with it selected. True when anything changed.
    bool ApplyUserEdit(LumBrowseFileObject& entry, const std::u16string& author, const std::u16string& title);
    // Asks the dialog and applies its answer; false when it was cancelled
    // or changed nothing.
    bool EditAuthorOrTitle(LumBrowseFileObject& entry, LumBookPropDialog& dialog);

private:
    enum class PairResult { Next, StopEntry };

    void Apply(const std::u16string& author);
    void StartDetection();
    void ApplyRememberedAuthors();
    void TakeHtmlTitles();
    void TakeSharedFirstLines();
    void ScoreRepeatedLines();
    void ConfirmCandidates();
    void AssignAuthorLine(LumBrowseFileObject& entry, const std::u16string& author, int authorLine);
    void TitleFromNeighbours(LumBrowseFileObject& entry, int authorLine);
    int NeighbourScore(const LumBrowseFileObject& entry, int line, int authorLine, bool next) const;
    void SeparateEqualBooks();
    PairResult CompareForSeparation(LumBrowseFileObject& e, const LumBrowseFileObject& f);
    void SetAuthor(LumBrowseFileObject& entry, const std::u16string& author);
    void SetTitle(LumBrowseFileObject& entry, const std::u16string& title);
    void MarkDone(LumBrowseFileObject& entry);
    void WriteBack(LumBrowseFileObject& entry);
    void RememberAndApply(const std::u16string& author);

    LumBrowseFile& library_;
    LumAuthor& authors_;
    std::function<void(LumBrowseFileObject*)> buildTree_;
    // Built for the length of one DetectAuthors.
    LumLineIndex index_;
    LumTitleGroups titleGroups_;
};
