/*
 * Finds authors and titles for library entries that have none, using scratch state in each entry's
 * detection field. DetectAuthors runs its passes in a fixed order: reset, build a line index,
 * apply remembered names, split HTML titles, take shared first lines, score repeated lines across
 * books, then confirm candidates. Each accepted author is remembered and applied to every
 * undecided entry that has a line starting with it. Books left with equal author and title are
 * then told apart where their texts diverge. User edits record rejected and typed names, then
 * rerun the detection.
 */
#include "books/LumAuthorDetection.h"

#include "books/LumAuthor.h"
#include "books/LumBookPropDialog.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumSort.h"
#include "books/LumTextCompare.h"
#include "books/Trimmed.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kNone = LumBrowseFileText::kNone;
// A name is two to four words.
constexpr int kMinNameSpaces = 1;
constexpr int kMaxNameSpaces = 3;
// What may stand between an author and a title on one line.
constexpr std::u16string_view kAuthorTitleSeparators = u" ,./:;\\";
// An HTML title names author and title when it holds this.
constexpr std::u16string_view kHtmlTitleSeparator = u". ";

bool Undecided(const LumBrowseFileObject& entry)
{
    return !entry.detection.done;
}

std::u16string_view LineText(const LumBrowseFileObject& entry, int line)
{
    return entry.Line(line).text;
}

int NextNonEmpty(const LumBrowseFileObject& entry, int line)
{
    return entry.Line(line).nextNonEmpty;
}

// The text of an undecided entry's candidate author from the repeated
// lines, or null.
const std::u16string_view* Candidate(const LumBrowseFileObject& entry)
{
    // A positive score means ScoreRepeatedLines found this line repeated in another book with
    // different text after it.
    if (!Undecided(entry) || entry.detection.score <= 0 || !entry.HasLine(entry.detection.bestLine))
        return nullptr;
    return &entry.Line(entry.detection.bestLine).text;
}

// A line equal to the author, or longer and beginning with it.
bool IsAuthorLine(std::u16string_view line, std::u16string_view author)
{
    return line.size() > author.size() ? LumTextCompare::StartsWith(line, author) : LumTextCompare::Equal(line, author);
}

// The first non-empty line equal to the text, or kNone.
int FirstLineEqualTo(const LumBrowseFileObject& entry, const std::u16string& text)
{
    for (int i = entry.FirstNonEmpty(); i != kNone; i = NextNonEmpty(entry, i)) {
        if (LumTextCompare::Equal(LineText(entry, i), text))
            return i;
    }
    return kNone;
}

// A line of a repeated-lines collection.
struct CollectedLine {
    LumBrowseFileObject* entry = nullptr;
    int line = 0;
    std::u16string text;
    std::u16string following;
};

int CompareFolded(const std::u16string& a, const std::u16string& b)
{
    // Compares already folded texts code unit by code unit, giving a three-way result.
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

} // namespace

LumAuthorDetection::LumAuthorDetection(LumBrowseFile& library, LumAuthor& authors)
    : library_(library), authors_(authors)
{
}

bool LumAuthorDetection::NotNameLike(std::u16string_view text)
{
    const size_t n = text.size();
    if (n < 2)
        return true;
    size_t last = 1;
    int spaces = 0;
    // Positions are 1-based; the first character is never examined.
    for (size_t j = 2; j <= n; ++j) {
        const char16_t c = text[j - 1];
        // Code units above '@' count as letters, lowercase and non-ASCII ones included. Digits,
        // punctuation and '@' itself must be a separator.
        if (c > u'@')
            continue;
        // A dot is allowed only two positions after the previous separator, that is after a
        // one-letter initial. "John R. Smith" passes with two spaces; "John Smith-Jones" fails on
        // the hyphen.
        if (j - last == 2) {
            if (c != u'.')
                return true;
        } else {
            if (c != u' ')
                return true;
            ++spaces;
        }
        last = j;
    }
    return spaces < kMinNameSpaces || spaces > kMaxNameSpaces;
}

