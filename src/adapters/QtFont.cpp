/*
 * Measures and draws single UTF-16 characters of one Qt font onto a 24-bit bitmap. Advances come
 * from QFontMetrics and are cached per character. Each character is rendered once by QPainter into
 * a padded transparent image, cropped to its inked pixels and kept as an alpha mask with per-row
 * ink spans. DrawChar blends that mask in white onto the target, clipped to the target's bounds,
 * and returns the rectangle it touched.
 */
#include "adapters/QtFont.h"

#include "layout/LumBitmap24.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

QtFont::QtFont(const QFont& font) : font_(font), fm_(font)
{
    // Height is ascent plus descent; the font's leading is left out.
    metrics_.ascent = fm_.ascent();
    metrics_.height = fm_.ascent() + fm_.descent();
    metrics_.maxCharWidth = fm_.maxWidth();
}

int QtFont::CharWidth(char16_t c)
{
    auto it = widths_.find(c);
    if (it != widths_.end())
        return it->second;
    // A negative advance is clamped to zero, so summed widths never go backwards.
    const int w = std::max(0, fm_.horizontalAdvance(QChar(c)));
    widths_.emplace(c, w);
    return w;
}

const QtFont::Glyph& QtFont::GlyphFor(char16_t c)
{
    auto it = glyphs_.find(c);
    if (it != glyphs_.end())
        return it->second;
    Glyph g;
    // Slanted and overhanging letters may leave their cell on both sides;
    // a margin of one cell height catches every face we meet.
    const int pad = std::max(4, metrics_.height);
    const int w = CharWidth(c) + 2 * pad;
    const int h = metrics_.height + 2 * pad;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter painter(&img);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        // The baseline sits pad plus ascent down, so the cell's top-left corner is at (pad, pad)
        // and the crop offsets below come out relative to that corner.
        painter.drawText(QPointF(pad, pad + metrics_.ascent), QString(QChar(c)));
    }
    // The box starts empty (x1 < x0). A character that paints nothing, such as a space, keeps it
    // empty and leaves the glyph zero-sized.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 >= x0) {
        // Example: with pad 16 and ink found from column 15, left is -1, one pixel left of the
        // cell.
        g.left = x0 - pad;
        g.top = y0 - pad;
        g.width = x1 - x0 + 1;
        g.height = y1 - y0 + 1;
        g.alpha.resize(size_t(g.width) * size_t(g.height));
        g.spans.assign(size_t(g.height), {0, 0});
        for (int y = 0; y < g.height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y0 + y));
            // A row without ink keeps first = width and last = 0, an empty span that DrawChar's
            // column loop never enters.
            int first = g.width;
            int last = 0;
            for (int x = 0; x < g.width; ++x) {
                const uint8_t a = uint8_t(qAlpha(line[x0 + x]));
                g.alpha[size_t(y) * size_t(g.width) + size_t(x)] = a;
                if (a != 0) {
                    first = std::min(first, x);
                    last = x + 1;
                }
            }
            g.spans[size_t(y)] = {first, last};
        }
    }
    return glyphs_.emplace(c, std::move(g)).first->second;
}

LumInkRect QtFont::DrawChar(char16_t c, int x, int y, LumBitmap24& target)
{
    const Glyph& g = GlyphFor(c);
    if (g.width == 0)
        return {};
    const int gx = x + g.left;
    const int gy = y + g.top;
    // The glyph is clipped to the target. Example: a glyph at gx = -3 skips its first three
    // columns.
    const int cx0 = std::max(0, -gx);
    const int cx1 = std::min(g.width, target.width - gx);
    const int cy0 = std::max(0, -gy);
    const int cy1 = std::min(g.height, target.height - gy);
    for (int r = cy0; r < cy1; ++r) {
        const uint8_t* a = g.alpha.data() + size_t(r) * size_t(g.width);
        const int from = std::max(cx0, g.spans[size_t(r)].first);
        const int to = std::min(cx1, g.spans[size_t(r)].second);
        uint8_t* p = target.Row(gy + r) + 3 * (gx + from);
        for (int col = from; col < to; ++col, p += 3) {
            const unsigned alpha = a[col];
            if (alpha == 0)
                continue;
            // White laid over what is there, as a painter would blend it.
            // The scratch bitmap only ever holds grays, mostly black, so
            // one channel is worked out and copied when they agree.
            if (p[0] == p[1] && p[1] == p[2]) {
                const unsigned v = p[0];
                // On black, the blend reduces to the alpha itself, so the division is skipped.
                const uint8_t out = v == 0 ? uint8_t(alpha) : uint8_t(v + ((255u - v) * alpha + 127u) / 255u);
                p[0] = p[1] = p[2] = out;
                continue;
            }
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(p[k] + ((255u - p[k]) * alpha + 127u) / 255u);
        }
    }
    // A glyph clipped away entirely returns an empty rectangle. Otherwise the clipped glyph box is
    // returned, with right and bottom exclusive.
    if (cx0 >= cx1 || cy0 >= cy1)
        return {};
    return LumInkRect{gx + cx0, gy + cy0, gx + cx1, gy + cy1};
}
