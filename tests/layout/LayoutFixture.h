#pragma once
// A layout engine on a box font and a book in memory, with metrics chosen
// so that the worked numbers come out as round figures: every character
// is 10 units wide, a space 20, the line box 24 rows (A = 1).
#include "layout/LumBoxFont.h"
#include "layout/LumMemoryBookText.h"
#include "layout/LumRenderParag.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct LayoutFixture {
    static constexpr uint32_t kText = 0x111111;
    static constexpr uint32_t kHeading = 0x0000A5;
    static constexpr uint32_t kFirst = 0xFFFFFF;
    static constexpr uint32_t kBack = 0xA4BBB8;

    LumMemoryBookText book;
    std::unique_ptr<LumBoxFontFactory> fonts;
    // What the next Layout or Apply hands the engine.
    LumLayoutInputs inputs;
    LumRenderParag view;

    explicit LayoutFixture(int a = 1)
    {
        LumBoxFontShape shape;
        shape.height = 20;
        shape.ascent = 16;
        shape.defaultWidth = 10;
        shape.widths[u' '] = 20;
        fonts = std::make_unique<LumBoxFontFactory>(shape, 20);
        view.SetFontFactory(fonts.get());
        inputs = Inputs(a);
    }

    // The settings the worked numbers are made with, at factor a.
    static LumLayoutInputs Inputs(int a = 1)
    {
        LumLayoutInputs in;
        in.font.name = u"Box";
        in.font.pixelHeight = 20 * a;
        in.supersampling = LumSupersampling(a);
        in.surface = LumSurfaceSize{1010, 600};
        in.margin = 5;
        in.lineIntervalAdj = -8;
        in.paragInterval = 8;
        in.colours.text = kText;
        in.colours.heading = kHeading;
        in.colours.firstLetter = kFirst;
        in.colours.background = kBack;
        in.colours.selection = 0x808080;
        in.cachePages = 1;
        return in;
    }

    LumMemoryBookText::Builder Build() { return LumMemoryBookText::Builder(book); }

    // Attaches the book and lays it out with the current inputs.
    void Layout(uint32_t position = 0, int y = 0)
    {
        view.AttachText(&book);
        view.Configure(inputs);
        view.ApplyMetrics();
        view.GoTo(position, y);
    }

    // Hands the engine the current inputs; returns what it made of them.
    LumLayoutChange Apply() { return view.Configure(inputs); }

    const LumUnitCache& Cache() const { return view.Cache(); }
    int Width() const { return view.Inputs().surface.width; }
    int Height() const { return view.Inputs().surface.height; }

    const LumRenderParagObject& Unit(int index) const
    {
        for (auto& u : view.Cache().Units())
            if (u.Index == index)
                return u;
        throw std::runtime_error("unit not cached");
    }
    // The first and last cached unit; the cache must not be empty.
    const LumRenderParagObject& FirstUnit() const { return view.Cache().Units().front(); }
    const LumRenderParagObject& LastUnit() const { return view.Cache().Units().back(); }

    // The unit's words, a glued rest joined to the word before it.
    static std::vector<std::u16string> Words(const LumRenderParagObject& u)
    {
        std::vector<std::u16string> out;
        for (auto& l : u.Lines)
            for (auto& w : l->Words) {
                if (w.Glued && !out.empty())
                    out.back() += w.Text;
                else
                    out.push_back(w.Text);
            }
        return out;
    }

    static std::u16string Repeat(char16_t c, int n) { return std::u16string(size_t(n), c); }
};