bool LumAuthorDetection::LineIsUnclaimed(std::u16string_view text) const
{
    const std::u16string wanted(text);
    // A decided entry's line claims the text when it equals it or, being longer, starts with it.
    const auto claims = [&](const LumBrowseFileObject& entry, int line) {
        const std::u16string_view candidate = LineText(entry, line);
        return !Undecided(entry)
            && (candidate.size() > wanted.size() ? LumTextCompare::StartsWith(candidate, wanted)
                                                 : LumTextCompare::Equal(candidate, wanted));
    };
    // The index narrows the search to lines that start like the text. A text it cannot index falls
    // back to scanning every non-empty line of every entry.
    if (index_.Built() && LumLineIndex::Indexable(text)) {
        for (const LumLineIndex::Hit& hit : index_.Candidates(text)) {
            if (claims(library_.At(hit.entry), int(hit.line)))
                return false;
        }
        return true;
    }
    for (const auto& owned : library_.Entries()) {
        for (int i = owned->FirstNonEmpty(); i != kNone; i = NextNonEmpty(*owned, i)) {
            if (claims(*owned, i))
                return false;
        }
    }
    return true;
}

// ---- Detection ----

void LumAuthorDetection::DetectAuthors(LumBrowseFileObject* select)
{
    // Passes run from most to least direct evidence. Each later pass works only on entries the
    // earlier ones left undecided.
    StartDetection();
    // Entries and their lines stay as they are while the detection runs.
    index_.Build(library_);
    ApplyRememberedAuthors();
    TakeHtmlTitles();
    TakeSharedFirstLines();
    ScoreRepeatedLines();
    ConfirmCandidates();
    index_.Clear();
    // buildTree_ may be unset; when set, it receives the entry to select.
    if (buildTree_)
        buildTree_(select);
}

void LumAuthorDetection::StartDetection()
{
    for (const auto& owned : library_.Entries()) {
        LumBrowseFileObject& entry = *owned;
        LumDetectionScratch& d = entry.detection;
        d = LumDetectionScratch();
        // Only entries with no author, not special and with at least one non-empty line are left
        // undecided; all others count as done from the start.
        d.done = !(entry.Author().empty() && !entry.special && entry.FirstNonEmpty() != kNone);
    }
    titleGroups_.Build(library_);
}

void LumAuthorDetection::ApplyRememberedAuthors()
{
    authors_.ClearApplied();
    // Names remembered while the names are applied are picked up too.
    while (LumAuthorObject* next = authors_.NextToApply()) {
        // Marking before Apply lets NextToApply, which scans from the head each time, move on. The
        // name is copied because Apply can forget and reinsert list entries, this one included.
        next->applied = true;
        const std::u16string name = next->name;
        Apply(name);
    }
}

void LumAuthorDetection::TakeHtmlTitles()
{
    for (size_t i = 0; i < library_.Count(); ++i) {
        LumBrowseFileObject& entry = library_.At(i);
        const std::u16string html = Trimmed(entry.htmlTitle);
        // Example: "Jane Doe. Collected Stories" splits at the first ". " into the author "Jane
        // Doe" and the title "Collected Stories".
        const size_t at = html.find(kHtmlTitleSeparator);
        if (!Undecided(entry) || at == std::u16string::npos)
            continue;
        const std::u16string author = Trimmed(std::u16string_view(html).substr(0, at));
        const std::u16string title = Trimmed(std::u16string_view(html).substr(at + kHtmlTitleSeparator.size()));
        if (author.empty() && title.empty())
            continue;
        SetTitle(entry, title);
        // With only a title, the entry stays undecided, so later passes may still find its author.
        if (author.empty()) {
            WriteBack(entry);
            continue;
        }
        SetAuthor(entry, author);
        MarkDone(entry);
        WriteBack(entry);
        // The author is remembered as Detected and applied to every other undecided entry that has
        // a line starting with it.
        RememberAndApply(author);
    }
}

