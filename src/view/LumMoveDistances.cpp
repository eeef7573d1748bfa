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

}  // namespace

ReferenceLines Find(LumRenderParag& v)
{
    ReferenceLines r;
    if (!v.ScreenLines.empty()) {
        r.f = v.ScreenLines.front().Line;
        r.l = v.ScreenLines.back().Line;
        r.p = v.PrevLine(r.f);
        r.n = v.NextLine(r.l);
    } else if (!v.Units.empty()) {
        // Nothing wholly on the surface: the text lies above it, below it,
        // or a line is taller than the surface.
        LumRenderLineObject* first = v.FirstUnit()->FirstLine();
        LumRenderLineObject* last = v.LastUnit()->LastLine();
        if (last->Y + first->ExtraTop < 0)
            r.p = last;
        if (Bottom(first) > v.Height)
            r.n = first;
    }
    r.c = (r.f ? 2 : 0) + (r.p ? 1 : 0) + (r.n ? 4 : 0);
    return r;
}

int PageDown(LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 2:
    case 3:
        return v.EndGap - Bottom(r.l);
    case 4:
    case 6:
    case 7:
        return v.EndGap - Top(r.n);
    default:
        return 0;
    }
}

int PageUp(LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 1:
    case 3:
    case 7:
        return v.Height - Bottom(r.p);
    case 2:
    case 6:
        return v.Height - Top(r.f);
    default:
        return 0;
    }
}

int LineDown(LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 1:
        return v.EndGap - Bottom(r.p);
    case 2:
        if (LumRenderLineObject* f2 = v.NextLine(r.f))
            return r.f->Y - f2->Y;
        return v.EndGap - Bottom(r.l);
    case 3:
    case 7:
        if (LumRenderLineObject* f2 = v.NextLine(r.f))
            return v.EndGap - Top(f2);
        return v.EndGap - Bottom(r.l);
    case 4:
    case 6:
        return v.Height - Bottom(r.n);
    default:
        return 0;
    }
}

int LineUp(LumRenderParag& v)
{
    const ReferenceLines r = Find(v);
    switch (r.c) {
    case 1:
    case 3:
    case 7:
        return v.EndGap - Top(r.p);
    case 2:
        if (LumRenderLineObject* f2 = v.NextLine(r.f))
            return f2->Y - r.f->Y;
        return v.Height - r.f->Y - r.l->ExtraTop;
    case 6:
        if (LumRenderLineObject* l2 = v.PrevLine(r.l))
            return v.Height - Bottom(l2);
        return v.Height - r.f->Y - r.l->ExtraTop;
    default:
        return 0;
    }
}

}  // namespace LumMoveDistances
