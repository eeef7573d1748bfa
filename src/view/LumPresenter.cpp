/*
 * Brings the reading view's text to the screen in the effective scroll mode. PresentMove sends
 * each move to one of four paths: a full repaint, the wave path, hardware scrolling of the window
 * with the back buffer, or direct surfaces. On the direct path, rows are composed in bands into
 * Lum_DDraw surfaces and presented at surfaceRect_. frameValid_ records which surfaces hold the
 * current frame, and backValid_ records whether the back buffer does. Any path that changes the
 * shown frame another way clears them, so the next move redraws whole. SuperScrollTick splits a
 * one-row move into several phase surfaces presented at fractions of a tick, and PaintSurface
 * answers paint events into the back buffer.
 */
#include "view/LumPresenter.h"

#include "layout/LumRenderParag.h"
#include "layout/LumRowOps.h"
#include "adapters/LumClock.h"
#include "settings/LumOptions.h"
#include "view/LumEventPump.h"
#include "view/LumReadingView.h"
#include "view/TLumScroll.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

int Mod(int v, int h)
{
    // The result always lies in 0..h-1, even for negative v: Mod(-3, 10) = ((-3 % 10) + 10) % 10 =
    // 7. An h of zero or less gives 0.
    return h > 0 ? ((v % h) + h) % h : 0;
}

}  // namespace

LumPresenter::LumPresenter(LumReadingView& owner) : owner_(owner) {}

// --- Surfaces -------------------------------------------------------------------

int LumPresenter::StartDirect()
{
    TLumScroll& s = owner_.Surface();
    QSize size = s.DeviceSize();
    if (const QScreen* screen = s.screen() != nullptr ? s.screen() : QGuiApplication::primaryScreen()) {
        const qreal r = s.PixelRatio();
        // The surfaces are made at least as large as the whole screen in device pixels, so the
        // window can move within it without new surfaces. A 1920x1080 screen at ratio 1.5 needs
        // 2880x1620.
        size = size.expandedTo(QSize(int(screen->geometry().width() * r), int(screen->geometry().height() * r)));
    }
    QImage::Format format = s.NativeFormat();
    // The window has no native format before its backing store exists, so RGB32 is used until
    // then.
    if (format == QImage::Format_Invalid)
        format = QImage::Format_RGB32;
    // Create reports how many surfaces it made, up to surfaceLimit_. The new surfaces hold no
    // frame yet.
    const int made = ddraw_.Create(size, format, Lum_DDraw::kMaxSurfaces, surfaceLimit_);
    InvalidateFrames();
    return made;
}

void LumPresenter::StopDirect()
{
    ddraw_.Destroy();
    InvalidateFrames();
}

void LumPresenter::FitSurfaces()
{
    if (!ddraw_.Running())
        return;
    const QSize need = owner_.Surface().DeviceSize();
    const QSize have = ddraw_.Size();
    // The surfaces are remade only when they are too small in either direction. A smaller window
    // keeps the existing ones.
    if (need.width() > have.width() || need.height() > have.height()) {
        StartDirect();
        return;
    }
    // The window's format is known once its backing store exists, after
    // the surfaces were made; most often only the meaning of the alpha
    // byte differs, and the pixels stay as they are.
    const QImage::Format format = owner_.Surface().NativeFormat();
    if (format != QImage::Format_Invalid && format != ddraw_.Format() && !ddraw_.Reinterpret(format))
        StartDirect();
}

QSize LumPresenter::SurfaceSize() const
{
    // The size comes from the layout inputs, the rows the view lays out, rather than from the
    // widget.
    const LumSurfaceSize size = owner_.View().Inputs().surface;
    return QSize(size.width, size.height);
}

void LumPresenter::OnlyFrameValid(int k)
{
    frameValid_.fill(false);
    // Only surface k keeps the current frame, and k must lie within frameValid_.
    frameValid_[size_t(k)] = true;
}

void LumPresenter::InvalidateFrames()
{
    frameValid_.fill(false);
    backValid_ = false;
}