void LumAuthorDetection::TakeSharedFirstLines()
{
    // Entries whose first non-empty line is shaped like a name and is
    // followed by a line and by a non-empty line, grouped by that line.
    std::unordered_map<std::u16string, std::vector<LumBrowseFileObject*>> byFirstLine;
    for (const auto& owned : library_.Entries()) {
        const LumBrowseFileObject& entry = *owned;
        const int first = entry.FirstNonEmpty();
        // Entries are grouped whether decided or not, so a decided book with the same first line
        // can still confirm an undecided one.
        if (first == kNone || !entry.HasLine(first + 1) || NextNonEmpty(entry, first) == kNone
            || NotNameLike(LineText(entry, first)))
            continue;
        // Grouping by folded text puts the same name in different letter case into one group.
        byFirstLine[LumTextCompare::Fold(LineText(entry, first))].push_back(owned.get());
    }
    for (size_t i = 0; i < library_.Count(); ++i) {
        LumBrowseFileObject& q = library_.At(i);
        const int first = q.FirstNonEmpty();
        if (!Undecided(q) || first == kNone || NotNameLike(LineText(q, first))
            || authors_.RememberedEqual(LumAuthorKind::RejectedAuthor, LineText(q, first)))
            continue;
        if (!q.HasLine(first + 1) || NextNonEmpty(q, first) == kNone)
            continue;
        const std::u16string_view following = LineText(q, NextNonEmpty(q, first));
        const auto group = byFirstLine.find(LumTextCompare::Fold(LineText(q, first)));
        if (group == byFirstLine.end())
            continue;
        // The first line is taken as an author only when another entry with the same first line
        // continues with a different next non-empty line.
        bool shared = false;
        for (const LumBrowseFileObject* s : group->second) {
            if (s != &q && !LumTextCompare::Equal(LineText(*s, NextNonEmpty(*s, s->FirstNonEmpty())), following)) {
                shared = true;
                break;
            }
        }
        if (!shared)
            continue;
        const std::u16string author(LineText(q, first));
        SetAuthor(q, author);
        SetTitle(q, std::u16string(following));
        MarkDone(q);
        WriteBack(q);
        RememberAndApply(author);
    }
}

void LumAuthorDetection::ScoreRepeatedLines()
{
    std::vector<CollectedLine> collected;
    for (const auto& owned : library_.Entries()) {
        LumBrowseFileObject& entry = *owned;
        if (!Undecided(entry))
            continue;
        for (int i = entry.FirstNonEmpty(); i != kNone; i = NextNonEmpty(entry, i)) {
            const int next = NextNonEmpty(entry, i);
            if (next == kNone || NotNameLike(LineText(entry, i)))
                continue;
            const bool standsAlone =
                entry.LineIsEmpty(i - 1) && entry.LineIsEmpty(i + 1) && entry.LineIsEmpty(next + 1);
            if (i != 0 && !standsAlone)
                continue;
            // Both texts are folded, so grouping and the following-line counts ignore letter case.
            collected.push_back({&entry, i, LumTextCompare::Fold(LineText(entry, i)),
                LumTextCompare::Fold(LineText(entry, next))});
        }
    }
    std::vector<CollectedLine*> sorted;
    sorted.reserve(collected.size());
    for (CollectedLine& line : collected)
        sorted.push_back(&line);
    // Sorting by folded text makes equal lines adjacent, so each run [begin, end) below is one
    // group.
    LumSort(sorted, [](const CollectedLine* a, const CollectedLine* b) { return CompareFolded(a->text, b->text); });

    for (size_t begin = 0; begin < sorted.size();) {
        size_t end = begin + 1;
        while (end < sorted.size() && sorted[end]->text == sorted[begin]->text)
            ++end;
        // Lines of equal text count each other when what follows them
        // differs.
        std::unordered_map<std::u16string, int> sameFollowing;
        for (size_t k = begin; k < end; ++k)
            ++sameFollowing[sorted[k]->following];
        for (size_t k = begin; k < end; ++k) {
            const CollectedLine& line = *sorted[k];
            // Example: five equal lines, two of them followed by the same line. Those two score 5
            // - 2 = 3 each, the other three 5 - 1 = 4. A line alone in its group scores 0 and is
            // skipped.
            const int count = int(end - begin) - sameFollowing[line.following];
            LumDetectionScratch& d = line.entry->detection;
            // The rejection test is exact, on the unfolded text of the line.
            if (count <= 0 || authors_.RememberedExactly(LumAuthorKind::RejectedAuthor, LineText(*line.entry, line.line)))
                continue;
            // Each entry keeps its highest score; on a tie the earlier line wins.
            if (count > d.score || (count == d.score && line.line < d.bestLine)) {
                d.score = count;
                d.bestLine = line.line;
            }
        }
        begin = end;
    }
}

