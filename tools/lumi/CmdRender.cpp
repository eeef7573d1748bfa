// lumi render BOOK -o page.png [options]: lays a book out as the reading
// surface would and writes one composed frame as PNG. It runs without a
// display: Qt's offscreen platform supplies the fonts.
#include "LumiBookMessages.h"
#include "LumiCommand.h"

#include "books/LumBookRecords.h"
#include "layout/LumBitmap24.h"
#include "layout/LumLayoutOptions.h"
#include "layout/LumRenderParag.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"
#include "adapters/QtFontBackend.h"
#include "settings/LumOptions.h"

#include <QGuiApplication>
#include <QImage>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

struct RenderArgs {
    std::string book;
    std::string output;
    int width = 1280;
    int height = 800;
    std::optional<int> aa;
    std::optional<TextFormatting> formatting;
    std::optional<Alignment> align;
    bool fixed = false;
    std::optional<std::string> font;
    std::optional<int> fontSize;
    std::optional<uint32_t> position;
    int y = 0;
    std::optional<int> wavePos;
    bool teleprompter = false;
};

bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Returns an error text, empty on success.
std::string Parse(const std::vector<std::string>& args, RenderArgs& r)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        int64_t n = 0;
        if (a == "--fixed") {
            r.fixed = true;
        } else if (a == "--teleprompter") {
            r.teleprompter = true;
        } else if (a.rfind("--", 0) == 0 || a == "-o") {
            const std::string* v = value();
            if (v == nullptr)
                return a + " needs a value";
            if (a == "-o") {
                r.output = *v;
            } else if (a == "--size") {
                const size_t x = v->find('x');
                int64_t w = 0, h = 0;
                if (x == std::string::npos || !ParseInt(v->substr(0, x), 16, 8192, w)
                    || !ParseInt(v->substr(x + 1), 16, 8192, h))
                    return "--size wants WIDTHxHEIGHT (16..8192 each)";
                r.width = int(w);
                r.height = int(h);
            } else if (a == "--aa") {
                if (!ParseInt(*v, 1, 4, n))
                    return "--aa wants 1, 2, 3 or 4";
                r.aa = int(n);
            } else if (a == "--formatting") {
                if (*v == "full") r.formatting = TextFormatting::Full;
                else if (*v == "hyphen") r.formatting = TextFormatting::FullHyphen;
                else if (*v == "original") r.formatting = TextFormatting::Original;
                else return "--formatting wants full, hyphen or original";
            } else if (a == "--align") {
                if (*v == "full") r.align = Alignment::Full;
                else if (*v == "left") r.align = Alignment::Left;
                else if (*v == "center") r.align = Alignment::Center;
                else return "--align wants full, left or center";
            } else if (a == "--font") {
                r.font = *v;
            } else if (a == "--font-size") {
                if (!ParseInt(*v, 1, 400, n))
                    return "--font-size wants 1..400 points";
                r.fontSize = int(n);
            } else if (a == "--position") {
                if (!ParseInt(*v, 0, UINT32_MAX, n))
                    return "--position wants a byte offset";
                r.position = uint32_t(n);
            } else if (a == "--y") {
                if (!ParseInt(*v, -100000, 100000, n))
                    return "--y wants a row";
                r.y = int(n);
            } else if (a == "--wave-pos") {
                if (!ParseInt(*v, 0, 100000, n))
                    return "--wave-pos wants a row";
                r.wavePos = int(n);
            } else {
                return "unknown option " + a;
            }
        } else if (r.book.empty()) {
            r.book = a;
        } else {
            return "more than one book given";
        }
    }
    if (r.book.empty() || r.output.empty())
        return "usage: lumi render BOOK -o page.png [options]";
    return {};
}

// Applies the command line over the factory options and the book's own
// records.
void ApplyArgs(const RenderArgs& r, LumOptions& o)
{
    o.BeginUpdate();
    if (r.aa)
        o.SetAntialiasing(static_cast<Antialiasing>(*r.aa - 1));
    if (r.formatting)
        o.SetTextFormatting(*r.formatting);
    if (r.align)
        o.SetAlignment(*r.align);
    if (r.fixed)
        o.SetProportional(false);
    const FontFamily family = o.ActiveFamily();
    if (r.font)
        o.SetFontName(family, EncodeCodePage(SystemAnsiCodePage(), FromUtf8(*r.font)));
    if (r.fontSize)
        o.SetFontSize(family, *r.fontSize);
    if (r.teleprompter)
        o.SetTeleprompter(true);
    if (r.wavePos)
        o.SetAutomatical(AutoMotion::Wave);
    o.EndUpdate();
}

bool WritePng(const LumBitmap24& frame, const std::string& path)
{
    QImage image(frame.pixels.data(), frame.width, frame.height, frame.stride, QImage::Format_BGR888);
    return image.save(QString::fromStdString(path), "PNG");
}

int RunRender(const std::vector<std::string>& args)
{
    RenderArgs r;
    const std::string error = Parse(args, r);
    if (!error.empty())
        return LumiFail(error);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lumi";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    LumOptions options;
    QtFontBackend fonts;
    LumRenderParag view;
    view.Fonts = &fonts;
    view.Width = r.width;
    view.Height = r.height;
    auto apply = [&](LumOpt*) {
        // The book's own font width and formatting first, then the
        // command line.
        if (auto f = view.Book.StoredFormatting())
            options.SetTextFormatting(static_cast<TextFormatting>(std::clamp(*f, 0, 2)));
        if (auto p = view.Book.StoredProportional())
            options.SetProportional(*p);
        ApplyArgs(r, options);
        LumLayoutOptions::Copy(options, view);
        view.ApplyMetrics();
    };
    const LumBookOpenResult result = view.OpenBook(FromUtf8(r.book), int32_t(options.Formatting()),
        options.Proportional(), apply, nullptr, LumBookAccess::ReadOnly);
    if (result != LumBookOpenResult::Opened)
        return LumiFail(r.book + ": " + LumiOpenFailureText(result));
    if (r.position) {
        view.GoTo(*r.position, r.y);
        view.WavePos = view.WaveGap = 0;
        view.GoTo(*r.position, r.y);
    }
    if (r.wavePos) {
        // The wave reaches its row by one-row ticks, as automatic scrolling
        // moves it.
        for (int i = 0; i < *r.wavePos % std::max(1, view.Height) && view.CanMove(false); ++i) {
            LumRenderLineObject* l = view.LastUnit()->LastLine();
            view.Anchor(l, l->Y - 1);
        }
    }
    while (!view.PrerenderStep(0)) {
    }
    LumBitmap24 frame(view.Width, view.Height);
    if (view.AutoMode == LumAutoMode::Wave)
        view.DrawWaveRows(frame, 0, 0, 0, view.Height);
    else
        view.DrawRows(frame, 0, true, 0, 0, 0, view.Height);
    if (!WritePng(frame, r.output))
        return LumiFail("could not write " + r.output);
    return 0;
}

}  // namespace

static LumiCommand renderCommand{"render",
    "BOOK -o page.png [--size WxH] [--aa 1|2|3|4] [--formatting full|hyphen|original] [--align full|left|center] "
    "[--fixed] [--font NAME] [--font-size PT] [--position OFFSET] [--y PIXELS] [--wave-pos ROW] [--teleprompter]",
    "lay a book out and write one frame of the reading surface as PNG", RunRender};