QPoint LumPresenter::SurfaceOrigin()
{
    // A window whose backing store changed its format (its first show, a
    // move to another screen) gets surfaces in the new one.
    FitSurfaces();
    // The frame sits at the reading surface's place on the screen, moved
    // inside the surfaces where the window reaches past the screen's edge.
    QRect r = owner_.Surface().ScreenRectDevice();
    const QSize size = ddraw_.Size();
    // The clamp keeps the rectangle inside the surfaces. A rect 800 wide at x = 2500 on 2880-wide
    // surfaces moves to x = 2080, and a rect wider than the surfaces goes to 0.
    const int x = std::clamp(r.x(), 0, std::max(0, size.width() - r.width()));
    const int y = std::clamp(r.y(), 0, std::max(0, size.height() - r.height()));
    r.moveTo(x, y);
    // Once the rectangle has moved, no surface holds the frame at the new place.
    if (r != surfaceRect_) {
        surfaceRect_ = r;
        frameValid_.fill(false);
    }
    return r.topLeft();
}

void LumPresenter::PresentSurface(int k, const QRegion& rows)
{
    Lum_DDraw_Surface& surface = ddraw_.Surface(k);
    owner_.Surface().Present(surface.Image(), surfaceRect_.topLeft(), rows, surface.Roll());
    if (OnPresentSurface)
        OnPresentSurface(k, owner_.Clock().Now());
}

void LumPresenter::DrawSurfaceRows(int k, int phase, int firstRow, int endRow)
{
    ComposeSurfaceRows(k, firstRow, endRow, [&](LumBitmap24& rows, int first, int end, int yOffset) {
        owner_.View().DrawRows(rows, 0, false, phase, yOffset, first, end);
    });
}

void LumPresenter::ComposeSurfaceRows(int k, int firstRow, int endRow,
    const std::function<void(LumBitmap24& rows, int first, int end, int yOffset)>& compose)
{
    // The engine composes 24-bit rows; they are converted to the surface's
    // format here, once, and the surface is then copied as it is.
    // A whole frame goes in bands, so the buffer stays small and warm.
    constexpr int kBand = 32;
    for (int first = firstRow; first < endRow; first += kBand) {
        // For rows 0..100 the bands are 0-32, 32-64, 64-96 and 96-100. The yOffset of -first puts
        // row `first` at row 0 of the band buffer.
        const int count = std::min(kBand, endRow - first);
        LumBitmap24& rows = ddraw_.Rows(surfaceRect_.width(), count);
        compose(rows, first, first + count, -first);
        // The band lands at the frame's place inside the surface, `first` rows down.
        ddraw_.Surface(k).PutRows(rows, 0, count, surfaceRect_.topLeft() + QPoint(0, first));
    }
}

// --- Moves ------------------------------------------------------------------------

void LumPresenter::AnchorLast(int d)
{
    // The shift is anchored at the last line. A move of zero leaves the view alone.
    if (d != 0)
        owner_.View().Shift(d, LumShiftFrom::LastLine);
}

QRect LumPresenter::Uncovered(int d, int width, int height)
{
    // The moved count is capped at the height. A negative d uncovers the bottom: d = -3 at height
    // 600 gives rows 597..599, while d = 5 gives rows 0..4.
    const int moved = std::min(std::abs(d), height);
    return d < 0 ? QRect(0, height - moved, width, moved) : QRect(0, 0, width, moved);
}

void LumPresenter::PresentMove(int d, LumMoveKind kind, const QRect& rect)
{
    LumRenderParag& v = owner_.View();
    const ScrollMode mode = owner_.Options().EffectiveScrollMode();
    // The order of the checks matters. Full moves, software mode and DirectX mode without running
    // surfaces all repaint whole before the wave or the super scroll is considered.
    if (kind == LumMoveKind::Full || mode == ScrollMode::Software || (mode == ScrollMode::DirectX && !DirectRunning())) {
        FullRepaint(d);
        return;
    }
    if (v.Inputs().autoMode == LumAutoMode::Wave) {
        WaveMove(d, rect);
        return;
    }
    if (mode == ScrollMode::Hardware) {
        HardwareMove(d, rect);
        return;
    }
    // The super scroll handles only a single-row upward tick, and only when its level is 1 or
    // more.
    if (kind == LumMoveKind::Tick && d == -1 && v.Inputs().superScroll >= 1) {
        SuperScrollTick();
        return;
    }
    DirectMove(d, rect);
}

