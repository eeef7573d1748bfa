#pragma once
// What the parts of the layout engine (formatter, prerenderer, wave and
// frame composer) read of the configuration: the inputs as the reading
// surface handed them over, the metrics derived from them and the font the
// text is measured and drawn with. The model owns it and changes it only
// while it configures or measures; the parts get it read-only.
#include "layout/LumLayoutInputs.h"
#include "layout/LumLayoutMetrics.h"
#include "layout/LumTextMeasure.h"

struct LumLayoutSetup {
    LumLayoutInputs inputs;
    LumLayoutMetrics metrics;
    LumTextMeasure measure;

    [[nodiscard]] int Factor() const { return inputs.supersampling.Factor(); }
    [[nodiscard]] int Width() const { return inputs.surface.width; }
    [[nodiscard]] int Height() const { return inputs.surface.height; }
};
