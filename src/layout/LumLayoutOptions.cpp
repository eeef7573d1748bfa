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
    LumFontRequest request;
    request.name = DecodeCodePage(SystemAnsiCodePage(), f.fontName);
    // The stored size is in points; the surface font is A times as large.
    request.pixelHeight = PointsToPixels(std::clamp(f.fontSize, 1, 1000) * view.A);
    request.bold = f.bold;
    request.italic = f.italic;
    request.underline = f.underline;
    request.strikeout = f.strikeout;
    request.fixedPitch = !options.Proportional();
    view.FontRequest = request;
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
