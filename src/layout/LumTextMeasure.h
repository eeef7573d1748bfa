#pragma once
// The reading font and the widths the layout measures with it. Every
// character advances its own width plus the kerning, and at least one
// measuring unit; with the fixed-width family every character advances the
// face's widest advance. Widths are asked of the font once per character
// and kept.
//
// On a screen whose pixel ratio is not 1 there are two faces of the same
// font: the measuring face at the logical size, whose widths break the
// lines (so the lines are the same on every screen), and the drawing face
// at the device size, whose glyphs are drawn at the measured positions
// scaled to device pixels. At ratio 1 they are one face.
#include "layout/LumFont.h"
#include "layout/LumScreenScale.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class LumTextMeasure {
public:
    LumTextMeasure();

    // Makes the font of `request` through `fonts` (a box font of the
    // requested height when there is no platform font) and forgets the
    // widths of the font before. The drawing face is `request` at
    // `drawingHeight` pixels; `scale` turns measured positions into device
    // ones.
    void Select(LumFontFactory* fonts, const LumFontRequest& request, int kerning, bool proportional);
    void Select(LumFontFactory* fonts, const LumFontRequest& request, int drawingHeight, const LumScreenScale& scale,
        int kerning, bool proportional);

    [[nodiscard]] LumFontFactory* Factory() const { return fonts_; }
    // The measuring face's request.
    [[nodiscard]] const LumFontRequest& Request() const { return request_; }
    [[nodiscard]] const LumScreenScale& Scale() const { return scale_; }
    // The drawing face. Drawing changes nothing the layout measures, so it
    // can be drawn with through a measuring object held read-only.
    [[nodiscard]] LumFont* Font() const { return drawing_ ? drawing_.get() : font_.get(); }
    // The drawing face's metrics: heights are device pixels.
    [[nodiscard]] const LumFontMetrics& FontMetrics() const { return drawingMetrics_; }
    // The measuring face's metrics: heights are logical pixels.
    [[nodiscard]] const LumFontMetrics& MeasuringMetrics() const { return metrics_; }
    [[nodiscard]] int FixedCharWidth() const { return metrics_.maxCharWidth; }
    // The device offset (layout units) of a measured offset inside a word.
    [[nodiscard]] int64_t ToDevice(int64_t measured) const { return scale_.ToDevice64(measured); }
    [[nodiscard]] int Kerning() const { return kerning_; }
    // The face is slanted, by request or by nature.
    [[nodiscard]] bool Italic() const { return request_.italic || font_->Italic(); }

    [[nodiscard]] int CharAdvance(char16_t c) const;
    // The sum of the advances; never overflows for the longest joined runs.
    [[nodiscard]] int64_t MeasureWide(std::u16string_view s) const;
    // The same, capped at INT_MAX.
    [[nodiscard]] int MeasureText(std::u16string_view s) const;

private:
    LumFontFactory* fonts_ = nullptr;
    LumFontRequest request_;
    std::unique_ptr<LumFont> font_;     // the measuring face
    std::unique_ptr<LumFont> drawing_;  // the drawing face, when it differs
    LumFontMetrics metrics_;
    LumFontMetrics drawingMetrics_;
    LumScreenScale scale_;
    int kerning_ = 0;
    bool proportional_ = true;
    mutable std::vector<int32_t> widths_;  // advances by code unit, -1 while unknown
};
