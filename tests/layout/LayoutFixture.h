#pragma once
// A layout engine on a box font and a book in memory, with metrics chosen
// so that the worked numbers come out as round figures: every character
// is 10 units wide, a space 20, the line box 24 rows (A = 1).
#include "layout/LumBoxFont.h"
#include "layout/LumMemoryBookText.h"
#include "layout/LumRenderParag.h"

#include <memory>
#include <string>
#include <vector>

struct LayoutFixture {
    static constexpr uint32_t kText = 0x111111;
    static constexpr uint32_t kHeading = 0x0000A5;
    static constexpr uint32_t kFirst = 0xFFFFFF;
    static constexpr uint32_t kBack = 0xA4BBB8;

    LumMemoryBookText book;
    std::unique_ptr<LumBoxFontFactory> fonts;
    LumRenderParag view;

    explicit LayoutFixture(int a = 1)
    {
        LumBoxFontShape shape;
        shape.height = 20;
        shape.ascent = 16;
        shape.defaultWidth = 10;
        shape.widths[u' '] = 20;
        fonts = std::make_unique<LumBoxFontFactory>(shape, 20);
        view.Fonts = fonts.get();
        view.FontRequest.name = u"Box";
        view.FontRequest.pixelHeight = 20 * a;
        view.A = a;
        view.Width = 1010;
        view.Height = 600;
        view.Margin = 5;
        view.LineIntervalAdj = -8;
        view.ParagInterval = 8;
        view.FontColour = kText;
        view.HeadingColour = kHeading;
        view.FirstLetterColour = kFirst;
        view.BackgroundColour = kBack;
        view.SelectionColour = 0x808080;
        view.CachePages = 1;
    }

    LumMemoryBookText::Builder Build() { return LumMemoryBookText::Builder(book); }

    // Attaches the book and lays it out with the current settings.
    void Layout(uint32_t position = 0, int y = 0)
    {
        view.AttachText(&book);
        view.ApplyMetrics();
        view.GoTo(position, y);
    }

    LumRenderParagObject& Unit(int index)
    {
        for (auto& u : view.Units)
            if (u.Index == index)
                return u;
        throw std::runtime_error("unit not cached");
    }

    // The unit's words, a glued rest joined to the word before it.
    static std::vector<std::u16string> Words(LumRenderParagObject& u)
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
