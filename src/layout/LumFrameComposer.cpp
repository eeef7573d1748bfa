/*
 * Composes the reading surface one pixel row at a time into a 24-bit target. Each row starts as a
 * copy of a cached background row. It then gets the selection band, then the coverage of every
 * word whose line box covers that row, blended in the word's colour. The finished row is mirrored
 * in teleprompter mode and clipped into the target at the given offsets. DrawRows walks the
 * cache's lines for normal display and ends with the end marker, while DrawWaveRows places lines
 * by their wave rows and adds the bar. row_ is the scratch row that every step shares, so
 * PrepareRow must run first for each row.
 */
#include "layout/LumFrameComposer.h"

#include "layout/LumBitmap24.h"
#include "layout/LumLayoutConstants.h"
#include "layout/LumLayoutSetup.h"
#include "layout/LumPrerenderer.h"
#include "layout/LumRowOps.h"
#include "layout/LumUnitCache.h"
#include "layout/LumWave.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace LumLayoutConstants;

void LumFrameComposer::PrepareRow()
{
    // Filling from a ready background row is one copy per row.
    const int width = setup_.Width();
    const uint32_t background = setup_.inputs.colours.background;
    // Both rows hold one pixel more than the width. The background row is rebuilt only when that
    // size or the background colour changes.
    const size_t bytes = size_t(std::max(0, width) + 1) * 3;
    if (background_.size() != bytes || backgroundColour_ != background) {
        background_.resize(bytes);
        LumRowOps::Fill(background_.data(), width + 1, background);
        backgroundColour_ = background;
    }
    row_.resize(bytes);
    std::memcpy(row_.data(), background_.data(), bytes);
}

std::vector<LumFrameComposer::SelectionSpan> LumFrameComposer::SelectionSpans()
{
    std::vector<SelectionSpan> spans;
    const LumRenderWordObject* first = cache_.SelectionFirst();
    const LumRenderWordObject* last = cache_.SelectionLast();
    if (first == nullptr || last == nullptr)
        return spans;
    // Word positions are held at Factor times screen scale; dividing brings them to screen pixels,
    // so X 120 and W 60 at factor 3 give columns 40 to 60.
    const int a = setup_.Factor();
    for (const LumRenderWordObject* w = first; w != nullptr; w = cache_.NextWordInText(w)) {
        const int left = w->X / a;
        const int right = (w->X + w->W) / a;
        // Words are walked in text order, so consecutive words on one line widen that line's
        // single span instead of adding new spans.
        if (spans.empty() || spans.back().line != w->Line)
            spans.push_back(SelectionSpan{w->Line, left, right});
        else {
            spans.back().left = std::min(spans.back().left, left);
            spans.back().right = std::max(spans.back().right, right);
        }
        // The walk stops at the last selected word, or earlier if NextWordInText returns null.
        if (w == last)
            break;
    }
    return spans;
}

void LumFrameComposer::PaintSelection(const std::vector<SelectionSpan>& spans, int row)
{
    bool any = false;
    int left = 0;
    int right = 0;
    for (const auto& s : spans) {
        const LumRenderLineObject* l = s.line;
        // When the row lies inside the boxes of several lines, their spans merge into one band
        // from the leftmost left to the rightmost right.
        if (l->Y + l->ExtraTop <= row && row < l->Y + l->BoxBottom) {
            left = any ? std::min(left, s.left) : s.left;
            right = any ? std::max(right, s.right) : s.right;
            any = true;
        }
    }
    if (!any || left >= right)
        return;
    // The band is clipped to the surface, and nothing is filled if the clipping leaves it empty.
    left = std::max(0, left);
    right = std::min(setup_.Width(), right);
    if (left < right)
        LumRowOps::Fill(row_.data() + 3 * left, right - left, setup_.inputs.colours.selection);
}

void LumFrameComposer::BlendLine(LumRenderLineObject& line, int lineTop, int row, int phase)
{
    // r counts from the first row the line's box covers (its top plus ExtraTop) and indexes the
    // word's matrix.
    const int r = row - lineTop - line.ExtraTop;
    const int width = setup_.Width();
    for (auto& w : line.Words) {
        // A word is rendered the first time a row needs it.
        if (!w.Rendered)
            renderer_.RenderWord(&w);
        // The clamped phase picks which matrix of the word is blended.
        const LumMatrix& m = w.Phase(phase);
        if (r < 0 || r >= m.Rows())
            continue;
        // A word starting left of the surface skips its first -ScreenX columns: ScreenX -5 with a
        // 20-wide matrix blends matrix columns 5..19 into surface pixels 0..14.
        const int col = std::max(0, -w.ScreenX);
        const int x0 = std::max(0, w.ScreenX);
        const int x1 = std::min(width, w.ScreenX + m.Width());
        if (x0 < x1)
            LumRowOps::BlendCoverage(row_.data() + 3 * x0, m.Row(r) + col, x1 - x0, w.Colour);
    }
}

