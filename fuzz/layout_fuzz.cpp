// Lays out generated books and moves through them at random: GoTo to any
// position, Anchor moves of any size, new metrics, lines broken again with
// other formatting, alignment and intervals, idle-time prerendering under
// deadlines and frame composition (plain and wave), with the box font so
// that everything runs without a platform. The input bytes choose the
// settings, the book's items and the moves.
#include "layout/LumBitmap24.h"
#include "layout/LumBoxFont.h"
#include "layout/LumMemoryBookText.h"
#include "layout/LumRenderParag.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
    int Range(int lo, int hi) { return lo + int(U16() % unsigned(hi - lo + 1)); }
    uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Sizes stay small so that an input runs in about a millisecond under the
// sanitizers: the pixel work grows with the surface and the type, and the
// line breaking's edge cases (words wider than the surface, a surface one
// pixel wide, runs of spaces longer than a line) need no more than this.
constexpr int kMaxItems = 80;
constexpr int kMaxSpaces = 300;
constexpr int kMaxWord = 400;
constexpr int kMaxPixelHeight = 10;
constexpr int kMaxWidth = 96;
constexpr int kMaxHeight = 64;
constexpr int kMaxMoves = 24;

// Letters, the characters the colouring rules look at, a tab, wide
// characters and a lone surrogate half.
constexpr char16_t kAlphabet[32] = {u'a', u'e', u'i', u'o', u'u', u' ', u'x', u'y', u'z', u'A', u'B', u'\t', u'-', u'.',
    u'\'', u'"', u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', 0x00AB, 0x0416, 0x4E2D, 0xD83D, u'W',
    u'-'};

void BuildBook(Bytes& in, LumMemoryBookText& book)
{
    auto b = LumMemoryBookText::Builder(book);
    const int items = in.Range(0, kMaxItems);
    for (int i = 0; i < items && !in.Empty(); ++i) {
        switch (in.U8() % 10) {
        case 0: b.Paragraph(); break;
        case 1: b.Break(); break;
        case 2: b.Spaces(in.Range(1, kMaxSpaces)); break;
        case 3: {
            // A long word: stored as several runs without spaces between.
            const std::u16string word(size_t(in.Range(1, kMaxWord)), kAlphabet[in.U8() % 32]);
            for (size_t at = 0; at < word.size(); at += 255)
                b.Run(std::u16string_view(word).substr(at, 255));
            break;
        }
        case 4: book.Headings()[uint32_t(in.Range(0, 40))] = in.U8() % 5; break;
        default: {
            std::u16string run(size_t(in.Range(1, 12)), u'a');
            for (auto& c : run)
                c = kAlphabet[in.U8() % 32];
            std::replace(run.begin(), run.end(), u' ', u'_');
            b.Run(run);
        }
        }
    }
    b.Break();
    b.Finish();
    // Sometimes the tables point anywhere inside the text, even into the
    // middle of runs, as only a damaged book would.
    if (in.U8() % 8 == 0) {
        auto& parag = book.MutableParag();
        const uint32_t end = parag.back();
        for (size_t i = 1; i + 1 < parag.size(); ++i)
            parag[i] = LumMemoryBookText::kTextStart + uint32_t(in.U16()) % (end - LumMemoryBookText::kTextStart + 1);
        std::sort(parag.begin(), parag.end());
    }
}

LumFormatting FormattingOf(bool full, bool dehyphenate)
{
    if (!full)
        return LumFormatting::Original;
    return dehyphenate ? LumFormatting::FullHyphen : LumFormatting::Full;
}

LumLayoutInputs Settings(Bytes& in)
{
    LumLayoutInputs s;
    s.supersampling = LumSupersampling(in.Range(1, 4));
    s.font.pixelHeight = in.Range(3, kMaxPixelHeight) * s.supersampling.Factor();
    s.font.italic = in.U8() % 4 == 0;
    s.surface.width = in.Range(1, kMaxWidth);
    s.surface.height = in.Range(1, kMaxHeight);
    s.margin = in.Range(0, 40);
    s.kerning = in.Range(-30, 20);
    s.lineIntervalAdj = in.Range(-108, 92);
    s.paragInterval = in.Range(0, 100);
    s.cachePages = in.Range(0, 2);
    const bool full = in.U8() % 3 != 0;
    s.formatting = FormattingOf(full, in.U8() % 2 == 0);
    s.alignment = static_cast<LumAlignment>(in.Range(0, 2));
    s.autoMode = static_cast<LumAutoMode>(in.Range(0, 2));
    s.directXActive = in.U8() % 2 == 0;
    s.superScroll = in.Range(0, 3);
    s.antiFlicker = in.Range(0, 4);
    s.teleprompter = in.U8() % 4 == 0;
    s.crop = in.U8() % 2 == 0;
    s.proportional = in.U8() % 4 != 0;
    return s;
}

