#pragma once
// Gives lines their rows: the one line at y, every other cached line at
// its neighbour's row plus or minus the pitch, units coming into the cache
// window made and those leaving it dropped. The wave presentation places
// lines again while it works out where the wave goes.
class LumRenderLineObject;

class LumLinePlacer {
public:
    virtual void PlaceFrom(LumRenderLineObject* line, int y) = 0;

protected:
    ~LumLinePlacer() = default;
};
