/*
 * Breaks one unit of book text into lines and places its words. Full formatting reflows runs into
 * the text width, joins dialogue dashes and, optionally, words hyphenated at source line ends,
 * then justifies or centres each line. Original formatting keeps the source lines and their space
 * runs and spreads justification over the spaces. Both paths measure and place in measuring units.
 * Colour then marks heading words or the first letter, and PlaceOnDevice converts every word's
 * edges to layout units last, so any word split off by colouring is converted as well.
 */
#include "layout/LumParagFormatter.h"

#include "layout/LumBookText.h"
#include "layout/LumLayoutConstants.h"
#include "layout/LumLayoutSetup.h"
#include "layout/LumRenderParagObject.h"
#include "layout/LumRunReader.h"

#include <algorithm>
#include <climits>

namespace {

using LumLayoutConstants::kTabSpaces;

int ClampInt(int64_t v)
{
    // Saturates 64-bit sums into int, so an extremely wide line clamps instead of wrapping.
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

bool IsLeadSkipped(char16_t c)
{
    // Characters passed over while looking for the letter to colour as a paragraph's first letter.
    return c == u' ' || c == u'-' || c == u'.' || c == u'\'' || c == u'"';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

std::u16string LumParagFormatter::ExpandTabs(std::u16string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c == u'\t')
            out.append(kTabSpaces, u' ');
        else
            out.push_back(c);
    }
    return out;
}

void LumParagFormatter::Format(LumRenderParagObject& unit, int headingKey)
{
    // An empty or inverted range still gets one line with no words, so a formatted unit always has
    // at least one line.
    if (unit.Start >= unit.End) {
        // A unit without items takes no room at all.
        NewLine(unit, unit.Start, unit.Start);
        return;
    }
    if (setup_.inputs.FullFormat())
        FormatFull(unit);
    else
        FormatOriginal(unit);
    for (auto& l : unit.Lines) {
        l->Renumber();
        // WordCount is taken from the final word list, because the original path drops trailing
        // and folded space runs after AppendSpaceRun counted them.
        l->WordCount = int(l->Words.size());
    }
    Colour(unit, headingKey);
    PlaceOnDevice(unit);
}

void LumParagFormatter::PlaceOnDevice(LumRenderParagObject& unit)
{
    const LumTextMeasure& measure = setup_.measure;
    // With the unit scale, measuring and layout units coincide and nothing is converted.
    if (measure.Scale().Unit())
        return;
    // Both edges of a word come from its measured edges, each rounded
    // once, so neighbouring words (a first letter and its rest) still meet
    // and no error grows along the line.
    for (auto& l : unit.Lines) {
        for (auto& w : l->Words) {
            const int64_t x0 = measure.ToDevice(w.X);
            const int64_t x1 = measure.ToDevice(int64_t(w.X) + w.W);
            w.X = ClampInt(x0);
            w.W = ClampInt(std::max<int64_t>(0, x1 - x0));
        }
    }
}

int LumParagFormatter::LogicalPitchBase() const
{
    // At least 1, so a negative line interval never gives a zero or negative pitch.
    return std::max(1, setup_.metrics.lineBoxLogical + setup_.inputs.lineIntervalAdj);
}

void LumParagFormatter::SetPitch(LumRenderLineObject& line, int logicalPitch) const
{
    // Placing the line sets its device pitch from its logical row; until
    // then it holds the logical pitch converted.
    line.LogicalPitch = logicalPitch;
    line.Pitch = setup_.inputs.screen.ToDevice(logicalPitch);
}

LumRenderLineObject* LumParagFormatter::NewLine(LumRenderParagObject& unit, uint32_t start, uint32_t end)
{
    LumRenderLineObject* l = unit.AddLine();
    l->TextStart = start;
    l->TextEnd = end;
    return l;
}

void LumParagFormatter::AppendWord(LumRenderLineObject& l, std::u16string_view text, int64_t width)
{
    LumRenderWordObject& w = l.Words.emplace_back();
    w.Line = &l;
    w.Text.assign(text);
    w.W = ClampInt(width);
    w.Colour = setup_.inputs.colours.text;
    // TextTotal sums word widths only. The gaps between words are reckoned separately from
    // WordCount.
    l.TextTotal = ClampInt(int64_t(l.TextTotal) + width);
    l.WordCount = int(l.Words.size());
}

void LumParagFormatter::AppendSpaceRun(LumRenderLineObject& l, int k)
{
    LumRenderWordObject& w = l.Words.emplace_back();
    w.Line = &l;
    w.SpaceRun = k;
    w.Colour = setup_.inputs.colours.text;
    l.SpaceCount += k;
    l.WordCount = int(l.Words.size());
}

size_t LumParagFormatter::FitPrefix(const std::u16string& s, size_t from, int64_t room, bool atLeastOne,
    int64_t& width)
{
    size_t k = from;
    width = 0;
    while (k < s.size()) {
        const int adv = setup_.measure.CharAdvance(s[k]);
        // Stops before the first character that would overrun room.
        if (width + adv > room)
            break;
        width += adv;
        ++k;
    }
    // When nothing fits and atLeastOne is set, one character is taken anyway, so a wordless line
    // always gains something. Its width is that character's advance even when this exceeds room.
    if (k == from && atLeastOne && k < s.size()) {
        width = setup_.measure.CharAdvance(s[k]);
        ++k;
    }
    return k - from;
}

int64_t LumParagFormatter::SpacesWidth(int k)
{
    return int64_t(k) * setup_.measure.CharAdvance(u' ');
}

// --- Full formatting -------------------------------------------------------------

std::u16string LumParagFormatter::TakeDialogueAndTab(std::u16string r, uint32_t& c, uint32_t end)
{
    const bool center = setup_.inputs.alignment == LumAlignment::Center;
    // A run made of a TAB and a dash opens dialogue. The next run is read and joined after the
    // dash and one space, indented by kTabSpaces spaces unless the text is centred.
    if (r == u"\t-") {
        int ignored = 0;
        const std::u16string next = LumRunReader::ReadNextRun(text_, c, end, ignored);
        return (center ? std::u16string(u"- ") : std::u16string(kTabSpaces, u' ') + u"- ") + next;
    }
    // Centred text drops the paragraph's TAB; the other alignments turn it into kTabSpaces spaces.
    if (!r.empty() && r[0] == u'\t') {
        if (center)
            r.erase(0, 1);
        else
            r.replace(0, 1, std::u16string(kTabSpaces, u' '));
    }
    return r;
}

void LumParagFormatter::JoinHyphenated(std::u16string& r, uint32_t& c, uint32_t end)
{
    // Joins while the run ends in a single hyphen rather than a double dash. Example: "exam-", one
    // break, then "ple" becomes "example", and the loop repeats if the joined run ends in a hyphen
    // again. A run ending in "--" is left as it is.
    while (r.size() >= 2 && r.back() == u'-' && r[r.size() - 2] != u'-') {
        uint32_t peek = c;
        int breaks = 0;
        const std::u16string next = LumRunReader::ReadNextRun(text_, peek, end, breaks);
        // A hyphen at the very end of a paragraph has nothing to join and
        // stays where it is.
        if (breaks != 1 || next.empty())
            return;
        // The main cursor moves past the joined run only once the join is decided; until then only
        // peek advances.
        c = peek;
        r.pop_back();
        r += next;
    }
}

void LumParagFormatter::FormatFull(LumRenderParagObject& unit)
{
    LumRenderLineObject* l = NewLine(unit, unit.Start, unit.Start);
    uint32_t c = unit.Start;
    uint32_t s = unit.Start;
    for (;;) {
        int breaks = 0;
        std::u16string r = LumRunReader::ReadNextRun(text_, c, unit.End, breaks);
        // An empty run read here ends the unit. A run left empty by the dialogue and tab handling
        // is skipped instead.
        if (r.empty())
            break;
        r = TakeDialogueAndTab(std::move(r), c, unit.End);
        if (setup_.inputs.Dehyphenate())
            JoinHyphenated(r, c, unit.End);
        if (r.empty())
            continue;
        // s is the item offset where the current line's text starts, and c is the offset just
        // after the run being placed.
        l = FitFull(unit, l, r, setup_.measure.MeasureWide(r), s, c);
    }
    const int pitchBase = LogicalPitchBase();
    const int interval = setup_.inputs.paragInterval;
    for (auto& m : unit.Lines) {
        const bool first = m->Index == 0;
        const bool last = m->Index == int(unit.Lines.size()) - 1;
        // The paragraph interval is added to the first line's pitch and again to the last line's,
        // so a one-line paragraph gets it twice. Example: base 20 and interval 6 give 32 for a
        // single line, and 26, 20, 26 for a three-line paragraph.
        SetPitch(*m, pitchBase + (first ? interval : 0) + (last ? interval : 0));
        // Only the first line's glyph box is pushed down, by the interval in device rows.
        const int top = first ? setup_.metrics.paragInterval : 0;
        m->ExtraTop = top;
        m->BoxBottom = setup_.metrics.lineBox + top;
    }
    PlaceFull(unit);
}

LumRenderLineObject* LumParagFormatter::FitFull(LumRenderParagObject& unit, LumRenderLineObject* l,
    const std::u16string& r, int64_t d, uint32_t& s, uint32_t c)
{
    const int64_t room = setup_.metrics.textWidthA;
    for (;;) {
        // One space width for each word already on the line, which includes the gap before the new
        // word.
        const int64_t gaps = int64_t(setup_.metrics.spaceWidth) * l->WordCount;
        // The run overflows the words already on the line. If it fits a whole line by itself it
        // moves to a fresh line; otherwise it is split across lines.
        if (l->TextTotal > 0 && room < d + l->TextTotal + gaps) {
            if (room >= d) {
                // Loops back once to append the run to the new, empty line.
                l = NewLine(unit, s, c);
                continue;
            }
            l = SplitFull(unit, l, r, d, s, c);
            s = c;
            return l;
        }
        // A run wider than the whole text area is split even on an empty line.
        if (l->TextTotal == 0 && room < d) {
            l = SplitFull(unit, l, r, d, s, c);
            s = c;
            return l;
        }
        AppendWord(*l, r, d);
        l->TextEnd = c;
        s = c;
        return l;
    }
}

LumRenderLineObject* LumParagFormatter::SplitFull(LumRenderParagObject& unit, LumRenderLineObject* l,
    const std::u16string& r, int64_t d, uint32_t s, uint32_t c)
{
    const int64_t room = setup_.metrics.textWidthA;
    size_t from = 0;
    // The rest shrinks by at least one unit per line that has no words, so
    // the loop ends even when the text area is narrower than a character.
    while (from < r.size() && room < d + l->TextTotal + int64_t(setup_.metrics.spaceWidth) * l->WordCount) {
        // The room left on the current line after its text and gaps. FitPrefix takes the longest
        // prefix of the rest that fits, forcing one character only when the line has no words.
        const int64_t left = room - l->TextTotal - int64_t(setup_.metrics.spaceWidth) * l->WordCount;
        int64_t width = 0;
        const size_t n = FitPrefix(r, from, left, l->WordCount == 0, width);
        AppendWord(*l, std::u16string_view(r).substr(from, n), width);
        l->TextEnd = c;
        l = NewLine(unit, s, c);
        from += n;
        // d tracks the width of the rest by subtracting each piece, so nothing is measured twice.
        d -= width;
    }
    if (from < r.size()) {
        AppendWord(*l, std::u16string_view(r).substr(from), d);
        l->TextEnd = c;
    }
    return l;
}

void LumParagFormatter::PlaceFull(LumRenderParagObject& unit)
{
    const int64_t sw = setup_.metrics.spaceWidth;
    for (auto& m : unit.Lines) {
        const bool lastLine = m->Index == int(unit.Lines.size()) - 1;
        const int n = int(m->Words.size());
        int64_t x = setup_.metrics.marginA;
        if (setup_.inputs.alignment == LumAlignment::Center) {
            // The centring offset is the width left after the text and its n-1 inner gaps, and a
            // full or overfull line is not moved. Example: width 100, text 70 and two words with
            // space 6 leave 24, so the line shifts by 12.
            int64_t o = int64_t(setup_.metrics.textWidthA) - m->TextTotal - sw * (n - 1);
            if (o < 1)
                o = 0;
            x += o / 2;
        }
        const bool justify = setup_.inputs.alignment == LumAlignment::Full;
        const int64_t k = n - 1;
        const int64_t e = int64_t(setup_.metrics.textWidthA) - m->TextTotal;
        for (int i = 0; i < n; ++i) {
            LumRenderWordObject& w = m->Words[size_t(i)];
            w.X = ClampInt(x);
            x += w.W;
            // Lines that are not justified, the last line and single-word lines keep one space
            // width between words.
            if (!justify || lastLine || k < 1)
                x += sw;
            else
                x += (int64_t(i + 1) * e / k) - (int64_t(i) * e / k);
        }
    }
}

// --- Original formatting ------------------------------------------------------------

void LumParagFormatter::FormatOriginal(LumRenderParagObject& unit)
{
    uint32_t at = unit.Start;
    for (;;) {
        // Each pass starts a new line at the item where the previous line stopped.
        LumRenderLineObject* l = NewLine(unit, at, at);
        l = FillOriginalLine(unit, l);
        // A line with neither text nor spaces means the items are used up, so it is removed and
        // the loop ends.
        if (l->TextTotal < 1 && l->SpaceCount < 1) {
            unit.Lines.pop_back();
            unit.LineCount = int(unit.Lines.size());
            break;
        }
        if (l->TextEnd >= unit.End)
            break;
        at = l->TextEnd;
    }
    // A line that has text loses the one space run it ends with.
    for (auto& l : unit.Lines) {
        if (l->TextTotal > 0 && !l->Words.empty() && l->Words.back().SpaceRun > 0) {
            l->SpaceCount -= l->Words.back().SpaceRun;
            l->Words.pop_back();
        }
    }
    // Original lines get no paragraph interval; every one of them uses the base pitch.
    const int pitch = LogicalPitchBase();
    for (auto& l : unit.Lines) {
        SetPitch(*l, pitch);
        l->ExtraTop = 0;
        l->BoxBottom = setup_.metrics.lineBox;
    }
    PlaceOriginal(unit);
    if (unit.Lines.empty()) {
        // A unit that produced no line still gets one empty line over its whole item range,
        // pitched at the bare line box.
        LumRenderLineObject* l = NewLine(unit, unit.Start, unit.End);
        SetPitch(*l, setup_.metrics.lineBoxLogical);
    }
}

LumRenderLineObject* LumParagFormatter::FillOriginalLine(LumRenderParagObject& unit, LumRenderLineObject* l)
{
    // In centred text, space runs before the first text run are dropped; any text run clears skip.
    bool skip = setup_.inputs.alignment == LumAlignment::Center;
    const int64_t room = setup_.metrics.textWidthA;
    while (l->TextEnd < unit.End) {
        uint8_t head[2];
        text_.Read(head, 2, l->TextEnd);
        // A zero length byte marks a space run with its count in the second byte, or a break when
        // that count is zero. Both take two bytes, and neither ends the line here.
        if (head[0] == 0) {
            l->TextEnd += 2;
            if (head[1] > 0 && !skip)
                AppendSpaceRun(*l, head[1]);
            continue;
        }
        // A text run takes its length byte plus two bytes per code unit.
        const uint32_t runBytes = 1 + 2 * uint32_t(head[0]);
        // The run is read through a copy of the offset, so TextEnd advances only by this run's
        // bytes once it is placed.
        uint32_t probe = l->TextEnd;
        int breaks = 0;
        std::u16string run = LumRunReader::ReadNextRun(text_, probe, unit.End, breaks);
        skip = false;
        if (!run.empty() && run[0] == u'\t')
            run.erase(0, 1);
        run = ExpandTabs(run);
        if (run.empty()) {
            l->TextEnd += runBytes;
            continue;
        }
        const int64_t w = setup_.measure.MeasureWide(run);
        // A line already filled to the text width gets a new line before this run.
        if (l->TextTotal + int64_t(setup_.metrics.spaceWidth) * l->SpaceCount >= room)
            l = NewLine(unit, l->TextEnd, l->TextEnd);
        const int64_t used = int64_t(setup_.metrics.spaceWidth) * l->SpaceCount + l->TextTotal;
        if (used > 0 && room < used + w) {
            // The run fits a line of its own. This line ends with TextEnd still on the run, so the
            // next line starts with it.
            if (room >= w)
                return l;
            l = SplitOriginal(unit, l, run, runBytes, used, w);
            continue;
        }
        if (used == 0 && room < w) {
            l = SplitOriginal(unit, l, run, runBytes, used, w);
            continue;
        }
        AppendWord(*l, run, w);
        l->TextEnd += runBytes;
    }
    return l;
}

LumRenderLineObject* LumParagFormatter::SplitOriginal(LumRenderParagObject& unit, LumRenderLineObject* l,
    const std::u16string& run, uint32_t runBytes, int64_t used, int64_t w)
{
    // The whole run is consumed at once, so its pieces and every line it spills onto share the
    // same TextEnd.
    l->TextEnd += runBytes;
    const int64_t room = setup_.metrics.textWidthA;
    size_t from = 0;
    while (from < run.size() && room < used + w) {
        int64_t width = 0;
        const size_t k = FitPrefix(run, from, room - used, used == 0, width);
        AppendWord(*l, std::u16string_view(run).substr(from, k), width);
        // A new line takes the split line's item range, so every piece of the run maps back to the
        // same items.
        l = NewLine(unit, l->TextStart, l->TextEnd);
        used = 0;
        from += k;
        w -= width;
    }
    if (from < run.size())
        AppendWord(*l, std::u16string_view(run).substr(from), w);
    return l;
}

void LumParagFormatter::PlaceOriginal(LumRenderParagObject& unit)
{
    for (auto& m : unit.Lines) {
        const bool lastLine = m->Index == int(unit.Lines.size()) - 1;
        const int64_t spaces = m->SpaceCount;
        const int64_t e = int64_t(setup_.metrics.textWidthA) - m->TextTotal;
        const bool justify = setup_.inputs.alignment == LumAlignment::Full && !lastLine && spaces > 0;
        int64_t x = setup_.metrics.marginA;
        int64_t g = 0;
        int64_t textEnd = setup_.metrics.marginA;
        for (auto& w : m->Words) {
            if (w.SpaceRun > 0) {
                const int64_t k = w.SpaceRun;
                // Justified spaces share the free width e in proportion to their count, as
                // differences of floor(g*e/spaces), so all runs together take exactly e. Example:
                // with e 12 and three spaces in runs of 1 and 2, the runs get 4 and 8.
                x += justify ? ((k + g) * e / spaces) - (g * e / spaces) : SpacesWidth(w.SpaceRun);
                g += k;
                continue;
            }
            w.X = ClampInt(x);
            x += w.W;
            textEnd = x;
        }
        if (setup_.inputs.alignment == LumAlignment::Center) {
            // The right edge of the last word is used, so a trailing space run's width does not
            // count in the centring.
            int64_t o = int64_t(setup_.metrics.textWidthA) - (textEnd - setup_.metrics.marginA);
            if (o < 1)
                o = 0;
            for (auto& w : m->Words)
                w.X = ClampInt(int64_t(w.X) + o / 2);
        }
        // Space runs end here: each leaves its count with the word after it.
        std::vector<LumRenderWordObject> kept;
        kept.reserve(m->Words.size());
        int pending = 0;
        for (auto& w : m->Words) {
            if (w.SpaceRun > 0) {
                pending += w.SpaceRun;
                continue;
            }
            // Folding the runs into SpacesBefore removes them from the word list, while the words
            // keep the X values set above.
            w.SpacesBefore += pending;
            pending = 0;
            kept.push_back(std::move(w));
        }
        m->Words = std::move(kept);
        m->SpaceCount = 0;
    }
}

// --- Colouring --------------------------------------------------------------------

void LumParagFormatter::Colour(LumRenderParagObject& unit, int headingKey)
{
    // Only a unit that starts a paragraph is coloured. A negative headingKey skips the heading
    // lookup.
    if (!unit.StartsParagraph || unit.Lines.empty())
        return;
    std::optional<uint32_t> heading;
    if (headingKey >= 0)
        heading = text_.HeadingWords(uint32_t(headingKey));
    if (heading) {
        // The heading's count of words is coloured across the unit's lines, one more word in
        // original formatting, and always at least one word.
        int64_t n = int64_t(*heading) + (setup_.inputs.FullFormat() ? 0 : 1);
        n = std::max<int64_t>(n, 1);
        for (auto& l : unit.Lines) {
            for (auto& w : l->Words) {
                if (n-- <= 0)
                    return;
                w.Colour = setup_.inputs.colours.heading;
            }
        }
        return;
    }
    ColourFirstLetter(*unit.Lines.front());
}

void LumParagFormatter::ColourFirstLetter(LumRenderLineObject& line)
{
    for (size_t i = 0; i < line.Words.size(); ++i) {
        LumRenderWordObject& w = line.Words[i];
        const std::u16string& t = w.Text;
        // A one-character word is coloured whole. If it is a skipped character, the search goes on
        // into the next word.
        if (t.size() == 1) {
            w.Colour = setup_.inputs.colours.firstLetter;
            if (!IsLeadSkipped(t[0]))
                return;
            continue;
        }
        size_t k = 0;
        while (k < t.size()) {
            // Leading skipped characters are passed over, and so is a digit followed by another
            // digit. Example: in "1984" k stops at the 4, which ends the word, so the whole word
            // stays coloured.
            if (IsLeadSkipped(t[k]) || (IsDigit(t[k]) && k + 1 < t.size() && IsDigit(t[k + 1])))
                ++k;
            else
                break;
        }
        w.Colour = setup_.inputs.colours.firstLetter;
        if (k == t.size())
            continue;  // only skipped characters: the next word is examined
        if (k + 1 == t.size())
            return;    // the letter ends the word: nothing to cut off
        // Example: "\"Hello" keeps "\"H" coloured at its X, and "ello" becomes a glued word
        // starting at its right edge. Both are measured in measuring units, before PlaceOnDevice
        // converts them.
        LumRenderWordObject rest;
        rest.Text = t.substr(k + 1);
        rest.Glued = true;
        rest.Colour = setup_.inputs.colours.text;
        w.Text.resize(k + 1);
        w.W = setup_.measure.MeasureText(w.Text);
        rest.X = w.X + w.W;
        rest.W = setup_.measure.MeasureText(rest.Text);
        line.Words.insert(line.Words.begin() + long(i) + 1, std::move(rest));
        // The insert shifts the later words, so the line is renumbered and its word count
        // refreshed.
        line.Renumber();
        line.WordCount = int(line.Words.size());
        return;
    }
}
