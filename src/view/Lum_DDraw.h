#pragma once
// The "Direct X" presentation's surfaces: up to four screen-sized 24-bit
// off-screen images, one per sub-pixel phase of "Super Scroll". Creation
// stops at the first surface that cannot be allocated; none at all means
// the presentation is not used and moves behave as "Software".
#include "view/Lum_DDraw_Surface.h"

#include <QSize>

#include <memory>
#include <vector>

class Lum_DDraw {
public:
    static constexpr int kMaxSurfaces = 4;

    // Creates up to `count` surfaces of `size` (the screen's size in device
    // pixels) and returns how many were made. `limit` caps the count, as a
    // system without video memory would.
    int Create(QSize size, int count, int limit = kMaxSurfaces);
    void Destroy();

    bool Running() const { return !surfaces_.empty(); }
    int SurfaceCount() const { return int(surfaces_.size()); }
    QSize Size() const { return size_; }
    Lum_DDraw_Surface& Surface(int k) { return *surfaces_[size_t(k)]; }

private:
    std::vector<std::unique_ptr<Lum_DDraw_Surface>> surfaces_;
    QSize size_;
};
