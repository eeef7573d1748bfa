#include "layout/LumFrameComposer.h"

#include "layout/LumRenderParag.h"
#include "layout/LumRowOps.h"

#include <algorithm>
#include <cstring>

void LumFrameComposer::PrepareRow()
{
    // Filling from a ready background row is one copy per row.
    const size_t bytes = size_t(std::max(0, p_.Width) + 1) * 3;
    if (background_.size() != bytes || backgroundColour_ != p_.BackgroundColour) {
        background_.resize(bytes);
        LumRowOps::Fill(background_.data(), p_.Width + 1, p_.BackgroundColour);
        backgroundColour_ = p_.BackgroundColour;
    }
    row_.resize(bytes);
    std::memcpy(row_.data(), background_.data(), bytes);
}

std::vector<LumFrameComposer::SelectionSpan> LumFrameComposer::SelectionSpans()
{
    std::vector<SelectionSpan> spans;
    if (p_.SelFirst == nullptr || p_.SelLast == nullptr)
        return spans;
    const int a = std::max(1, p_.A);
    for (LumRenderWordObject* w = p_.SelFirst; w != nullptr; w = p_.NextWordInText(w)) {
        const int left = w->X / a;
        const int right = (w->X + w->W) / a;
        if (spans.empty() || spans.back().line != w->Line)
            spans.push_back(SelectionSpan{w->Line, left, right});
        else {
            spans.back().left = std::min(spans.back().left, left);
            spans.back().right = std::max(spans.back().right, right);
        }
        if (w == p_.SelLast)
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
        if (l->Y + l->ExtraTop <= row && row < l->Y + l->BoxBottom) {
            left = any ? std::min(left, s.left) : s.left;
            right = any ? std::max(right, s.right) : s.right;
            any = true;
        }
    }
    if (!any || left >= right)
        return;
    left = std::max(0, left);
    right = std::min(p_.Width, right);
    if (left < right)
        LumRowOps::Fill(row_.data() + 3 * left, right - left, p_.SelectionColour);
}

void LumFrameComposer::BlendLine(LumRenderLineObject& line, int lineTop, int row, int phase)
{
    const int r = row - lineTop - line.ExtraTop;
    for (auto& w : line.Words) {
        if (!w.Rendered)
            p_.RenderWord(&w);
        const LumMatrix& m = w.Phase(phase);
        if (r < 0 || r >= m.Rows())
            continue;
        const int col = std::max(0, -w.ScreenX);
        const int x0 = std::max(0, w.ScreenX);
        const int x1 = std::min(p_.Width, w.ScreenX + m.Width());
        if (x0 < x1)
            LumRowOps::BlendCoverage(row_.data() + 3 * x0, m.Row(r) + col, x1 - x0, w.Colour);
    }
}

void LumFrameComposer::FinishRow(LumBitmap24& target, int xOffset, int y)
{
    if (p_.Teleprompter)
        LumRowOps::Mirror(row_.data(), p_.Width);
    if (y < 0 || y >= target.height)
        return;
    const int x0 = std::max(0, xOffset);
    const int x1 = std::min(target.width, xOffset + p_.Width);
    if (x0 < x1)
        std::memcpy(target.Row(y) + 3 * x0, row_.data() + 3 * (x0 - xOffset), size_t(x1 - x0) * 3);
}