void LumPresenter::FullRepaint(int d)
{
    AnchorLast(d);
    InvalidateFrames();
    // repaint paints at once, through PaintSurface, which also sees the frames already
    // invalidated.
    owner_.Surface().repaint();
}

void LumPresenter::HardwareMove(int d, const QRect& rect)
{
    TLumScroll& s = owner_.Surface();
    LumRenderParag& v = owner_.View();
    const LumSurfaceSize size = v.Inputs().surface;
    // A hidden window still moves its text, but nothing is drawn.
    if (!s.isVisible()) {
        AnchorLast(d);
        return;
    }
    QRect strip = rect;
    if (d != 0) {
        if (s.PixelRatio() != 1.0) {
            BackBufferMove(d, rect);
            return;
        }
        AnchorLast(d);
        // The window scrolls its shown pixels and returns the strip that still needs drawing. An
        // empty strip draws nothing once intersected.
        strip = s.ScrollShown(d);
    }
    strip = strip.intersected(QRect(0, 0, size.width, size.height));
    if (strip.isEmpty())
        return;
    v.DrawRows(s.BackBuffer(), 0, false, 0, 0, strip.top(), strip.bottom() + 1);
    // The back buffer now holds only a fresh strip, so it no longer matches a full frame.
    backValid_ = false;
    s.Present(s.BackBuffer(), QPoint(0, 0), QRect(0, strip.top(), size.width, strip.height()));
}

void LumPresenter::BackBufferMove(int d, const QRect& rect)
{
    // The shown pixels cannot move by a fraction of a logical pixel, so the
    // back buffer is scrolled instead and shown whole.
    TLumScroll& s = owner_.Surface();
    LumRenderParag& v = owner_.View();
    const QRect all(QPoint(0, 0), SurfaceSize());
    LumBitmap24& back = s.BackBuffer();
    AnchorLast(d);
    QRect rows = rect;
    if (!backValid_) {
        // The first move after an invalidation draws the whole back buffer.
        rows = all;
    } else if (d != 0) {
        // The buffer is scrolled by d, and only the rows left uncovered are drawn again.
        Lum_DDraw_Surface::ScrollRows(back, d, QRect(0, 0, back.width, back.height));
        rows = Uncovered(d, all.width(), all.height());
    }
    rows = rows.intersected(all);
    if (!rows.isEmpty())
        v.DrawRows(back, 0, false, 0, 0, rows.top(), rows.bottom() + 1);
    s.Present(back, QPoint(0, 0), all);
    backValid_ = true;
}

void LumPresenter::DirectMove(int d, const QRect& rect)
{
    const QPoint o = SurfaceOrigin();
    const QRect all(QPoint(0, 0), SurfaceSize());
    QRect rows;
    QRect shown = all;
    if (d != 0) {
        AnchorLast(d);
        if (frameValid_[0]) {
            // Surface 0 still holds the last frame, so it is moved in place and only the uncovered
            // rows are drawn.
            ddraw_.Surface(0).ScrollSelf(d, QRect(o, all.size()));
            rows = Uncovered(d, all.width(), all.height());
            // The window shows the surface's previous frame: once its own
            // pixels are moved the same way, only the uncovered rows
            // differ. Where they cannot be moved by exactly d device rows
            // the whole frame is copied.
            if (!owner_.Surface().ScrollShown(d).isEmpty())
                shown = rows;
        } else {
            rows = all;
        }
    } else {
        // With no move, only the requested rect is drawn, unless surface 0 is stale, in which case
        // the whole frame is drawn.
        rows = frameValid_[0] ? rect.intersected(all) : all;
        shown = rows;
    }
    if (!rows.isEmpty())
        DrawSurfaceRows(0, 0, rows.top(), rows.bottom() + 1);
    OnlyFrameValid(0);
    PresentSurface(0, shown);
}

