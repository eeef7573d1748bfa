/*
 * Implements LumFont with white boxes sized from a LumBoxFontShape. The factory scales the base
 * shape to each requested pixel height. Metrics report the widest advance found at construction.
 */
#include "layout/LumBoxFont.h"

#include "layout/LumBitmap24.h"

#include <algorithm>
#include <cstring>

LumBoxFont::LumBoxFont(LumBoxFontShape shape) : shape_(std::move(shape))
{
    // The widest advance among the default and all listed widths is computed once, for Metrics.
    maxWidth_ = shape_.defaultWidth;
    for (const auto& [c, w] : shape_.widths)
        maxWidth_ = std::max(maxWidth_, w);
}

LumFontMetrics LumBoxFont::Metrics() const
{
    return LumFontMetrics{shape_.height, shape_.ascent, maxWidth_};
}

int LumBoxFont::CharWidth(char16_t c)
{
    const auto it = shape_.widths.find(c);
    return it != shape_.widths.end() ? it->second : shape_.defaultWidth;
}

LumInkRect LumBoxFont::DrawChar(char16_t c, int x, int y, LumBitmap24& target)
{
    // Spaces and control characters leave no ink, as a real face would.
    if (c <= u' ')
        return {};
    const int w = CharWidth(c);
    const int x0 = std::max(0, x);
    // The box is one pixel narrower than the advance, but at least one: an advance of 10 inks 9
    // columns. It is clipped to the target.
    const int x1 = std::min(target.width, x + std::max(1, w - 1));
    // Inset rows are left free at the top and bottom of the cell: height 20 and inset 2 ink rows y
    // + 2 to y + 17.
    const int y0 = std::max(0, y + shape_.inset);
    const int y1 = std::min(target.height, y + shape_.height - shape_.inset);
    if (x0 >= x1 || y0 >= y1)
        return {};
    for (int row = y0; row < y1; ++row)
        std::memset(target.Row(row) + 3 * x0, 0xFF, size_t(x1 - x0) * 3);
    return LumInkRect{x0, y0, x1, y1};
}

LumBoxFontFactory::LumBoxFontFactory(LumBoxFontShape base, int basePixelHeight)
    : base_(std::move(base)), basePixelHeight_(std::max(1, basePixelHeight))
{
}

std::unique_ptr<LumFont> LumBoxFontFactory::Create(const LumFontRequest& request)
{
    LumBoxFontShape s = base_;
    const int num = std::max(1, request.pixelHeight);
    // Each value is scaled by the requested height over the base height, truncated: a base of 20
    // asked for at 30 turns width 10 into 15 and width 7 into 10.
    auto scale = [&](int v) { return int(int64_t(v) * num / basePixelHeight_); };
    // The height never drops below 1, but the other values may scale down to 0.
    s.height = std::max(1, scale(s.height));
    s.ascent = scale(s.ascent);
    s.defaultWidth = scale(s.defaultWidth);
    s.inset = scale(s.inset);
    for (auto& [c, w] : s.widths)
        w = scale(w);
    // Italic is set when either the base shape or the request asks for it.
    s.italic = s.italic || request.italic;
    return std::make_unique<LumBoxFont>(std::move(s));
}
