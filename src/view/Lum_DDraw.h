#pragma once
// The "Direct X" presentation's surfaces: up to four screen-sized
// off-screen images in the window's pixel format, one per sub-pixel phase
// of "Super Scroll". Creation stops at the first surface that cannot be
// allocated; none at all means the presentation is not used and moves
// behave as "Software".
#include "layout/LumBitmap24.h"
#include "view/Lum_DDraw_Surface.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

class Lum_DDraw {
public:
    static constexpr int kMaxSurfaces = 4;

    // Creates up to `count` surfaces of `size` (the screen's size in device
    // pixels) in `format` and returns how many were made. `limit` caps the
    // count, as a system without video memory would.
    int Create(QSize size, QImage::Format format, int count, int limit = kMaxSurfaces);
    void Destroy();

    bool Running() const { return !surfaces_.empty(); }
    int SurfaceCount() const { return int(surfaces_.size()); }
    QSize Size() const { return size_; }
    QImage::Format Format() const { return format_; }
    Lum_DDraw_Surface& Surface(int k) { return *surfaces_[size_t(k)]; }
    // Takes the surfaces' pixels as `format` where that reads them the
    // same (opaque 32-bit pixels); false when they must be made again.
    bool Reinterpret(QImage::Format format);

    // A 24-bit buffer of at least width x rows pixels that the engine
    // composes rows into before they go to a surface.
    LumBitmap24& Rows(int width, int rows);

private:
    std::vector<std::unique_ptr<Lum_DDraw_Surface>> surfaces_;
    QSize size_;
    QImage::Format format_ = QImage::Format_Invalid;
    LumBitmap24 rows_;
};