void LumPresenter::SuperScrollTick()
{
    const LumLayoutInputs& in = owner_.View().Inputs();
    const int height = in.surface.height;
    const int level = std::clamp(in.superScroll, 1, LumLayoutConstants::kMaxSuperScroll);
    SurfaceOrigin();
    std::vector<PhaseSurface> used;
    if (level == 1)
        used = {{0, 0}, in.supersampling.Factor() == 4 ? PhaseSurface{2, 2} : PhaseSurface{1, 1}};
    else if (level == 2)
        used = {{0, 0}, {1, 1}, {2, 2}};
    else
        used = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& e : used) {
        // If any needed surface was not made, the tick falls back to a plain one-row direct move.
        if (e.surface >= SurfaceCount()) {
            DirectMove(-1, QRect());
            return;
        }
    }
    // This is read before the stale surfaces are redrawn and marked valid. It tells whether the
    // window's pixels can be scrolled instead of being copied whole.
    const bool shownValid = frameValid_[0];
    for (const auto& e : used) {
        if (!frameValid_[size_t(e.surface)]) {
            DrawSurfaceRows(e.surface, e.phase, 0, height);
            frameValid_[size_t(e.surface)] = true;
        }
    }
    AnchorLast(-1);
    const QRect area = surfaceRect_;
    const QRegion whole(QRect(0, 0, area.width(), area.height()));
    // With n presents per tick, the j-th waits until t0 + j * t / n. At level 3 and t = 16000 that
    // is t0 + 4000, 8000 and 12000.
    const int n = level + 1;
    const int64_t t = owner_.Timing().tickInterval;
    const int64_t t0 = owner_.TickDue();
    // Ticks at or above the limit show each phase surface in turn. Faster ticks show only surface
    // 0.
    const bool slow = t >= owner_.SuperScrollLimit();
    auto step = [&](const PhaseSurface& e) {
        // Each step moves a surface up one row and draws only its new bottom row.
        ddraw_.Surface(e.surface).ScrollSelf(-1, area);
        DrawSurfaceRows(e.surface, e.phase, height - 1, height);
    };
    // In slow mode, the next phase surface is shown before surface 0 takes its step. Surface 0 is
    // shown again last, at j == level.
    if (slow)
        PresentSurface(used[1].surface, whole);
    step(used[0]);
    if (!slow) {
        // Only surface 0 is shown, as by a plain move.
        const QRect strip = shownValid ? owner_.Surface().ScrollShown(-1) : QRect();
        PresentSurface(used[0].surface, strip.isEmpty() ? whole : QRegion(strip));
    }
    for (int j = 1; j <= level; ++j) {
        WaitUntil(t0 + int64_t(j) * t / n);
        if (slow)
            PresentSurface(j < level ? used[size_t(j) + 1].surface : used[0].surface, whole);
        step(used[size_t(j)]);
    }
}

void LumPresenter::WaitUntil(int64_t deadline)
{
    LumClock& clock = owner_.Clock();
    while (clock.Now() < deadline) {
        // When PrerenderUntil returns true, the pump sleeps until the deadline. Otherwise the loop
        // checks the clock again at once.
        if (owner_.PrerenderUntil(deadline))
            owner_.Pump().SleepUntil(deadline);
    }
}

// --- Wave ---------------------------------------------------------------------------

void LumPresenter::WaveMove(int d, const QRect& rect)
{
    const LumRenderParag& v = owner_.View();
    const int h = v.Inputs().surface.height;
    if (h <= 0)
        return;
    // At h = 600, a move of d = -301 exceeds 300 and takes this path.
    if (std::abs(d) > h / 2) {
        // A move of more than half a screen resets the wave: the text
        // stands at its layout positions and everything changes.
        FullRepaint(d);
        return;
    }
    // The wave's position is read before and after the shift, and both readings are folded into
    // 0..h-1.
    const int w1 = Mod(v.Wave().Pos(), h);
    AnchorLast(d);
    const int w2 = Mod(v.Wave().Pos(), h);
    DrawWaveBands(w1, w2, d < 0, rect, d != 0);
}