void LumFrameComposer::FinishRow(LumBitmap24& target, int xOffset, int y)
{
    // Mirroring is applied to the finished row, after all blending, so the selection and the words
    // flip together.
    if (setup_.inputs.teleprompter)
        LumRowOps::Mirror(row_.data(), setup_.Width());
    CopyRow(target, xOffset, y);
}

void LumFrameComposer::CopyRow(LumBitmap24& target, int xOffset, int y)
{
    // Rows outside the target are dropped.
    if (y < 0 || y >= target.height)
        return;
    // When xOffset is negative, the source row is entered at x0 - xOffset, so only the part that
    // lands inside the target is copied.
    const int x0 = std::max(0, xOffset);
    const int x1 = std::min(target.width, xOffset + setup_.Width());
    if (x0 < x1)
        std::memcpy(target.Row(y) + 3 * x0, row_.data() + 3 * (x0 - xOffset), size_t(x1 - x0) * 3);
}

LumRenderLineObject* LumFrameComposer::FirstLineOnSurface() const
{
    // The first screen line, moved back over the lines before it that still
    // end below row 0; without screen lines, the first line of the first
    // unit that ends below row 0.
    const auto& screen = cache_.ScreenLines();
    if (!screen.empty()) {
        LumRenderLineObject* start = screen.front().Line;
        // A line with Y + BoxBottom >= 1 still reaches row 0, so the start moves back over every
        // such line before the first screen line.
        for (LumRenderLineObject* prev = cache_.PrevLine(start); prev != nullptr && prev->Y + prev->BoxBottom >= 1;
             prev = cache_.PrevLine(prev))
            start = prev;
        return start;
    }
    // The first unit, in cache order, whose last line reaches row 0 or below supplies the start
    // line.
    for (auto& u : cache_.Units())
        if (u.LastLine()->Y + u.LastLine()->BoxBottom >= 1)
            return u.FirstLine();
    return nullptr;
}

void LumFrameComposer::DrawRows(LumBitmap24& target, int xOffset, bool cropRequested, int phase, int yOffset,
    int firstRow, int endRow)
{
    const LumLayoutInputs& in = setup_.inputs;
    const int height = setup_.Height();
    if (setup_.Width() <= 0 || height <= 0)
        return;
    // Clamping keeps a phase from the caller inside the range of phases that BlendLine reads.
    phase = std::clamp(phase, 0, kPhaseCount - 1);
    firstRow = std::max(0, firstRow);
    endRow = std::min(height, endRow);
    LumRenderLineObject* start = FirstLineOnSurface();
    // While the text scrolls or waves, cropping is turned off, so lines that are partly off the
    // surface still show.
    const bool moving = in.autoScrollRunning
        && (in.autoMode == LumAutoMode::Scroll || in.autoMode == LumAutoMode::Wave);
    const bool crop = cropRequested && in.crop && !moving;
    const auto spans = SelectionSpans();
    for (int i = firstRow; i < endRow; ++i) {
        PrepareRow();
        PaintSelection(spans, i);
        // Lines that ended above this row end above every later row too.
        while (start != nullptr && start->Y + start->BoxBottom <= i)
            start = cache_.NextLine(start);
        // The walk stops at the first line whose Y is not above this row; start has already
        // skipped past lines that end above it.
        for (LumRenderLineObject* l = start; l != nullptr && l->Y < i; l = cache_.NextLine(l)) {
            // With crop on, only lines wholly on the surface are drawn, so no partial line shows
            // at the top or bottom.
            if (l->Y + l->ExtraTop <= i && i < l->Y + l->BoxBottom && (!crop || l->WhollyOn(height)))
                BlendLine(*l, l->Y, i, phase);
        }
        FinishRow(target, xOffset, yOffset + i);
    }
    // The end marker is blended after the rows, on top of what they drew into the target.
    DrawEndMarker(target, xOffset, yOffset, firstRow, endRow);
}

