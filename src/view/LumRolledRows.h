#pragma once
// A band of an image's rows kept rotated instead of moved: band row y
// (image rows top..top + height - 1) is stored at image row
// top + (y - top + shift) mod height. Scrolling the band then only changes
// `shift`, where moving the rows would copy the whole band; whoever reads
// the image maps the rows back.
#include <algorithm>

struct LumRolledRows {
    int top = 0;
    int height = 0;
    int shift = 0;

    bool Rolled() const { return shift != 0 && height > 0; }
    // The image row that holds row y.
    int ImageRow(int y) const
    {
        if (!Rolled() || y < top || y >= top + height)
            return y;
        return top + ((y - top + shift) % height + height) % height;
    }
    // How many of rows y..end - 1 follow each other in the image from
    // ImageRow(y) on (at least 1 when y < end).
    int RunFrom(int y, int end) const
    {
        if (!Rolled() || y >= top + height)
            return end - y;
        if (y < top)
            return std::min(end, top) - y;
        return std::min({end - y, top + height - y, top + height - ImageRow(y)});
    }
};
