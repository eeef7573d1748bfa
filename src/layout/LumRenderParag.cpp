/*
 * Lays the book text out as units, either paragraphs or source lines, taken from the index the
 * formatting selects, and keeps a cache of formatted units around the reading position. Configure
 * compares the new inputs with the present ones and either measures afresh, breaks the cached
 * units again, or only updates the lengths. Every vertical move goes through Anchor, which places
 * lines, trims the cache, rebuilds the screen or wave list and calls the moved hook, in that
 * order. Lines keep logical rows, and each is converted to device rows on its own against one
 * origin. The same object also opens, saves and closes the book and turns the reading position
 * into its stored form.
 */
#include "layout/LumRenderParag.h"

#include "books/LumBookRecords.h"
#include "layout/LumLayoutConstants.h"
#include "layout/LumParagFormatter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

using namespace LumLayoutConstants;

LumRenderParag::LumRenderParag()
{
    // Whenever the cache clears a unit, the prerenderer is told to forget it.
    cache_.SetClearingListener([this](const LumRenderParagObject& unit) { prerender_.ForgetUnit(&unit); });
}

LumRenderParag::~LumRenderParag()
{
    cache_.DeleteAllUnits();
}

void LumRenderParag::AttachText(LumBookText* text)
{
    cache_.DeleteAllUnits();
    text_ = text;
    wave_.Reset();
}

const std::vector<uint32_t>& LumRenderParag::UnitIndex() const
{
    // Without text a static empty vector is returned, so callers can still hold a reference.
    static const std::vector<uint32_t> none;
    if (text_ == nullptr)
        return none;
    return setup_.inputs.FullFormat() ? text_->ParagIndex() : text_->LineIndex();
}

int LumRenderParag::LastUnitIndex() const
{
    // Unit i spans index[i] to index[i+1], so the last entry only closes the last unit: an index
    // of 5 entries gives units 0 to 3.
    return int(UnitIndex().size()) - 2;
}

