/*
 * Fills the layout inputs from the live options. Each level and mode is clamped into the range the
 * layout accepts, and the font request is built for the active font kind at the screen's logical
 * dpi times the supersampling factor. Lengths and colours come from the active family. The surface
 * size, the screen scale and the video-surface flag are never written here, so the screen scale
 * must already be set when Copy runs, because FontOf reads it.
 */
#include "layout/LumLayoutOptions.h"

#include "layout/LumCacheSizes.h"
#include "layout/LumLayoutConstants.h"
#include "layout/LumLayoutInputs.h"
#include "platform/SystemCodePage.h"
#include "settings/LumOptions.h"

#include <algorithm>
#include <cstdint>

namespace LumLayoutOptions {

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kSurfaceDpi = 96;
constexpr int kLargestFontPoints = 1000;
constexpr int kLargestFontPixels = 100000;
// "Interval between lines" is stored with 8 meaning no extra room.
constexpr int kLineIntervalZero = 8;

int FontPointsOf(const LumOptions& options)
{
    // The stored size is clamped to 1..1000 points, so a zero or corrupt size still gives a
    // drawable font and keeps the product with the factor small.
    return std::clamp(options.Active().fontSize, 1, kLargestFontPoints);
}

LumFontRequest FontOf(const LumOptions& options, int factor, const LumScreenScale& screen)
{
    const FamilyOptions& f = options.Active();
    LumFontRequest request;
    request.name = DecodeCodePage(SystemAnsiCodePage(), f.fontName);
    // The stored size is in points; the surface font is `factor` times as
    // large, measured at the screen's logical dpi (the model draws it at
    // the device ratio).
    request.pixelHeight = screen.LogicalFontPixels(FontPointsOf(options) * factor);
    request.bold = f.bold;
    request.italic = f.italic;
    request.underline = f.underline;
    request.strikeout = f.strikeout;
    request.fixedPitch = !options.Proportional();
    return request;
}

}  // namespace

int PointsToPixels(int points)
{
    // Widened to 64 bits so points times 96 cannot overflow. Example: 10 points gives 960, plus 36
    // is 996, and 996 over 72 is 13 pixels. -10 rounds its magnitude to -13, and the clamp then
    // lifts every result below 1 to 1.
    const int64_t scaled = int64_t(points) * kSurfaceDpi;
    const int64_t half = kPointsPerInch / 2;
    const int64_t px = scaled >= 0 ? (scaled + half) / kPointsPerInch : -((-scaled + half) / kPointsPerInch);
    return int(std::clamp<int64_t>(px, 1, kLargestFontPixels));
}

void Copy(const LumOptions& options, LumLayoutInputs& inputs)
{
    using LumLayoutConstants::kMaxAntiFlicker;
    using LumLayoutConstants::kMaxSuperScroll;
    // The stored antialiasing level counts from zero and the factor from one, so level 0 gives
    // factor 1.
    inputs.supersampling = LumSupersampling(int(options.EffectiveAntialiasing()) + 1);
    inputs.superScroll = std::clamp(options.EffectiveSuperScroll(), 0, kMaxSuperScroll);
    inputs.antiFlicker = std::clamp(options.EffectiveAntiFlicker(), 0, kMaxAntiFlicker);
    // Each mode is clamped before the cast, so an out-of-range stored value becomes the nearest
    // declared enumerator.
    inputs.formatting = static_cast<LumFormatting>(std::clamp(int(options.Formatting()), 0, 2));
    inputs.proportional = options.Proportional();
    inputs.crop = options.EffectiveCrop();
    inputs.autoMode = static_cast<LumAutoMode>(std::clamp(int(options.EffectiveAutomatical()), 0, 2));
    inputs.cachePages = LumCacheSizes::PagesForIndex(options.EffectiveCacheIndex(), options.PriorityQuality());
    inputs.alignment = static_cast<LumAlignment>(std::clamp(int(options.Align()), 0, 2));
    inputs.teleprompter = options.Teleprompter();
    inputs.autoScrollRunning = options.AutoScrollRunning();
    // FontOf reads the supersampling factor set above and the screen scale already held in inputs,
    // so this line must stay after the supersampling line.
    inputs.font = FontOf(options, inputs.supersampling.Factor(), inputs.screen);
    inputs.fontPoints = FontPointsOf(options);

    const FamilyOptions& f = options.Active();
    // The paragraph interval always comes from the proportional family, whichever family is
    // active. The other lengths come from the active one.
    inputs.paragInterval = options.Family(FontFamily::Proportional).paragraphInterval;
    inputs.margin = f.margins;
    // Example: a stored 8 gives 0 extra rows, and a stored 5 gives -3.
    inputs.lineIntervalAdj = f.lineInterval - kLineIntervalZero;
    inputs.kerning = f.kerning;
    inputs.colours.background = f.background;
    inputs.colours.text = f.fontColour;
    inputs.colours.heading = f.headingColour;
    inputs.colours.firstLetter = f.firstLetterColour;
    inputs.colours.selection = options.SelectionColour(options.ActiveFamily());
}

}  // namespace LumLayoutOptions
