#pragma once
// A reading view on a hand-driven clock, an event pump that moves that
// clock instead of waiting, a box font and a book in memory. The metrics
// match the layout tests: every character is 10 units wide, a space 20,
// the line box 24 rows. Time only passes when the test or the pump moves
// it, so timing results are exact.
#include "layout/LumBoxFont.h"
#include "layout/LumMemoryBookText.h"
#include "layout/LumRenderParag.h"
#include "adapters/LumClock.h"
#include "settings/LumOptions.h"
#include "settings/LumShortcutTable.h"
#include "view/LumEventPump.h"
#include "view/LumReadingView.h"
#include "view/TLumScroll.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class FakeClock final : public LumClock {
public:
    static constexpr int64_t kFrequency = 3579545;

    int64_t Now() const override { return now_; }
    int64_t Frequency() const override { return kFrequency; }
    void Set(int64_t t) { now_ = std::max<int64_t>(now_, t); }
    void Advance(int64_t counts) { now_ += counts; }
    void AdvanceSeconds(double s) { now_ += int64_t(s * double(kFrequency)); }

private:
    std::atomic<int64_t> now_{1000000};
};

// Waiting moves the clock to the deadline at once; a wait without one
// (the idle loop's block) is counted and returns.
class FakePump final : public LumEventPump {
public:
    explicit FakePump(FakeClock& clock) : clock_(clock) {}
    void ProcessPending() override { ++pending; }
    void WaitForEvents(int64_t deadline) override
    {
        if (deadline == 0)
            ++idleWaits;
        else
            clock_.Set(deadline);
        if (OnWait)
            OnWait();
    }
    void SleepUntil(int64_t deadline) override { clock_.Set(deadline); }

    int pending = 0;
    int idleWaits = 0;
    std::function<void()> OnWait;

private:
    FakeClock& clock_;
};

struct ReadingViewFixture {
    static constexpr int kWidth = 1010;
    static constexpr int kHeight = 600;

    LumOptions options;
    LumShortcutTable shortcuts;
    TLumScroll surface;
    FakeClock clock;
    FakePump pump{clock};
    LumMemoryBookText book;
    std::unique_ptr<LumBoxFontFactory> fonts;
    std::unique_ptr<LumReadingView> reading;

    explicit ReadingViewFixture(int width = kWidth, int height = kHeight)
    {
        surface.resize(width, height);
        reading = std::make_unique<LumReadingView>(options, shortcuts, surface, &clock, &pump);
        reading->MutableTiming().minSleep = 1;
        LumBoxFontShape shape;
        shape.height = 20;
        shape.ascent = 16;
        shape.defaultWidth = 10;
        shape.widths[u' '] = 20;
        fonts = std::make_unique<LumBoxFontFactory>(shape, 20);
        View().SetFontFactory(fonts.get());
        LumLayoutInputs in = View().Inputs();
        in.font.name = u"Box";
        in.font.pixelHeight = 20;
        in.supersampling = LumSupersampling(1);
        in.surface = LumSurfaceSize{width, height};
        in.margin = 5;
        in.lineIntervalAdj = -8;
        in.paragInterval = 8;
        in.colours.text = 0x111111;
        in.colours.heading = 0x0000A5;
        in.colours.firstLetter = 0xFFFFFF;
        in.colours.background = 0xA4BBB8;
        in.colours.selection = 0x808080;
        in.cachePages = 1;
        View().Configure(in);
    }

    // Changes some of the layout's inputs as the window would hand them.
    void Reconfigure(const std::function<void(LumLayoutInputs&)>& change)
    {
        LumLayoutInputs in = View().Inputs();
        change(in);
        View().Configure(in);
    }

    ~ReadingViewFixture() { reading.reset(); }

    LumRenderParag& View() { return reading->View(); }

    // `count` paragraphs, each of the given source line.
    void Fill(int count, const std::u16string& line)
    {
        auto b = LumMemoryBookText::Builder(book);
        for (int i = 0; i < count; ++i)
            b.Paragraph().Line(line);
        b.Finish();
    }

    // Paragraphs of three lines each (five words of 30 letters).
    void FillLong(int count = 200)
    {
        const std::u16string w(30, u'w');
        Fill(count, w + u" " + w + u" " + w + u" " + w + u" " + w);
    }

    void Layout(uint32_t position = LumMemoryBookText::kTextStart, int y = 0)
    {
        View().AttachText(&book);
        View().ApplyMetrics();
        View().GoTo(position, y);
    }

    // The cached line that starts at `textStart`, or null.
    LumRenderLineObject* LineAt(uint32_t textStart)
    {
        for (auto& u : View().Cache().Units())
            for (auto& l : u.Lines)
                if (l->TextStart == textStart)
                    return l.get();
        return nullptr;
    }
};
