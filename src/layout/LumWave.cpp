/*
 * Keeps the wave's row and gap in step with each move of the text, then gives every visible line
 * its screen row. Adjust shifts the wave against each requested move and wraps it round the ring.
 * A move that would lift the wave past row 0 re-lays the lines through MoveDown instead.
 * RebuildList then refills the cache's screen and wave lists from the moved lines and places their
 * rows.
 */
#include "layout/LumWave.h"

#include "layout/LumLayoutSetup.h"
#include "layout/LumLinePlacer.h"
#include "layout/LumUnitCache.h"

#include <algorithm>

LumWave::LumWave(const LumLayoutSetup& setup, LumUnitCache& cache, LumLinePlacer& placer)
    : setup_(setup),
      cache_(cache),
      placer_(placer)
{
}

void LumWave::Adjust(LumRenderLineObject*& line, int& y)
{
    const int h = setup_.Height();
    // b is the requested shift; e.g. h 40, pos_ 35, a line at 10 moved to 4 gives b -6, then pos_
    // 41, wrapped to 1.
    const int b = y - line->Y;
    if (b < 0) {
        const int m = -b;
        if (m > h / 2) {
            Reset();
        } else {
            pos_ += m;
            if (pos_ >= h) {
                // The wrap takes up the rows skipped at the bottom at once.
                pos_ -= h;
                y += gap_;
                gap_ = 0;
            }
        }
    } else if (b > 0) {
        // A downward move of more than half the height resets; a smaller one lifts the wave unless
        // that would pass row 0.
        if (b > h / 2)
            Reset();
        else if (pos_ - b >= 0)
            pos_ -= b;
        else
            MoveDown(line, y, b);
    }
    // A surface only a few rows high can push the wave out of the ring;
    // it always stays on a row of the surface.
    if (h > 0)
        pos_ = ((pos_ % h) + h) % h;
}

void LumWave::MoveDown(LumRenderLineObject*& line, int& y, int b)
{
    const int h = setup_.Height();
    gap_ = 0;
    const int w0 = pos_;
    placer_.PlaceFrom(line, line->Y);
    if (cache_.Empty())
        return;
    LumRenderLineObject* first = cache_.FirstUnit()->FirstLine();
    y = first->Y - b;
    line = first;
    LumRenderLineObject* q = nullptr;
    // Rows from -w0 down are those the ring showed from row 0 on, so q becomes the first line
    // whose top was on screen.
    for (auto& u : cache_.Units()) {
        if (u.LastLine()->Y + u.LastLine()->ExtraTop < -w0)
            continue;
        for (auto& l : u.Lines) {
            if (l->Y + l->ExtraTop >= -w0) {
                q = l.get();
                break;
            }
        }
        if (q != nullptr)
            break;
    }
    if (q != nullptr) {
        line = q;
        y = q->Y + b;
        if (LumRenderLineObject* prev = cache_.PrevLine(q)) {
            const int e = std::max(0, prev->Y + prev->BoxBottom + w0);
            gap_ = 2 * e;
            pos_ = w0 - e;
            y -= e;
        }
    }
    // Lifting the wave by b wraps it from the bottom: pos_ 2, b 5, h 40 ends at 37 when no earlier
    // line moved it.
    pos_ += h - b;
}

void LumWave::RebuildList()
{
    cache_.DropScreenNodesOff(setup_.Height());
    cache_.DeleteWaveNodes();
    AppendVisibleLines();
    PlaceRows();
}

void LumWave::AppendVisibleLines()
{
    const int h = setup_.Height();
    for (auto& u : cache_.Units()) {
        if (u.LastLine()->Y + u.LastLine()->BoxBottom <= 0)
            continue;
        for (auto& lp : u.Lines) {
            LumRenderLineObject& l = *lp;
            cache_.AddScreenNodeIfWhole(l, h);
            if (l.Y + l.BoxBottom <= 0)
                continue;
            if (l.Y + l.ExtraTop >= h)
                return;
            cache_.AppendWaveNode(l);
        }
    }
}

void LumWave::PlaceRows()
{
    const int h = setup_.Height();
    auto& nodes = cache_.WaveLines();
    // Below the wave: the lines read earlier keep their rows.
    auto it = nodes.begin();
    for (; it != nodes.end(); ++it) {
        const LumRenderLineObject* l = it->Line;
        // A line that does not fit between its row and the bottom, counting the gap, ends the part
        // below the wave; the gap widens to at least the rows left under its top.
        if (l->Y + l->BoxBottom + pos_ > h || l->Y + l->ExtraTop + pos_ + gap_ >= h) {
            gap_ = std::max(gap_, h - pos_ - l->Y - l->ExtraTop);
            break;
        }
        if (l->Y + pos_ + l->ExtraTop >= 0)
            it->WaveRow = l->Y + pos_;
    }
    cache_.SetWaveCursor(it);

    // Above the wave: the text after the wrap point, from the top down.
    for (; it != nodes.end(); ++it) {
        const LumRenderLineObject* l = it->Line;
        // Lines past the cursor show above the wave, shifted up by the ring's height after the
        // gap; e.g. h 40, pos_ 30, gap 4, Y 8 gives row 2.
        const int r = l->Y + pos_ + gap_ - h;
        if (r + l->ExtraTop >= 0) {
            if (r > pos_)
                break;
            if (r + l->BoxBottom <= h)
                it->WaveRow = r;
        }
    }
}
