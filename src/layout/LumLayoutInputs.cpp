#include "layout/LumLayoutInputs.h"

namespace {

// Inputs the metrics are derived from, or that decide which index the
// units come from: a change throws every cached unit away.
bool MetricsDiffer(const LumLayoutInputs& a, const LumLayoutInputs& b)
{
    return a.surface != b.surface || a.screen != b.screen || a.fontPoints != b.fontPoints
        || a.supersampling != b.supersampling || a.font != b.font || a.margin != b.margin
        || a.kerning != b.kerning || a.cachePages != b.cachePages || a.proportional != b.proportional
        || a.FullFormat() != b.FullFormat();
}

// Inputs the formatter or the prerenderer read: the words of every cached
// unit are made again.
bool LinesDiffer(const LumLayoutInputs& a, const LumLayoutInputs& b)
{
    return a.formatting != b.formatting || a.alignment != b.alignment || a.autoMode != b.autoMode
        || a.lineIntervalAdj != b.lineIntervalAdj || a.paragInterval != b.paragInterval
        || a.colours.text != b.colours.text || a.colours.heading != b.colours.heading
        || a.colours.firstLetter != b.colours.firstLetter || a.directXActive != b.directXActive
        || a.superScroll != b.superScroll || a.antiFlicker != b.antiFlicker;
}

}  // namespace

LumLayoutChange LumChangeBetween(const LumLayoutInputs& before, const LumLayoutInputs& after)
{
    if (MetricsDiffer(before, after))
        return LumLayoutChange::Metrics;
    if (LinesDiffer(before, after))
        return LumLayoutChange::Relayout;
    if (before != after)
        return LumLayoutChange::Repaint;
    return LumLayoutChange::None;
}