void LumFrameComposer::DrawRows(LumBitmap24& target, int xOffset, bool cropRequested, int phase, int yOffset,
    int firstRow, int endRow)
{
    if (p_.Width <= 0 || p_.Height <= 0)
        return;
    phase = std::clamp(phase, 0, 3);
    firstRow = std::max(0, firstRow);
    endRow = std::min(p_.Height, endRow);
    LumRenderLineObject* start = nullptr;
    if (!p_.ScreenLines.empty()) {
        start = p_.ScreenLines.front().Line;
        for (LumRenderLineObject* prev = p_.PrevLine(start); prev != nullptr && prev->Y + prev->BoxBottom >= 1;
             prev = p_.PrevLine(prev))
            start = prev;
    } else {
        for (auto& u : p_.Units) {
            if (u.LastLine()->Y + u.LastLine()->BoxBottom >= 1) {
                start = u.FirstLine();
                break;
            }
        }
    }
    const bool moving = p_.AutoScrollRunning
        && (p_.AutoMode == LumAutoMode::Scroll || p_.AutoMode == LumAutoMode::Wave);
    const bool crop = cropRequested && p_.Crop && !moving;
    const auto spans = SelectionSpans();
    for (int i = firstRow; i < endRow; ++i) {
        PrepareRow();
        PaintSelection(spans, i);
        // Lines that ended above this row end above every later row too.
        while (start != nullptr && start->Y + start->BoxBottom <= i)
            start = p_.NextLine(start);
        for (LumRenderLineObject* l = start; l != nullptr && l->Y < i; l = p_.NextLine(l)) {
            if (l->Y + l->ExtraTop <= i && i < l->Y + l->BoxBottom && (!crop || l->WhollyOn(p_.Height)))
                BlendLine(*l, l->Y, i, phase);
        }
        FinishRow(target, xOffset, yOffset + i);
    }
    DrawEndMarker(target, xOffset, yOffset, firstRow, endRow);
}

void LumFrameComposer::DrawEndMarker(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow)
{
    const LumRenderParagObject* last = p_.LastUnit();
    if (last == nullptr || !last->IsLast || p_.Fonts == nullptr)
        return;
    const LumRenderLineObject* line = last->LastLine();
    LumFontRequest request = p_.FontRequest;
    request.pixelHeight = kEndHeight;
    auto font = p_.Fonts->Create(request);
    if (!font)
        return;
    const std::u16string text(kEndText);
    int width = 0;
    for (char16_t c : text)
        width += std::max(0, font->CharWidth(c));
    const int height = font->Metrics().height;
    const int centerY = line->Y + line->Pitch + p_.Height / 2;
    const int top = centerY - height / 2;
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
    const int left = xOffset + p_.Width / 2 - width / 2;
    for (int r = rowLo; r < rowHi; ++r) {
        const int y = yOffset + r;
        if (y < 0 || y >= target.height)
            continue;
        uint8_t* src = ink.Row(r - top);
        LumRowOps::GrayInPlace(src, width);
        const int x0 = std::max(0, left);
        const int x1 = std::min(target.width, left + width);
        if (x0 < x1)
            LumRowOps::BlendCoverage(target.Row(y) + 3 * x0, src + (x0 - left), x1 - x0, p_.FontColour);
    }
}

// --- Wave ---------------------------------------------------------------------------

void LumFrameComposer::DrawWaveRows(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow)
{
    if (p_.Width <= 0 || p_.Height <= 0)
        return;
    firstRow = std::max(0, firstRow);
    endRow = std::min(p_.Height, endRow);
    const auto cursor = p_.WaveCursor;
    const bool wraps = cursor != p_.WaveLines.end();
    auto drawNodes = [&](auto from, auto to, int row) {
        for (auto it = from; it != to; ++it) {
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
            if (i < p_.WavePos)
                drawNodes(cursor, p_.WaveLines.end(), i);
            else
                drawNodes(p_.WaveLines.begin(), cursor, i);
        } else if (i >= p_.WavePos) {
            drawNodes(p_.WaveLines.begin(), p_.WaveLines.end(), i);
        }
        FinishRow(target, xOffset, yOffset + i);
    }
    DrawWaveBar(target, xOffset, yOffset);
}

void LumFrameComposer::DrawWaveBar(LumBitmap24& target, int xOffset, int yOffset)
{
    row_.resize(size_t(std::max(0, p_.Width) + 1) * 3);
    LumRowOps::Fill(row_.data(), p_.Width, p_.FontColour);
    const int h = p_.Height;
    for (int k = 0; k < p_.WaveStep; ++k) {
        const int r = (((p_.WavePos - p_.WaveStep + k) % h) + h) % h;
        const int y = yOffset + r;
        if (y < 0 || y >= target.height)
            continue;
        const int x0 = std::max(0, xOffset);
        const int x1 = std::min(target.width, xOffset + p_.Width);
        if (x0 < x1)
            std::memcpy(target.Row(y) + 3 * x0, row_.data() + 3 * (x0 - xOffset), size_t(x1 - x0) * 3);
    }
}
