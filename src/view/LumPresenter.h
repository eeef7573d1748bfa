#pragma once
// The one move entry point of the reading surface and its three
// presentations. Every vertical move of the text goes through PresentMove,
// which moves the layout and brings the screen up to date:
// - "Software" repaints the whole surface;
// - "Hardware" scrolls the pixels already shown and draws only the rows
//   the move uncovered;
// - "Direct X" keeps the frame in off-screen surfaces in the window's
//   pixel format, scrolls them in place, draws only the uncovered rows,
//   scrolls the window's pixels as "Hardware" does and copies only the
//   uncovered rows from the surface; with "Super Scroll" each one-pixel
//   tick is shown in 2, 3 or 4 sub-steps, one surface per sub-pixel phase,
//   each copied whole (every row changes with the phase).
// In wave motion no pixels are scrolled: only the rows the wave passed
// are redrawn.
#include "view/Lum_DDraw.h"

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <array>
#include <cstdint>
#include <functional>

class LumReadingView;
enum class LumMoveKind;

class LumPresenter {
public:
    explicit LumPresenter(LumReadingView& owner);

    // Starts the off-screen surfaces (up to four) for "Direct X"; returns
    // how many exist, 0 when the presentation cannot run.
    int StartDirect();
    void StopDirect();
    bool DirectRunning() const { return ddraw_.Running(); }
    int SurfaceCount() const { return ddraw_.SurfaceCount(); }
    Lum_DDraw& DDraw() { return ddraw_; }
    // How many surfaces the system grants (4 unless a test says fewer).
    void SetSurfaceLimit(int limit) { surfaceLimit_ = limit; }
    // Recreates the surfaces when the reading surface no longer fits them.
    void FitSurfaces();

    // d: pixels to move the text (negative = up; 0 = only redraw `rect`,
    // rows in device pixels; an empty rect redraws nothing).
    void PresentMove(int d, LumMoveKind kind, const QRect& rect);
    // The reading surface's paint handler: composes the rows of `rect`
    // into the back buffer.
    void PaintSurface(const QRect& rect);
    // Forgets that any surface or the back buffer holds the current frame.
    void InvalidateFrames();

    // Called with the surface index and the clock time whenever an
    // off-screen surface is copied to the window.
    std::function<void(int surface, int64_t time)> OnPresentSurface;

private:
    struct PhaseSurface {
        int surface;
        int phase;
    };

    void AnchorLast(int d);
    void FullRepaint(int d);
    void HardwareMove(int d, const QRect& rect);
    void BackBufferMove(int d, const QRect& rect);
    void DirectMove(int d, const QRect& rect);
    void SuperScrollTick();
    void WaveMove(int d, const QRect& rect);
    void DrawWaveBands(int w1, int w2, bool up, const QRect& rect, bool moved);
    QPoint SurfaceOrigin();
    // Copies the rows of `rows` (surface coordinates) of surface k to the
    // window.
    void PresentSurface(int k, const QRegion& rows);
    void DrawSurfaceRows(int k, int phase, int firstRow, int endRow);
    // Lets `compose` draw frame rows [firstRow, endRow), a band [first,
    // end) at a time, into a 24-bit buffer (frame row r at buffer row
    // r + yOffset) and puts them into surface k.
    void ComposeSurfaceRows(int k, int firstRow, int endRow,
        const std::function<void(LumBitmap24& rows, int first, int end, int yOffset)>& compose);
    void WaitUntil(int64_t deadline);
    static QRect Uncovered(int d, int width, int height);
    QSize SurfaceSize() const;
    // Surface k now holds the frame; every other surface is out of date.
    void OnlyFrameValid(int k);

    LumReadingView& owner_;
    Lum_DDraw ddraw_;
    int surfaceLimit_ = Lum_DDraw::kMaxSurfaces;
    QRect surfaceRect_;
    // The back buffer holds the whole current frame (used where the shown
    // pixels cannot be scrolled).
    bool backValid_ = false;
    // Which off-screen surfaces hold the current frame (in the phase they
    // stand for).
    std::array<bool, Lum_DDraw::kMaxSurfaces> frameValid_{};
};