int LumRenderParag::FindUnit(const std::vector<uint32_t>& index, uint32_t position)
{
    const int count = int(index.size());
    // An index of fewer than two entries has no unit at all, so the result is -1.
    if (count < 2)
        return -1;
    if (position < index[0])
        return 0;
    // A position at or past the closing entry is clamped to the last unit, count - 2.
    if (position >= index[size_t(count - 1)])
        return count - 2;
    if (count == 2)
        return 0;
    int lo = 0;
    int hi = count - 1;
    int mid;
    // The loop keeps index[lo] <= position < index[hi]. For example, with {0,10,20,30} and
    // position 25, mid 1 sets lo to 1, mid 2 sets lo to 2, then mid is 2 again and the result is
    // 2.
    while (lo != (mid = (lo + hi) / 2)) {
        if (position < index[size_t(mid)])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// --- Configuration ---------------------------------------------------------------

void LumRenderParag::SetFontFactory(LumFontFactory* fonts)
{
    fonts_ = fonts;
    // Clearing this flag forces the next Configure to take the Metrics path.
    measured_ = false;
}

void LumRenderParag::SetHooks(LumLayoutHooks hooks)
{
    hooks_ = std::move(hooks);
}

LumLayoutChange LumRenderParag::Configure(const LumLayoutInputs& inputs)
{
    LumLayoutChange change = LumChangeBetween(setup_.inputs, inputs);
    // Until a font has been measured, any change is treated as a metrics change.
    if (!measured_)
        change = LumLayoutChange::Metrics;
    setup_.inputs = inputs;
    // The lengths are always derived, because the intervals can change while the metrics stay as
    // they are.
    DeriveLengths();
    if (change == LumLayoutChange::Metrics)
        ApplyMetrics();
    else if (change == LumLayoutChange::Relayout)
        Relayout();
    return change;
}

void LumRenderParag::DeriveLengths()
{
    const LumScreenScale& screen = setup_.inputs.screen;
    LumLayoutMetrics& m = setup_.metrics;
    m.lineIntervalAdj = screen.ToDevice(setup_.inputs.lineIntervalAdj);
    m.paragInterval = screen.ToDevice(setup_.inputs.paragInterval);
    m.linePadding = screen.ToDevice(kLinePadding);
    m.glyphTop = m.linePadding / 2;
    // The bar and the marker are kept at least one row high, even when scaling would round them to
    // zero.
    m.waveBarRows = std::max(1, screen.ToDevice(kWaveBarRows));
    m.endMarkerHeight = std::max(1, screen.ToDevice(kEndMarkerHeight));
}

void LumRenderParag::DeriveMetrics()
{
    const LumLayoutInputs& in = setup_.inputs;
    const LumScreenScale& screen = in.screen;
    // The logical lengths below are kept multiplied by this factor and are divided back only where
    // noted.
    const int a = setup_.Factor();
    LumLayoutMetrics& m = setup_.metrics;
    DeriveLengths();
    // The text is measured at the logical size and drawn at the device
    // size; each height is rounded once from the stored points.
    LumFontRequest measuring = in.font;
    int drawingHeight = std::max(1, screen.ToDevice(in.font.pixelHeight));
    if (in.fontPoints > 0) {
        // The measuring and drawing sizes both come from the stored points: the measuring size in
        // logical pixels, the drawing size in device pixels.
        measuring.pixelHeight = screen.LogicalFontPixels(in.fontPoints * a);
        drawingHeight = screen.DeviceFontPixels(in.fontPoints * a);
    }
    setup_.measure.Select(fonts_, measuring, drawingHeight, screen, in.kerning, in.proportional);
    m.marginA = in.margin * a;
    const int64_t logicalWidthA = screen.ToLogicalFloor(int64_t(in.surface.width) * a);
    // On a screen of ratio 1 with a = 4, a width of 300 and a margin of 10, the result is 1200 -
    // 80 = 1120. The clamp to half the int range leaves room for later sums.
    m.textWidthA = int(std::clamp<int64_t>(logicalWidthA - int64_t(2) * m.marginA, INT_MIN / 2, INT_MAX / 2));
    // The line box follows the measuring face and is converted once: a
    // face's height is not exactly proportional to its size, and a row
    // gained or lost on every line would move every page.
    m.lineBoxLogical = (setup_.measure.MeasuringMetrics().height + kLinePadding * a) / a;
    m.lineBox = screen.ToDevice(m.lineBoxLogical);
    m.endGap = m.lineBox / kEndGapDivisor;
    m.spaceWidth = setup_.measure.MeasureText(u" ");
    const int pages = std::max(0, in.cachePages);
    // The cache window reaches cachePages surfaces above and below. With 2 pages and a height of
    // 800, it runs from -1600 to 2400.
    m.cacheTop = -pages * in.surface.height;
    m.cacheBottom = (pages + 1) * in.surface.height;
    measured_ = true;
}

void LumRenderParag::PlaceAgainAt(const LumAnchor& anchor)
{
    if (hooks_.laidOut)
        hooks_.laidOut();
    // Wave adjustment is switched off so that GoTo does not move the wave, and it is switched back
    // on afterwards regardless of its earlier state.
    placing_ = false;
    wave_.Reset();
    GoTo(anchor.position, anchor.y);
    placing_ = true;
}

void LumRenderParag::ApplyMetrics()
{
    prerender_.Reset();
    DeriveMetrics();
    // The anchor is taken before the cache is deleted, because GetAnchor reads the screen list.
    LumAnchor anchor = GetAnchor();
    // On a screen of another ratio the line on top keeps its logical row,
    // not its device row.
    const double ratio = setup_.inputs.screen.Ratio();
    if (!cache_.ScreenLines().empty() && placedRatio_ != ratio)
        anchor.y = int(std::lround(double(anchor.y) * ratio / placedRatio_));
    cache_.DeleteAllUnits();
    prerender_.ResizeWork();
    PlaceAgainAt(anchor);
}

void LumRenderParag::Relayout()
{
    // The units stay where they are in the chain, so the cache window is
    // filled again from the same place as a fresh layout would fill it.
    prerender_.Reset();
    const LumAnchor anchor = GetAnchor();
    // The selection is cleared first, because it points at words of the lines that are about to be
    // cleared.
    cache_.ClearSelection();
    for (auto& unit : cache_.Units()) {
        cache_.ClearUnitLines(unit);
        FormatUnit(unit);
    }
    PlaceAgainAt(anchor);
}

// --- Units ------------------------------------------------------------------------

LumRenderParagObject* LumRenderParag::CreateUnit(int index)
{
    LumRenderParagObject& u = cache_.InsertUnit(index);
    const auto& unitIndex = UnitIndex();
    // The index must hold the entry index + 1, which closes this unit.
    u.Start = unitIndex[size_t(index)];
    u.End = unitIndex[size_t(index) + 1];
    const int count = int(unitIndex.size());
    if (setup_.inputs.FullFormat()) {
        u.StartsParagraph = true;
        // In Full formatting every unit is a paragraph, and the final unit is the last one.
        u.IsLast = index >= count - 2;
    } else {
        const auto& parag = text_->ParagIndex();
        const int p = FindUnit(parag, u.Start);
        // A source line starts a paragraph only when its start is exactly a paragraph start.
        u.StartsParagraph = p >= 0 && parag[size_t(p)] == u.Start;
        u.IsLast = index == count - 2;
    }
    FormatUnit(u);
    return &u;
}

void LumRenderParag::FormatUnit(LumRenderParagObject& unit)
{
    // Headings are keyed by paragraph: a source line's unit looks up the
    // paragraph it lies in.
    const int headingKey = setup_.inputs.FullFormat() ? unit.Index : FindUnit(text_->ParagIndex(), unit.Start);
    LumParagFormatter(setup_, *text_).Format(unit, headingKey);
}

// --- Positioning ----------------------------------------------------------------

void LumRenderParag::GoTo(uint32_t position, int y)
{
    const auto& index = UnitIndex();
    if (index.size() < 2)
        return;
    if (position == 0)
        position = index[0];
    const int u = FindUnit(index, position);
    LumRenderParagObject* unit = cache_.FindUnit(u);
    if (unit == nullptr)
        unit = CreateUnit(u);
    LumRenderLineObject* line = nullptr;
    for (auto& l : unit->Lines) {
        if (l->TextStart <= position && position < l->TextEnd) {
            line = l.get();
            break;
        }
    }
    // A position past the end of the text falls on the last line. Any other miss falls back to the
    // unit's first line.
    if (line == nullptr && unit->IsLast && unit->LastLine()->TextEnd < position)
        line = unit->LastLine();
    if (line == nullptr)
        line = unit->FirstLine();
    Anchor(line, y);
}

void LumRenderParag::JumpTo(uint32_t position, int y)
{
    GoTo(position, y);
    wave_.Reset();
    // Anchoring again at the first line's own row moves nothing, but the lists are rebuilt against
    // the reset wave.
    if (LumRenderParagObject* first = cache_.FirstUnit())
        Anchor(first->FirstLine(), first->FirstLine()->Y);
}

void LumRenderParag::Anchor(LumRenderLineObject* line, int y)
{
    // The wave is adjusted before placement, and only in Wave mode while wave adjustment is on.
    if (setup_.inputs.autoMode == LumAutoMode::Wave && placing_)
        wave_.Adjust(line, y);
    PlaceFrom(line, y);
    TrimCache();
    if (setup_.inputs.autoMode == LumAutoMode::Wave)
        wave_.RebuildList();
    else
        UpdateScreenList();
    if (hooks_.moved)
        hooks_.moved();
}

void LumRenderParag::Shift(int d, LumShiftFrom from)
{
    LumRenderParagObject* u = from == LumShiftFrom::FirstLine ? cache_.FirstUnit() : cache_.LastUnit();
    if (u == nullptr)
        return;
    LumRenderLineObject* l = from == LumShiftFrom::FirstLine ? u->FirstLine() : u->LastLine();
    // For example, d = -20 with the line at row 40 anchors it at row 20.
    Anchor(l, l->Y + d);
}

void LumRenderParag::PlaceFrom(LumRenderLineObject* line, int y)
{
    // The anchor keeps its logical row; the others follow from it by
    // logical pitches, and each is converted to device rows on its own.
    rowOrigin_ = int64_t(y) - setup_.inputs.screen.ToDevice64(line->LogicalY);
    // The ratio is recorded so that ApplyMetrics can rescale the anchor row when the ratio
    // changes.
    placedRatio_ = setup_.inputs.screen.Ratio();
    LumRenderParagObject* unit = line->Parag;
    SetRow(line, line->LogicalY);
    // The anchor's row is set first; the lines below and then the lines above are placed from
    // their neighbours' logical rows.
    PlaceDown(unit, line);
    PlaceUp(unit, line);
}

int64_t LumRenderParag::RowOf(int64_t logicalY) const
{
    return rowOrigin_ + setup_.inputs.screen.ToDevice64(logicalY);
}

void LumRenderParag::SetRow(LumRenderLineObject* line, int64_t logicalY)
{
    line->LogicalY = logicalY;
    const int64_t top = RowOf(logicalY);
    line->Y = ClampRow(top);
    // The pitch is the difference of two converted rows, so rounding stays local to each line
    // instead of adding up from line to line.
    line->Pitch = ClampRow(RowOf(logicalY + line->LogicalPitch) - top);
}

int LumRenderParag::ClampRow(int64_t row)
{
    // Rows are clamped to half the int range so that sums such as Y + BoxBottom cannot overflow.
    return int(std::clamp<int64_t>(row, INT_MIN / 2, INT_MAX / 2));
}

void LumRenderParag::PlaceDown(LumRenderParagObject* unit, LumRenderLineObject* line)
{
    const int last = LastUnitIndex();
    for (LumRenderLineObject* l = unit->LineAfter(line); l != nullptr; l = unit->LineAfter(l)) {
        const LumRenderLineObject* before = unit->LineBefore(l);
        SetRow(l, before->LogicalY + before->LogicalPitch);
    }
    // The running value is the logical row just below the unit's last line, where the next unit
    // starts.
    int64_t running = unit->LastLine()->LogicalY + unit->LastLine()->LogicalPitch;
    LumRenderParagObject* u = unit;
    while (u->Index < last) {
        // Once the next unit would start at or below the bottom of the cache window, every unit
        // after this one is deleted and placement stops.
        if (RowOf(running) >= setup_.metrics.cacheBottom) {
            cache_.DeleteUnitsAfter(*u);
            return;
        }
        LumRenderParagObject* next = cache_.NextUnit(u);
        // A cached neighbour is reused only when it is exactly the next unit; otherwise that unit
        // is created and formatted.
        if (next == nullptr || next->Index != u->Index + 1)
            next = CreateUnit(u->Index + 1);
        for (auto& l : next->Lines) {
            SetRow(l.get(), running);
            running += l->LogicalPitch;
        }
        u = next;
    }
}

void LumRenderParag::PlaceUp(LumRenderParagObject* unit, LumRenderLineObject* line)
{
    for (LumRenderLineObject* l = unit->LineBefore(line); l != nullptr; l = unit->LineBefore(l))
        SetRow(l, unit->LineAfter(l)->LogicalY - l->LogicalPitch);
    int64_t running = unit->FirstLine()->LogicalY;
    LumRenderParagObject* u = unit;
    while (u->Index > 0) {
        // Once this unit's top lies above the cache window, every unit before it is deleted.
        if (RowOf(running) < setup_.metrics.cacheTop) {
            cache_.DeleteUnitsBefore(*u);
            return;
        }
        LumRenderParagObject* prev = cache_.PrevUnit(u);
        if (prev == nullptr || prev->Index != u->Index - 1)
            prev = CreateUnit(u->Index - 1);
        for (auto l = prev->Lines.rbegin(); l != prev->Lines.rend(); ++l) {
            // Rows are tops, so the running row moves up by a line's pitch before that line is
            // set.
            running -= (*l)->LogicalPitch;
            SetRow(l->get(), running);
        }
        u = prev;
    }
}

void LumRenderParag::TrimCache()
{
    // A unit without neighbours is kept even when it lies wholly outside
    // the window: the layout always has something to stand on.
    for (LumRenderParagObject* u = cache_.FirstUnit(); u != nullptr;) {
        const LumRenderLineObject* l = u->LastLine();
        // Units are deleted from the front while their last line's box ends at or above the top of
        // the cache window.
        if (l->Y + l->BoxBottom > setup_.metrics.cacheTop)
            break;
        LumRenderParagObject* next = cache_.NextUnit(u);
        // A unit with no neighbours is skipped rather than deleted.
        if (next != nullptr || cache_.PrevUnit(u) != nullptr)
            cache_.DeleteUnit(*u);
        u = next;
    }
    for (LumRenderParagObject* u = cache_.LastUnit(); u != nullptr;) {
        const LumRenderLineObject* l = u->FirstLine();
        // Units are deleted from the back while their first line's box begins at or below the
        // bottom of the cache window.
        if (l->Y + l->ExtraTop < setup_.metrics.cacheBottom)
            break;
        LumRenderParagObject* prev = cache_.PrevUnit(u);
        if (prev != nullptr || cache_.NextUnit(u) != nullptr)
            cache_.DeleteUnit(*u);
        u = prev;
    }
}

void LumRenderParag::UpdateScreenList()
{
    const int height = setup_.Height();
    cache_.DropScreenNodesOff(height);
    for (auto& u : cache_.Units()) {
        const LumRenderLineObject* last = u.LastLine();
        // A unit whose last line ends at or above row 0 is skipped as a whole.
        if (last->Y + last->BoxBottom <= 0)
            continue;
        for (auto& l : u.Lines) {
            if (l->Y + l->ExtraTop < 0)
                continue;
            // Lines lie in order down the surface, so the first line that overruns the bottom ends
            // the scan.
            if (l->Y + l->BoxBottom > height)
                return;
            cache_.AddScreenNode(*l);
        }
    }
}

LumAnchor LumRenderParag::GetAnchor() const
{
    const auto& screen = cache_.ScreenLines();
    if (!screen.empty()) {
        // The first line wholly on the surface anchors at its own row.
        LumRenderLineObject* l = screen.front().Line;
        return LumAnchor{l->TextStart, l->Y, l};
    }
    if (cache_.Empty())
        return LumAnchor{};
    // Without a screen line, the anchor is placed mid-surface: on the first cached line if that
    // line starts at or below the top, otherwise on the last cached line.
    const int y = setup_.Height() / 2;
    LumRenderLineObject* first = cache_.FirstUnit()->FirstLine();
    if (first->Y >= 0)
        return LumAnchor{first->TextStart, y, first};
    LumRenderLineObject* last = cache_.LastUnit()->LastLine();
    return LumAnchor{last->TextStart, y, last};
}

bool LumRenderParag::CanMove(bool backward) const
{
    if (cache_.Empty())
        return false;
    if (backward) {
        const LumRenderParagObject* u = cache_.FirstUnit();
        // Moving backward is refused only when the start of the text already begins at or below
        // the bottom of the surface.
        return !(u->IsFirst && u->FirstLine()->Y >= setup_.Height());
    }
    const LumRenderParagObject* u = cache_.LastUnit();
    const LumRenderLineObject* l = u->LastLine();
    // Moving forward is refused only when the last line of the text, less the end gap, ends at or
    // above the top.
    return !(u->IsLast && l->Y + l->Pitch - setup_.metrics.endGap <= 0);
}

// --- The open book ------------------------------------------------------------------

std::pair<int32_t, int32_t> LumRenderParag::StoredReadingPosition() const
{
    const auto& screen = cache_.ScreenLines();
    const int height = setup_.Height();
    if (!screen.empty() && height > 0) {
        const LumRenderLineObject* l = screen.front().Line;
        // The row is stored as a fraction of the height: a line at row 200 on an 800-row surface
        // stores a quarter of kStoredRowUnits.
        return {int32_t(l->TextStart), int32_t(int64_t(l->Y) * kStoredRowUnits / height)};
    }
    if (!cache_.Empty())
        return {int32_t(book_.TextEnd()) - 1, kEndPositionY};
    return {int32_t(book_.TextStart()), kDefaultPositionY};
}

void LumRenderParag::SaveBookState(int32_t formatting, bool proportional)
{
    if (!book_.IsOpen())
        return;
    const auto [position, positionY] = StoredReadingPosition();
    book_.SaveState(position, positionY, formatting, proportional);
}

void LumRenderParag::CloseBook(int32_t formatting, bool proportional)
{
    if (!book_.IsOpen())
        return;
    SaveBookState(formatting, proportional);
    // The text is detached before the file is closed.
    AttachText(nullptr);
    book_.Close();
}

LumBookOpenResult LumRenderParag::OpenBook(const std::u16string& path, int32_t formatting, bool proportional,
    const std::function<void(LumOpt*)>& applyBookOptions, LumProgressSink* progress, LumBookAccess access,
    LumTextCheck check)
{
    CloseBook(formatting, proportional);
    // The text is detached even when no book was open, so the cache is always dropped.
    AttachText(nullptr);
    const LumBookOpenResult result = book_.Open(path, progress, access, check);
    if (result != LumBookOpenResult::Opened)
        return result;
    AttachText(&bookText_);
    // The book's options are applied before the jump, so the owner can configure the model before
    // the stored position is laid out.
    if (applyBookOptions)
        applyBookOptions(book_.Options());
    // The stored fraction is turned back into a row on the present surface height by the shift.
    const int y = int((int64_t(book_.StoredPositionY()) * setup_.Height()) >> kStoredRowShift);
    JumpTo(uint32_t(book_.StoredPosition()), y);
    return result;
}

LumBookOpenResult LumRenderParag::AwaitBookText()
{
    const LumBookOpenResult verdict = book_.AwaitText();
    // On failure the text is detached, which drops the cache.
    if (verdict != LumBookOpenResult::Opened)
        AttachText(nullptr);
    return verdict;
}

void LumRenderParag::PrerenderScreen()
{
    // Only words that are not yet rendered are passed to the prerenderer.
    for (const LumRenderScreenLine& node : cache_.ScreenLines())
        for (LumRenderWordObject& word : node.Line->Words)
            if (!word.Rendered)
                prerender_.RenderWord(&word);
}