LumRenderLineObject* SomeLine(Bytes& in, const LumRenderParag& v)
{
    const auto& units = v.Cache().Units();
    if (units.empty())
        return nullptr;
    int skip = in.Range(0, 60);
    for (auto& u : units)
        for (auto& l : u.Lines)
            if (skip-- == 0)
                return l.get();
    return units.back().LastLine();
}

void Check(const LumRenderParag& v)
{
    int index = -1;
    for (auto& u : v.Cache().Units()) {
        if (index >= 0 && u.Index != index + 1)
            std::abort();  // the chain must stay contiguous
        index = u.Index;
        if (u.Lines.empty())
            std::abort();
    }
    const int height = v.Inputs().surface.height;
    for (auto& node : v.Cache().ScreenLines())
        if (!node.Line->WhollyOn(height))
            std::abort();
    const int pos = v.Wave().Pos();
    if (v.Inputs().autoMode == LumAutoMode::Wave && height > 0 && (pos < 0 || pos >= height))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    LumBoxFontShape shape;
    shape.widths[u' '] = 6;
    shape.widths[u'W'] = 17;
    shape.widths[u'\u4E2D'] = 20;
    LumBoxFontFactory fonts(shape, 20);
    LumMemoryBookText book;
    LumRenderParag v;
    v.SetFontFactory(&fonts);
    LumLayoutInputs settings = Settings(in);
    BuildBook(in, book);
    v.AttachText(&book);
    v.Configure(settings);
    auto frameOf = [&] {
        return LumBitmap24(std::max(1, settings.surface.width), std::max(1, settings.surface.height));
    };
    LumBitmap24 frame = frameOf();
    const uint32_t end = book.ParagIndex().empty() ? 0 : book.ParagIndex().back();
    for (int op = 0; op < kMaxMoves && !in.Empty(); ++op) {
        const int height = settings.surface.height;
        switch (in.U8() % 10) {
        case 0:
            v.GoTo(uint32_t(in.U16()) % (end + 64), in.Range(-2 * height, 2 * height));
            break;
        case 1:
        case 2:
            if (LumRenderLineObject* l = SomeLine(in, v))
                v.Anchor(l, l->Y + in.Range(-height - 3, height + 3) / (in.U8() % 2 ? 1 : 40));
            break;
        case 3: v.PrerenderStep(1); break;
        case 4: {
            const int first = in.Range(0, height);
            v.DrawRows(frame, in.Range(-3, 3), in.U8() % 2, in.Range(0, 3), 0, first, first + in.Range(0, height));
            break;
        }
        case 5:
            v.DrawWaveRows(frame, 0, 0, 0, height);
            break;
        case 6: {
            LumRenderLineObject* a = SomeLine(in, v);
            LumRenderLineObject* b = SomeLine(in, v);
            if (a && b && a->FirstWord() && b->LastWord()) {
                const LumRenderWordObject* first = a->FirstWord();
                const LumRenderWordObject* last = b->LastWord();
                if (LumUnitCache::WordBefore(last, first))
                    std::swap(first, last);
                v.Select(first, last);
            }
            break;
        }
        case 7:
            // New metrics: the surface and the font change.
            settings.surface.width = in.Range(1, kMaxWidth);
            settings.font.pixelHeight = in.Range(3, kMaxPixelHeight) * settings.supersampling.Factor();
            v.Configure(settings);
            frame = frameOf();
            break;
        case 8:
            // Lines broken again where they stand: how they are broken,
            // spaced and coloured changes.
            settings.formatting = FormattingOf(settings.FullFormat(), in.U8() % 2 == 0);
            settings.alignment = static_cast<LumAlignment>(in.Range(0, 2));
            settings.paragInterval = in.Range(0, 100);
            settings.lineIntervalAdj = in.Range(-108, 92);
            settings.colours.heading = in.U8();
            v.Configure(settings);
            break;
        default:
            (void)v.CanMove(in.U8() % 2);
            (void)v.GetAnchor();
            break;
        }
        Check(v);
    }
    v.DrawRows(frame, 0, true, 0, 0, 0, settings.surface.height);
    return 0;
}