void LumAuthorDetection::ConfirmCandidates()
{
    std::unordered_map<std::u16string, std::vector<LumBrowseFileObject*>> byCandidate;
    for (const auto& owned : library_.Entries()) {
        if (const std::u16string_view* candidate = Candidate(*owned))
            byCandidate[LumTextCompare::Fold(*candidate)].push_back(owned.get());
    }
    for (size_t i = 0; i < library_.Count(); ++i) {
        LumBrowseFileObject& q = library_.At(i);
        const std::u16string_view* candidate = Candidate(q);
        if (candidate == nullptr)
            continue;
        bool confirmed = false;
        for (const LumBrowseFileObject* other : byCandidate[LumTextCompare::Fold(*candidate)]) {
            // Candidate is read again because a RememberAndApply earlier in this loop may already
            // have decided the other entry, and a decided entry has no candidate.
            const std::u16string_view* theirs = other != &q ? Candidate(*other) : nullptr;
            if (theirs != nullptr && LumTextCompare::Equal(*theirs, *candidate)) {
                confirmed = true;
                break;
            }
        }
        // A confirmed name is taken only if no decided entry already has it, or a longer line
        // starting with it, among its lines.
        if (confirmed && LineIsUnclaimed(*candidate)) {
            const std::u16string author(*candidate);
            RememberAndApply(author);
        }
    }
}

// ---- ApplyAuthor ----

void LumAuthorDetection::ApplyAuthor(const std::u16string& author)
{
    // Called from outside, the entries may have changed since the last
    // detection: they are grouped afresh, and looked for line by line.
    titleGroups_.Build(library_);
    Apply(author);
}

void LumAuthorDetection::Apply(const std::u16string& author)
{
    // An empty name would be the start of every line.
    if (author.empty())
        return;
    if (index_.Built() && LumLineIndex::Indexable(author)) {
        // Only lines that start like the author can be its line; they come
        // in list order, and in line order within an entry.
        const std::vector<LumLineIndex::Hit>& hits = index_.Candidates(author);
        for (size_t k = 0; k < hits.size();) {
            LumBrowseFileObject& entry = library_.At(hits[k].entry);
            int authorLine = kNone;
            // Hits of one entry are consecutive, so this loop consumes the entry's whole run and
            // keeps the first line that is an author line.
            for (const uint32_t e = hits[k].entry; k < hits.size() && hits[k].entry == e; ++k) {
                if (authorLine == kNone && Undecided(entry) && IsAuthorLine(LineText(entry, int(hits[k].line)), author))
                    authorLine = int(hits[k].line);
            }
            if (authorLine != kNone)
                AssignAuthorLine(entry, author, authorLine);
        }
    } else {
        // Without the index, each undecided entry's non-empty lines are scanned in order, and the
        // first author line wins.
        for (size_t i = 0; i < library_.Count(); ++i) {
            LumBrowseFileObject& entry = library_.At(i);
            if (!Undecided(entry))
                continue;
            for (int line = entry.FirstNonEmpty(); line != kNone; line = NextNonEmpty(entry, line)) {
                if (IsAuthorLine(LineText(entry, line), author)) {
                    AssignAuthorLine(entry, author, line);
                    break;
                }
            }
        }
    }
    // Newly assigned authors may have put books into a shared author-and-title group, so the
    // changed groups are examined.
    SeparateEqualBooks();
}

void LumAuthorDetection::AssignAuthorLine(LumBrowseFileObject& entry, const std::u16string& author, int authorLine)
{
    SetAuthor(entry, author);
    MarkDone(entry);
    const std::u16string_view line = LineText(entry, authorLine);
    bool titleWanted = true;
    // Example: author "Jane Doe" on the line "Jane Doe: Collected Stories" skips ": " and sets the
    // title "Collected Stories". A remainder of one code unit, or a rejected title, is ignored.
    if (line.size() > author.size()) {
        size_t at = author.size();
        while (at < line.size() && kAuthorTitleSeparators.find(line[at]) != std::u16string_view::npos)
            ++at;
        const std::u16string rest(line.substr(at));
        if (rest.size() > 1 && !authors_.RememberedExactly(LumAuthorKind::RejectedTitle, rest))
            SetTitle(entry, rest);
        // If the line is longer than the author, neighbours are asked only when no title is set
        // yet. If the line is just the author, they are asked even when the entry already has a
        // title.
        titleWanted = entry.Title().empty();
    }
    if (titleWanted)
        TitleFromNeighbours(entry, authorLine);
    WriteBack(entry);
}

