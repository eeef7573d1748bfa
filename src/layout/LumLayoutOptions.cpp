#include "layout/LumLayoutOptions.h"

#include "layout/LumCacheSizes.h"
#include "layout/LumRenderParag.h"
#include "platform/SystemCodePage.h"
#include "settings/LumOptions.h"

#include <algorithm>
#include <cstdint>

namespace LumLayoutOptions {

int PointsToPixels(int points)
{
    const int64_t scaled = int64_t(points) * 96;
    const int64_t px = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
    return int(std::clamp<int64_t>(px, 1, 100000));
}

void Copy(const LumOptions& options, LumRenderParag& view)
{
    view.A = std::clamp(int(options.EffectiveAntialiasing()) + 1, 1, 4);
    view.SuperScroll = std::clamp(options.EffectiveSuperScroll(), 0, 3);
    view.AntiFlicker = std::clamp(options.EffectiveAntiFlicker(), 0, 4);
    view.FullFormat = options.Formatting() != TextFormatting::Original;
    view.Dehyphenate = options.Formatting() == TextFormatting::FullHyphen;
    view.Proportional = options.Proportional();
    view.Crop = options.EffectiveCrop();
    view.Quality = options.PriorityQuality();
    view.AutoMode = static_cast<LumAutoMode>(std::clamp(int(options.EffectiveAutomatical()), 0, 2));
    view.CachePages = LumCacheSizes::PagesForIndex(options.EffectiveCacheIndex(), options.PriorityQuality());
    view.Alignment = static_cast<LumAlignment>(std::clamp(int(options.Align()), 0, 2));
    view.Teleprompter = options.Teleprompter();
    view.AutoScrollRunning = options.AutoScrollRunning();

    const FamilyOptions& f = options.Active();
    LumFontSpec spec;
    spec.name = DecodeCodePage(SystemAnsiCodePage(), f.fontName);
    // The stored size is in points; the surface font is A times as large.
    spec.pixelHeight = PointsToPixels(std::clamp(f.fontSize, 1, 1000) * view.A);
    spec.bold = f.bold;
    spec.italic = f.italic;
    spec.underline = f.underline;
    spec.strikeout = f.strikeout;
    spec.fixedPitch = !options.Proportional();
    view.FontSpec = spec;
    view.ParagInterval = options.Family(FontFamily::Proportional).paragraphInterval;
    view.Margin = f.margins;
    view.LineIntervalAdj = f.lineInterval - 8;
    view.Kerning = f.kerning;
    view.BackgroundColour = f.background;
    view.FontColour = f.fontColour;
    view.HeadingColour = f.headingColour;
    view.FirstLetterColour = f.firstLetterColour;
    view.SelectionColour = options.SelectionColour(options.ActiveFamily());
}

}  // namespace LumLayoutOptions