void LumFrameComposer::DrawEndMarker(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow)
{
    const LumRenderParagObject* last = cache_.LastUnit();
    LumFontFactory* fonts = setup_.measure.Factory();
    // The marker is drawn only when the cache's last unit is flagged IsLast and a font factory
    // exists.
    if (last == nullptr || !last->IsLast || fonts == nullptr)
        return;
    const LumRenderLineObject* line = last->LastLine();
    LumFontRequest request = setup_.measure.Request();
    request.pixelHeight = setup_.metrics.endMarkerHeight;
    auto font = fonts->Create(request);
    if (!font)
        return;
    const std::u16string text(kEndMarkerText);
    int width = 0;
    for (char16_t c : text)
        width += std::max(0, font->CharWidth(c));
    const int height = font->Metrics().height;
    // The marker is centred half a screen below the end of the last line's pitch: a last line at Y
    // 700 with Pitch 30 on a 600-row surface centres it at row 1030.
    const int centerY = line->Y + line->Pitch + setup_.Height() / 2;
    const int top = centerY - height / 2;
    // Only the marker rows that fall inside [firstRow, endRow) are blended, so a partial redraw
    // touches no other rows.
    const int rowLo = std::max(top, firstRow);
    const int rowHi = std::min(top + height, endRow);
    if (rowLo >= rowHi || width <= 0)
        return;
    LumBitmap24 ink(width, height);
    int x = 0;
    for (char16_t c : text) {
        font->DrawChar(c, x, 0, ink);
        x += std::max(0, font->CharWidth(c));
    }
    const int left = xOffset + setup_.Width() / 2 - width / 2;
    for (int r = rowLo; r < rowHi; ++r) {
        const int y = yOffset + r;
        if (y < 0 || y >= target.height)
            continue;
        uint8_t* src = ink.Row(r - top);
        // The drawn row is reduced in place to per-pixel values that BlendCoverage reads, then
        // blended in the text colour, as words are.
        LumRowOps::GrayInPlace(src, width);
        const int x0 = std::max(0, left);
        const int x1 = std::min(target.width, left + width);
        if (x0 < x1)
            LumRowOps::BlendCoverage(target.Row(y) + 3 * x0, src + (x0 - left), x1 - x0, setup_.inputs.colours.text);
    }
}

// --- Wave ---------------------------------------------------------------------------

void LumFrameComposer::DrawWaveRows(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow)
{
    const int height = setup_.Height();
    if (setup_.Width() <= 0 || height <= 0)
        return;
    firstRow = std::max(0, firstRow);
    endRow = std::min(height, endRow);
    // When WaveCursor is not end, it splits WaveLines: lines from the cursor to the end fill the
    // rows above pos, and lines before the cursor fill the rows from pos down.
    const auto& nodes = cache_.WaveLines();
    const auto cursor = cache_.WaveCursor();
    const bool wraps = cursor != nodes.end();
    const int pos = wave_.Pos();
    auto drawNodes = [&](auto from, auto to, int row) {
        for (auto it = from; it != to; ++it) {
            // Lines that have not been given a wave row yet are skipped.
            if (it->WaveRow == LumRenderScreenLineWave::kUnplaced)
                continue;
            LumRenderLineObject& l = *it->Line;
            if (it->WaveRow + l.ExtraTop <= row && row < it->WaveRow + l.BoxBottom)
                BlendLine(l, it->WaveRow, row, 0);
        }
    };
    for (int i = firstRow; i < endRow; ++i) {
        PrepareRow();
        if (wraps) {
            if (i < pos)
                drawNodes(cursor, nodes.end(), i);
            else
                drawNodes(nodes.begin(), cursor, i);
        } else if (i >= pos) {
            drawNodes(nodes.begin(), nodes.end(), i);
        }
        FinishRow(target, xOffset, yOffset + i);
    }
    DrawWaveBar(target, xOffset, yOffset);
}

void LumFrameComposer::DrawWaveBar(LumBitmap24& target, int xOffset, int yOffset)
{
    const int width = setup_.Width();
    const int h = setup_.Height();
    // row_ is reused as a solid text-colour row and copied into each bar row.
    row_.resize(size_t(std::max(0, width) + 1) * 3);
    LumRowOps::Fill(row_.data(), width, setup_.inputs.colours.text);
    const int bar = setup_.metrics.waveBarRows;
    for (int k = 0; k < bar; ++k) {
        // The bar covers the waveBarRows rows just above pos, wrapped around the height. The
        // second modulo fixes C++'s negative remainders: pos 2, bar 4 and height 600 give rows
        // 598, 599, 0 and 1.
        const int r = (((wave_.Pos() - bar + k) % h) + h) % h;
        CopyRow(target, xOffset, yOffset + r);
    }
}