void LumAuthorDetection::TitleFromNeighbours(LumBrowseFileObject& entry, int authorLine)
{
    const int next = NextNonEmpty(entry, authorLine);
    const int previous = entry.Line(authorLine).previousNonEmpty;
    const int nextScore = NeighbourScore(entry, next, authorLine, true);
    const int previousScore = NeighbourScore(entry, previous, authorLine, false);
    // The next line wins only with a strictly higher score. Otherwise the previous line is taken
    // if it scored at all, and the title is left alone when neither did.
    if (nextScore > previousScore)
        SetTitle(entry, std::u16string(LineText(entry, next)));
    else if (previousScore > 0)
        SetTitle(entry, std::u16string(LineText(entry, previous)));
}

// How well a neighbouring non-empty line stands apart as a title: an empty
// line between it and the author line, and one on its far side, count; a
// line before the author that opens the preview counts most.
int LumAuthorDetection::NeighbourScore(const LumBrowseFileObject& entry, int line, int authorLine, bool next) const
{
    if (line == kNone || authors_.RememberedExactly(LumAuthorKind::RejectedTitle, LineText(entry, line)))
        return 0;
    // Example: a previous line that opens the preview, with an empty line between it and the
    // author, scores 1 + 1 + 3 = 5. A next line directly below the author with an empty line after
    // it scores 1 + 2 = 3.
    int score = 1;
    if (next) {
        if (line > authorLine + 1)
            score += 1;
        if (entry.LineIsEmpty(line + 1))
            score += 2;
    } else {
        if (authorLine > line + 1)
            score += 1;
        if (line == entry.FirstNonEmpty())
            score += 3;
        else if (entry.LineIsEmpty(line - 1))
            score += 2;
    }
    return score;
}

// ---- Separating books with the same author and title ----

void LumAuthorDetection::SeparateEqualBooks()
{
    // Only groups a book joined or left since they were last looked at can
    // give anything new; the others gave nothing then and would again.
    std::vector<LumBrowseFileObject*> separated;
    for (const LumTitleGroups::Group& group : titleGroups_.TakeChanged()) {
        // Each book is compared with every other book of its group until a comparison says stop; a
        // later comparison overwrites the candidate an earlier one set.
        for (LumBrowseFileObject* e : group) {
            for (LumBrowseFileObject* f : group) {
                if (f != e && CompareForSeparation(*e, *f) == PairResult::StopEntry)
                    break;
            }
            if (!e->detection.candidateAuthor.empty())
                separated.push_back(e);
        }
    }
    // Results are applied in ascending detection.position, so they do not depend on the order of
    // groups.
    std::sort(separated.begin(), separated.end(), [](const LumBrowseFileObject* a, const LumBrowseFileObject* b) {
        return a->detection.position < b->detection.position;
    });
    for (LumBrowseFileObject* entry : separated) {
        const std::u16string candidate = std::move(entry->detection.candidateAuthor);
        const std::u16string candidateTitle = std::move(entry->detection.candidateTitle);
        // The moved-from strings are cleared explicitly, so the scratch is empty for the next run
        // of this method.
        entry->detection.candidateAuthor.clear();
        entry->detection.candidateTitle.clear();
        // When the candidate author differs, the old author and title are remembered as rejected
        // and the candidate as Detected. All three are marked applied, so the loop in
        // ApplyRememberedAuthors skips them.
        if (!LumTextCompare::Equal(candidate, entry->Author())) {
            authors_.Remember(LumAuthorKind::RejectedAuthor, entry->Author()).applied = true;
            authors_.Remember(LumAuthorKind::RejectedTitle, entry->Title()).applied = true;
            authors_.Remember(LumAuthorKind::Detected, candidate).applied = true;
        }
        // Author and title are set even when the candidate equals the old author, since the title
        // still becomes the divergence line.
        SetAuthor(*entry, candidate);
        SetTitle(*entry, candidateTitle);
        WriteBack(*entry);
    }
}