void LumPresenter::DrawWaveBands(int w1, int w2, bool up, const QRect& rect, bool moved)
{
    LumRenderParag& v = owner_.View();
    TLumScroll& s = owner_.Surface();
    const QRect all(QPoint(0, 0), SurfaceSize());
    const int h = all.height();
    const bool direct = owner_.Options().EffectiveScrollMode() == ScrollMode::DirectX && DirectRunning();
    std::vector<QRect> bands;
    if (moved) {
        // The band runs from the earlier position, less the bar's rows, to the later one, wrapping
        // at the bottom. Moving up with h = 600, w1 = 590, w2 = 10 and 4 bar rows gives start 586
        // and length 24, so the bands are 586..599 and 0..9.
        const int start = (up ? w1 : w2) - v.Metrics().waveBarRows;
        const int end = up ? w2 : w1;
        int length = Mod(end - start, h);
        // Equal ends mean the bands cover the whole height.
        if (length == 0)
            length = h;
        const int first = Mod(start, h);
        if (first + length <= h) {
            bands.push_back(QRect(0, first, all.width(), length));
        } else {
            bands.push_back(QRect(0, first, all.width(), h - first));
            bands.push_back(QRect(0, 0, all.width(), first + length - h));
        }
    } else {
        bands.push_back(rect.isEmpty() ? all : rect.intersected(all));
    }
    if (!direct) {
        if (!s.isVisible())
            return;
        for (const QRect& b : bands) {
            if (b.isEmpty())
                continue;
            v.DrawWaveRows(s.BackBuffer(), 0, 0, b.top(), b.bottom() + 1);
            s.Present(s.BackBuffer(), QPoint(0, 0), b);
        }
        // Only bands were drawn into the back buffer, so it no longer holds a full frame.
        backValid_ = false;
        return;
    }
    SurfaceOrigin();
    // A stale surface 0 cannot take just the bands, so the whole frame is drawn.
    if (!frameValid_[0])
        bands = {all};
    QRegion shown;
    for (const QRect& b : bands) {
        if (b.isEmpty())
            continue;
        ComposeSurfaceRows(0, b.top(), b.bottom() + 1, [&](LumBitmap24& rows, int first, int end, int yOffset) {
            v.DrawWaveRows(rows, 0, yOffset, first, end);
        });
        shown += b;
    }
    OnlyFrameValid(0);
    PresentSurface(0, shown);
}

// --- Painting ---------------------------------------------------------------------

void LumPresenter::PaintSurface(const QRect& rect)
{
    LumRenderParag& v = owner_.View();
    // A paint event changes what the window shows outside the surfaces and the back buffer's
    // tracking, so all frames count as stale.
    InvalidateFrames();
    LumBitmap24& back = owner_.Surface().BackBuffer();
    const int first = std::max(0, rect.top());
    // end is exclusive and is clamped to the laid-out height, so rows past the text are never
    // drawn.
    const int end = std::min(v.Inputs().surface.height, rect.bottom() + 1);
    if (first >= end)
        return;
    if (v.Book().TextPending()) {
        // A book whose text is still being checked shows nothing of it.
        const int width = std::min(back.width, v.Inputs().surface.width);
        // Only rows the back buffer actually has are filled, and only as wide as both the buffer
        // and the surface allow.
        for (int row = first; row < end && row < back.height; ++row)
            LumRowOps::Fill(back.Row(row), width, v.Inputs().colours.background);
        return;
    }
    if (v.Inputs().autoMode == LumAutoMode::Wave)
        v.DrawWaveRows(back, 0, 0, first, end);
    else
        v.DrawRows(back, 0, true, 0, 0, first, end);
}
