/*
 * Computes the pixel distance of each page and line move from the view's current layout cache.
 * Find picks the reference lines and the case number. Each command switches on that number and
 * measures from a line edge to the surface height or to the metrics' endGap. Top is a line's Y
 * plus ExtraTop, and Bottom is Y plus BoxBottom. A case a command does not list gives 0.
 */
#include "view/LumMoveDistances.h"

#include "layout/LumRenderParag.h"

namespace LumMoveDistances {

namespace {

int Top(const LumRenderLineObject* x)
{
    return x->Y + x->ExtraTop;
}

int Bottom(const LumRenderLineObject* x)
{
    return x->Y + x->BoxBottom;
}

int Height(const LumRenderParag& v)
{
    return v.Inputs().surface.height;
}

int EndGap(const LumRenderParag& v)
{
    return v.Metrics().endGap;
}

}  // namespace

ReferenceLines Find(const LumRenderParag& v)
{
    ReferenceLines r;
    const LumUnitCache& cache = v.Cache();
    if (!cache.ScreenLines().empty()) {
        r.f = cache.ScreenLines().front().Line;
        r.l = cache.ScreenLines().back().Line;
        r.p = cache.PrevLine(r.f);
        r.n = cache.NextLine(r.l);
    } else if (!cache.Empty()) {
        // Nothing wholly on the surface: the text lies above it, below it,
        // or a line is taller than the surface.
        LumRenderLineObject* first = cache.FirstUnit()->FirstLine();
        LumRenderLineObject* last = cache.LastUnit()->LastLine();
        // P is set when the last line starts above the surface, and N when the first line ends
        // below it. When both hold (case 5), no command lists the case, so every move is 0.
        if (last->Y + first->ExtraTop < 0)
            r.p = last;
        if (Bottom(first) > Height(v))
            r.n = first;
    }
    // Example: lines on screen with one above and one below give 2 + 1 + 4 = 7.
    r.c = (r.f ? 2 : 0) + (r.p ? 1 : 0) + (r.n ? 4 : 0);
    return r;
}

int PageDown(const LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 2:
    case 3:
        // With no line below the screen, the last line's bottom is brought to endGap.
        return EndGap(v) - Bottom(r.l);
    case 4:
    case 6:
    case 7:
        return EndGap(v) - Top(r.n);
    default:
        return 0;
    }
}

int PageUp(const LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 1:
    case 3:
    case 7:
        return Height(v) - Bottom(r.p);
    case 2:
    case 6:
        return Height(v) - Top(r.f);
    default:
        return 0;
    }
}

int LineDown(const LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 1:
        return EndGap(v) - Bottom(r.p);
    case 2:
        if (LumRenderLineObject* f2 = v.Cache().NextLine(r.f))
            return r.f->Y - f2->Y;
        return EndGap(v) - Bottom(r.l);
    case 3:
    case 7:
        if (LumRenderLineObject* f2 = v.Cache().NextLine(r.f))
            return EndGap(v) - Top(f2);
        return EndGap(v) - Bottom(r.l);
    case 4:
    case 6:
        return Height(v) - Bottom(r.n);
    default:
        return 0;
    }
}

int LineUp(const LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 1:
    case 3:
    case 7:
        return EndGap(v) - Top(r.p);
    case 2:
        if (LumRenderLineObject* f2 = v.Cache().NextLine(r.f))
            return f2->Y - r.f->Y;
        return Height(v) - r.f->Y - r.l->ExtraTop;
    case 6:
        if (LumRenderLineObject* l2 = v.Cache().PrevLine(r.l))
            return Height(v) - Bottom(l2);
        return Height(v) - r.f->Y - r.l->ExtraTop;
    default:
        return 0;
    }
}

}  // namespace LumMoveDistances