// Walks two books of the same author and title side by side from their
// author lines, passing over equal lines that are not names; where they
// part, or meet a name, the first book's line before that point becomes
// its candidate author and the line itself its candidate title.
LumAuthorDetection::PairResult LumAuthorDetection::CompareForSeparation(LumBrowseFileObject& e,
    const LumBrowseFileObject& f)
{
    int eLine = FirstLineEqualTo(e, e.Author());
    int fLine = FirstLineEqualTo(f, f.Author());
    // Without an author line on either side, or with nothing after it in e, this pair gives
    // nothing and e stops comparing.
    if (eLine == kNone || fLine == kNone || NextNonEmpty(e, eLine) == kNone)
        return PairResult::StopEntry;
    while (NextNonEmpty(e, eLine) != kNone && NextNonEmpty(f, fLine) != kNone) {
        eLine = NextNonEmpty(e, eLine);
        fLine = NextNonEmpty(f, fLine);
        const std::u16string_view eText = LineText(e, eLine);
        // Equal lines that are not shaped like a name are passed over; an equal name-like line
        // ends the walk as a divergence does.
        if (LumTextCompare::Equal(eText, LineText(f, fLine)) && NotNameLike(eText))
            continue;
        // Example: both books read "Jane Doe", "Tales", then e has "Book One" and f "Book Two".
        // e's candidate author becomes "Tales" and its candidate title "Book One".
        e.detection.candidateAuthor = LineText(e, e.Line(eLine).previousNonEmpty);
        e.detection.candidateTitle = eText;
        return PairResult::Next;
    }
    // When either book runs out of lines, e keeps whatever candidate it already had.
    return PairResult::Next;
}

// ---- User decisions ----

bool LumAuthorDetection::ApplyUserEdit(LumBrowseFileObject& entry, const std::u16string& author,
    const std::u16string& title)
{
    const std::u16string newAuthor = Trimmed(author);
    const std::u16string newTitle = Trimmed(title);
    bool changed = false;
    // Replacing an author rejects the old one, so detection never takes it again, and remembers
    // the new one as Typed.
    if (newAuthor != entry.Author()) {
        if (!entry.Author().empty())
            authors_.Remember(LumAuthorKind::RejectedAuthor, entry.Author());
        // An empty author is no name to remember: it would be the start of
        // every line.
        if (!newAuthor.empty())
            authors_.Remember(LumAuthorKind::Typed, newAuthor);
        entry.SetAuthor(newAuthor);
        changed = true;
    }
    if (newTitle != entry.Title()) {
        if (!entry.Title().empty())
            authors_.Remember(LumAuthorKind::RejectedTitle, entry.Title());
        // Forgetting drops every remembered entry with exactly this text, whatever its kind, so a
        // title the user chose is not refused later as a rejected one.
        authors_.Forget(newTitle);
        entry.SetTitle(newTitle);
        changed = true;
    }
    if (!changed)
        return false;
    library_.WriteBackEntry(entry);
    // A full detection follows, since the rejection and the new name can change other entries; the
    // edited entry is passed on for selection.
    DetectAuthors(&entry);
    return true;
}

bool LumAuthorDetection::EditAuthorOrTitle(LumBrowseFileObject& entry, LumBookPropDialog& dialog)
{
    std::u16string author = entry.Author();
    std::u16string title = entry.Title();
    // The dialog edits author and title in place; a cancelled dialog changes nothing.
    if (!dialog.Ask(entry, authors_.OfferedNames(), author, title))
        return false;
    return ApplyUserEdit(entry, author, title);
}

// ---- Changes ----

void LumAuthorDetection::SetAuthor(LumBrowseFileObject& entry, const std::u16string& author)
{
    entry.SetAuthor(author);
    // Every change to author, title or done state goes through these helpers, so the title groups
    // follow the entries.
    titleGroups_.Update(entry);
}

void LumAuthorDetection::SetTitle(LumBrowseFileObject& entry, const std::u16string& title)
{
    entry.SetTitle(title);
    titleGroups_.Update(entry);
}

void LumAuthorDetection::MarkDone(LumBrowseFileObject& entry)
{
    entry.detection.done = true;
    titleGroups_.Update(entry);
}

void LumAuthorDetection::WriteBack(LumBrowseFileObject& entry)
{
    // Only entries that report a change are written, so passes can call this freely.
    if (entry.Modified())
        library_.WriteBackEntry(entry);
}

void LumAuthorDetection::RememberAndApply(const std::u16string& author)
{
    // The name is marked applied, so ApplyRememberedAuthors does not apply it a second time in the
    // same run.
    authors_.Remember(LumAuthorKind::Detected, author).applied = true;
    Apply(author);
}
