/*
 * Builds the measuring face, plus a separate drawing face when the drawing height differs, and
 * measures text through a per-code-unit width cache. Select stores the request, scale, kerning and
 * family choice before it makes the fonts, so the metrics and cached widths always belong to the
 * current face.
 */
#include "layout/LumTextMeasure.h"

#include "layout/LumBoxFont.h"

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kCodeUnits = 0x10000;

}  // namespace

LumTextMeasure::LumTextMeasure()
{
    // With no factory this makes a box font, so a font and its metrics exist before any caller
    // selects one.
    Select(nullptr, request_, 0, true);
}

namespace {

std::unique_ptr<LumFont> MakeFont(LumFontFactory* fonts, const LumFontRequest& request)
{
    std::unique_ptr<LumFont> font;
    if (fonts != nullptr)
        font = fonts->Create(request);
    if (!font) {
        // Without a platform font the engine still lays out with boxes, so
        // nothing downstream ever meets a missing font.
        LumBoxFontShape shape;
        shape.height = std::max(1, request.pixelHeight);
        // A 20-pixel request gives a box of height 20, ascent 16 and default width 10.
        shape.ascent = shape.height * 4 / 5;
        shape.defaultWidth = std::max(1, request.pixelHeight / 2);
        font = std::make_unique<LumBoxFont>(shape);
    }
    return font;
}

}  // namespace

void LumTextMeasure::Select(LumFontFactory* fonts, const LumFontRequest& request, int kerning, bool proportional)
{
    Select(fonts, request, request.pixelHeight, LumScreenScale(), kerning, proportional);
}

void LumTextMeasure::Select(LumFontFactory* fonts, const LumFontRequest& request, int drawingHeight,
    const LumScreenScale& scale, int kerning, bool proportional)
{
    fonts_ = fonts;
    request_ = request;
    scale_ = scale;
    kerning_ = kerning;
    proportional_ = proportional;
    font_ = MakeFont(fonts_, request_);
    drawing_.reset();
    metrics_ = font_->Metrics();
    drawingMetrics_ = metrics_;
    if (drawingHeight != request_.pixelHeight) {
        LumFontRequest drawing = request_;
        drawing.pixelHeight = drawingHeight;
        drawing_ = MakeFont(fonts_, drawing);
        drawingMetrics_ = drawing_->Metrics();
    }
    // One slot per UTF-16 code unit, all unknown, so widths of the previous face are never reused.
    widths_.assign(kCodeUnits, -1);
}

int LumTextMeasure::CharAdvance(char16_t c) const
{
    if (!proportional_)
        return std::max(1, metrics_.maxCharWidth + kerning_);
    // Each width is asked of the font once; a negative width is kept as 0, and kerning can lower
    // an advance only down to 1.
    int32_t& w = widths_[c];
    if (w < 0)
        w = std::max(0, font_->CharWidth(c));
    return std::max(1, w + kerning_);
}

int64_t LumTextMeasure::MeasureWide(std::u16string_view s) const
{
    if (!proportional_)
        return int64_t(s.size()) * std::max(1, metrics_.maxCharWidth + kerning_);
    int64_t sum = 0;
    for (char16_t c : s)
        sum += CharAdvance(c);
    return sum;
}

int LumTextMeasure::MeasureText(std::u16string_view s) const
{
    return int(std::min<int64_t>(MeasureWide(s), INT_MAX));
}
