#pragma once
// The import preview without its window: the source being imported, the
// code page chosen for it, the character source that decodes it (plain
// text or HTML), and the preview's view of it. The preview never decodes
// more than it shows: line starts are found on demand, the scroll range is
// extrapolated from the lines found so far, and only the visible lines are
// decoded for painting. The preview window owns one of these and draws what
// it says; the import reads the text through Source().
#include "books/LumHtmlDecoder.h"
#include "books/LumPlainDecoder.h"
#include "books/SourceKind.h"
#include "platform/CharsetDetector.h"

#include <cstdint>
#include <string>
#include <vector>

class LumCodepage;
class LumFile;
struct LumCodepageObject;

class LumImportPreview {
public:
    // A preview line shows at most this many characters.
    static constexpr size_t kMaxLineCharacters = 257;

    // `codePages` is the list the user chooses from; it outlives the preview.
    explicit LumImportPreview(const LumCodepage& codePages);

    // Starts a new source: nothing is selected and nothing indexed until a
    // code page is selected.
    void Prepare(LumFile& source, SourceKind kind);
    LumFile* Source() const { return source_; }
    SourceKind Kind() const { return kind_; }

    // Selects the entry with this code page id and refreshes the preview.
    // False, with the selection and the preview left as they were, when the
    // list has no such entry.
    bool SelectCodePage(int id);
    // Selects a list entry (nullptr clears the selection: id 0, one byte
    // per character) and refreshes the preview.
    void SelectEntry(const LumCodepageObject* entry);
    int CodePageId() const { return codePageId_; }
    int MaxBytes() const { return maxBytes_; }
    // The code page a UTF-16 byte order mark at the start of the source
    // names (-1 or -2), or 0 when there is none.
    int ByteOrderMarkCodePage() const;

    // What the start of a plain text looks like (LumCodepageHint), found
    // when the source is prepared; nothing for other kinds.
    const CharsetGuess& Hint() const { return hint_; }
    // The code page the hint suggests instead of the selected one: the
    // guess when it is confident enough, differs from the selection and is
    // in the list; else 0.
    int SuggestedCodePage() const;

    // The "Every line is a new paragraph" box.
    bool EveryLineParagraph() const { return everyLineParagraph_; }
    void SetEveryLineParagraph(bool ticked) { everyLineParagraph_ = ticked; }

    // Restarts the preview from the selected code page: the index is
    // cleared, a plain source that starts with "<HTML>" becomes HTML (see
    // SniffHtml), and the first line is indexed.
    void RefreshPreview();
    // While the source is plain text: when its first six characters read
    // "<HTML>" in any case and the box is not ticked, ticks the box and
    // makes the source HTML. True when it switched.
    bool SniffHtml();

    // The character source of the conversion in the current state.
    LumCharSource& CharSource();
    // The HTML decoder forgets its text; done after each conversion.
    void ResetDecoder();
    // The TITLE of an HTML source, once decoded.
    const std::u16string& HtmlTitle() const { return html_.Title(); }

    // Line starts found so far; the last entry is the end of the text once
    // the whole text is indexed.
    const std::vector<int64_t>& PreviewLines() const { return lines_; }
    bool FullyIndexed() const { return complete_; }
    // Indexes until line `k` has a known start and end, or the text ends.
    void ExtendIndex(size_t k);
    void IndexAll();
    // Lines known so far (all lines once fully indexed).
    size_t KnownLineCount() const { return lines_.empty() ? 0 : lines_.size() - 1; }
    // The text of line `k` as the preview shows it: a tab as one space,
    // carriage returns and the preformatted and heading marks left out, at most
    // kMaxLineCharacters characters. Empty past the end.
    std::u16string LineText(size_t k);

    // Pixel height of one preview line.
    void SetLineHeight(int height);
    int LineHeight() const { return lineHeight_; }
    // The estimated height of the whole text in pixels.
    int64_t ScrollRange() const;
    int64_t ScrollPosition() const { return scrollPosition_; }
    // The first line a paint shows.
    size_t FirstVisibleLine() const { return size_t(scrollPosition_ / lineHeight_); }

    // Navigation; `viewHeight` is the preview's height in pixels.
    void ScrollTo(int64_t position, int viewHeight);
    void LineUp(int viewHeight) { ScrollTo(scrollPosition_ - lineHeight_, viewHeight); }
    void LineDown(int viewHeight);
    void PageUp(int viewHeight) { ScrollTo(scrollPosition_ - PageStep(viewHeight), viewHeight); }
    void PageDown(int viewHeight);
    void Home(int viewHeight) { ScrollTo(0, viewHeight); }
    void End(int viewHeight);

private:
    void ConfigureDecoder();
    int64_t PageStep(int viewHeight) const;
    void IndexNextLine();

    void FindHint();

    const LumCodepage& codePages_;
    LumFile* source_ = nullptr;
    CharsetGuess hint_;
    SourceKind kind_ = SourceKind::PlainText;
    int codePageId_ = 0;
    int maxBytes_ = 1;
    bool everyLineParagraph_ = false;
    LumPlainDecoder plain_;
    LumHtmlDecoder html_{plain_};
    std::vector<int64_t> lines_;
    bool complete_ = false;
    int lineHeight_ = 16;
    int64_t scrollPosition_ = 0;
};
