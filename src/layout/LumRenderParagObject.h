#pragma once
// One cached unit of the layout: a paragraph (Full formatting) or a source
// line (Original formatting), broken into lines.
#include "layout/LumRenderLineObject.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class LumRenderParagObject {
public:
    std::list<LumRenderParagObject>::iterator Self;  // its place in the cache's chain
    int Index = 0;
    uint32_t Start = 0;
    uint32_t End = 0;
    std::vector<std::unique_ptr<LumRenderLineObject>> Lines;
    int LineCount = 0;
    int RenderedLines = 0;
    bool IsFirst = false;
    bool IsLast = false;
    bool StartsParagraph = true;

    LumRenderLineObject* FirstLine() const { return Lines.empty() ? nullptr : Lines.front().get(); }
    LumRenderLineObject* LastLine() const { return Lines.empty() ? nullptr : Lines.back().get(); }
    LumRenderLineObject* LineAfter(const LumRenderLineObject* l) const
    {
        const size_t next = size_t(l->Index) + 1;
        return next < Lines.size() ? Lines[next].get() : nullptr;
    }
    LumRenderLineObject* LineBefore(const LumRenderLineObject* l) const
    {
        return l->Index > 0 ? Lines[size_t(l->Index) - 1].get() : nullptr;
    }
    // Appends a fresh line owned by this unit.
    LumRenderLineObject* AddLine();
};
