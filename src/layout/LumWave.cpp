#include "layout/LumWave.h"

#include "layout/LumRenderParag.h"

#include <algorithm>

void LumWave::Adjust(LumRenderLineObject*& line, int& y)
{
    const int h = p_.Height;
    const int b = y - line->Y;
    if (b < 0) {
        const int m = -b;
        if (m > h / 2) {
            p_.WavePos = p_.WaveGap = 0;
        } else {
            p_.WavePos += m;
            if (p_.WavePos >= h) {
                // The wrap takes up the rows skipped at the bottom at once.
                p_.WavePos -= h;
                y += p_.WaveGap;
                p_.WaveGap = 0;
            }
        }
    } else if (b > 0) {
        if (b > h / 2)
            p_.WavePos = p_.WaveGap = 0;
        else if (p_.WavePos - b >= 0)
            p_.WavePos -= b;
        else
            MoveDown(line, y, b);
    }
    // A surface only a few rows high can push the wave out of the ring;
    // it always stays on a row of the surface.
    if (h > 0)
        p_.WavePos = ((p_.WavePos % h) + h) % h;
}

void LumWave::MoveDown(LumRenderLineObject*& line, int& y, int b)
{
    const int h = p_.Height;
    p_.WaveGap = 0;
    const int w0 = p_.WavePos;
    p_.PlaceFrom(line, line->Y);
    if (p_.Units.empty())
        return;
    LumRenderLineObject* first = p_.FirstUnit()->FirstLine();
    y = first->Y - b;
    line = first;
    LumRenderLineObject* q = nullptr;
    for (auto& u : p_.Units) {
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
        if (LumRenderLineObject* prev = p_.PrevLine(q)) {
            const int e = std::max(0, prev->Y + prev->BoxBottom + w0);
            p_.WaveGap = 2 * e;
            p_.WavePos = w0 - e;
            y -= e;
        }
    }
    p_.WavePos += h - b;
}

void LumWave::RebuildList()
{
    const int h = p_.Height;
    for (auto it = p_.ScreenLines.begin(); it != p_.ScreenLines.end();) {
        LumRenderLineObject* l = it->Line;
        ++it;
        if (!l->WhollyOn(h))
            p_.RemoveScreenNode(l);
    }
    while (!p_.WaveLines.empty())
        p_.RemoveWaveNode(p_.WaveLines.front().Line);
    p_.WaveCursor = p_.WaveLines.end();

    bool stop = false;
    for (auto& u : p_.Units) {
        if (stop)
            break;
        if (u.LastLine()->Y + u.LastLine()->BoxBottom <= 0)
            continue;
        for (auto& lp : u.Lines) {
            LumRenderLineObject* l = lp.get();
            p_.AddScreenNodeIfWhole(l);
            if (l->Y + l->BoxBottom <= 0)
                continue;
            if (l->Y + l->ExtraTop >= h) {
                stop = true;
                break;
            }
            l->WaveNode = p_.WaveLines.insert(p_.WaveLines.end(), LumRenderScreenLineWave{l});
            l->HasWaveNode = true;
        }
    }

    // Below the wave: the lines read earlier keep their rows.
    auto it = p_.WaveLines.begin();
    for (; it != p_.WaveLines.end(); ++it) {
        const LumRenderLineObject* l = it->Line;
        if (l->Y + l->BoxBottom + p_.WavePos > h || l->Y + l->ExtraTop + p_.WavePos + p_.WaveGap >= h) {
            p_.WaveGap = std::max(p_.WaveGap, h - p_.WavePos - l->Y - l->ExtraTop);
            break;
        }
        if (l->Y + p_.WavePos + l->ExtraTop >= 0)
            it->WaveRow = l->Y + p_.WavePos;
    }
    p_.WaveCursor = it;

    // Above the wave: the text after the wrap point, from the top down.
    for (; it != p_.WaveLines.end(); ++it) {
        const LumRenderLineObject* l = it->Line;
        const int r = l->Y + p_.WavePos + p_.WaveGap - h;
        if (r + l->ExtraTop >= 0) {
            if (r > p_.WavePos)
                break;
            if (r + l->BoxBottom <= h)
                it->WaveRow = r;
        }
    }
}
