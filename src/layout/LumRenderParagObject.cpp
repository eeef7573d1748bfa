/*
 * Appends lines to a unit, giving each one its owner, its position and the updated count.
 */
#include "layout/LumRenderParagObject.h"

LumRenderLineObject* LumRenderParagObject::AddLine()
{
    auto line = std::make_unique<LumRenderLineObject>();
    line->Parag = this;
    line->Index = int(Lines.size());
    Lines.push_back(std::move(line));
    LineCount = int(Lines.size());
    return Lines.back().get();
}
