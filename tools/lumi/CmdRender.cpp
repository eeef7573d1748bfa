// lumi render BOOK -o page.png [options]: lays a book out as the reading
// surface would and writes one composed frame as PNG. It runs without a
// display: Qt's offscreen platform supplies the fonts.
#include "LumiBookMessages.h"
#include "LumiCommand.h"

#include "books/LumBookRecords.h"
#include "layout/LumBitmap24.h"
#include "layout/LumLayoutOptions.h"
#include "layout/LumRenderParag.h"
#include "layout/LumScreenScale.h"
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

// Holds the parsed command line. An empty optional means the option was not given, and the book's
// records or the defaults decide instead. The width, height, y and wavePos values are logical
// pixels.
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
    // Only used together with position, and is scaled to device pixels like the size.
    int y = 0;
    std::optional<int> wavePos;
    double scale = 1.0;
    bool teleprompter = false;
};

bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// A pixel ratio as a decimal: 1 to 4, at most two decimals (what desktops
// offer, in steps of a quarter or an eighth).
bool ParseScale(const std::string& s, double& out)
{
    const char* end = s.data() + s.size();
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // Only the range 1..4 inclusive is checked. The negated comparison also rejects NaN, which
    // would pass a plain "v < 1 || v > 4" test.
    if (ec != std::errc() || p != end || !(v >= 1.0 && v <= 4.0))
        return false;
    out = v;
    return true;
}

// Returns an error text, empty on success.
std::string Parse(const std::vector<std::string>& args, RenderArgs& r)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument by advancing i, so the loop does not see the value again. It
        // returns nullptr when nothing follows.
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
                // The value is split at the first lowercase 'x': "1920x1080" gives 1920 and 1080.
                // "1920X1080" or "1920" fails.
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
                // UINT32_MAX fits in int64_t, so every offset the book can hold passes the range
                // check.
                if (!ParseInt(*v, 0, UINT32_MAX, n))
                    return "--position wants a byte offset";
                r.position = uint32_t(n);
            } else if (a == "--y") {
                if (!ParseInt(*v, -100000, 100000, n))
                    return "--y wants a row";
                r.y = int(n);
            } else if (a == "--scale") {
                if (!ParseScale(*v, r.scale))
                    return "--scale wants a pixel ratio from 1 to 4 (1, 1.25, 1.5, 2 ...)";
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
    // The book and -o are both required, and they may appear in any order.
    if (r.book.empty() || r.output.empty())
        return "usage: lumi render BOOK -o page.png [options]";
    return {};
}

// Applies the command line over the factory options and the book's own
// records.
void ApplyArgs(const RenderArgs& r, LumOptions& o)
{
    // Only the options that were given are overwritten, inside one BeginUpdate/EndUpdate batch.
    o.BeginUpdate();
    if (r.aa)
        o.SetAntialiasing(static_cast<Antialiasing>(*r.aa - 1));
    if (r.formatting)
        o.SetTextFormatting(*r.formatting);
    if (r.align)
        o.SetAlignment(*r.align);
    if (r.fixed)
        o.SetProportional(false);
    // The family is read after SetProportional, so the font name and size go to the family in
    // effect after --fixed.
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
    // The QImage only wraps the frame's buffer: three bytes per pixel in B, G, R order, with
    // stride bytes per row. It is saved while the frame still exists.
    QImage image(frame.pixels.data(), frame.width, frame.height, frame.stride, QImage::Format_BGR888);
    return image.save(QString::fromStdString(path), "PNG");
}

int RunRender(const std::vector<std::string>& args)
{
    RenderArgs r;
    const std::string error = Parse(args, r);
    if (!error.empty())
        return LumiFail(error);

    // The platform must be chosen before QGuiApplication is constructed. argc and argv are static
    // because QGuiApplication keeps referring to them for its whole lifetime.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lumi";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    // The size and rows given are logical pixels; the frame has the device
    // pixels of a screen at the ratio.
    const LumScreenScale screen(r.scale, LumScreenScale::kDefaultDpi);
    // Per the help text, --scale 2 turns a 1280x800 surface into a 2560x1600 frame.
    const int width = screen.ToDevice(r.width);
    const int height = screen.ToDevice(r.height);
    LumOptions options;
    QtFontBackend fonts;
    LumRenderParag view;
    view.SetFontFactory(&fonts);
    // Passed to OpenBook as its configuration step. Here view.Book() has the book's stored
    // records, so those are applied first and the command line overrides them.
    auto apply = [&](LumOpt*) {
        // The book's own font width and formatting first, then the
        // command line.
        if (auto f = view.Book().StoredFormatting())
            options.SetTextFormatting(static_cast<TextFormatting>(std::clamp(*f, 0, 2)));
        if (auto p = view.Book().StoredProportional())
            options.SetProportional(*p);
        ApplyArgs(r, options);
        LumLayoutInputs inputs;
        // The layout surface is in device pixels, the same size as the frame drawn below.
        inputs.surface = LumSurfaceSize{screen.ToDevice(r.width), screen.ToDevice(r.height)};
        inputs.screen = screen;
        LumLayoutOptions::Copy(options, inputs);
        view.Configure(inputs);
    };
    // The first formatting and proportional values come from the options before the book's records
    // are read. The apply step can change them afterwards.
    const LumBookOpenResult result = view.OpenBook(FromUtf8(r.book), int32_t(options.Formatting()),
        options.Proportional(), apply, nullptr, LumBookAccess::ReadOnly);
    if (result != LumBookOpenResult::Opened)
        return LumiFail(r.book + ": " + LumiOpenFailureText(result));
    if (r.position) {
        const int y = screen.ToDevice(r.y);
        // The position is applied, the wave is reset, and the position is applied again so that it
        // still holds after the reset.
        view.GoTo(*r.position, y);
        view.ResetWave();
        view.GoTo(*r.position, y);
    }
    if (r.wavePos) {
        // The wave reaches its row by one-row ticks, as automatic scrolling
        // moves it.
        const int rows = screen.ToDevice(*r.wavePos) % std::max(1, height);
        for (int i = 0; i < rows && view.CanMove(false); ++i)
            view.Shift(-1, LumShiftFrom::LastLine);
    }
    // Prerendering runs step by step until PrerenderStep returns true, so the drawing below has
    // complete lines.
    while (!view.PrerenderStep(0)) {
    }
    LumBitmap24 frame(width, height);
    // The drawing path follows the configured automatic mode, which is the wave with --wave-pos or
    // when the book's own settings select it.
    if (view.Inputs().autoMode == LumAutoMode::Wave)
        view.DrawWaveRows(frame, 0, 0, 0, height);
    else
        view.DrawRows(frame, 0, true, 0, 0, 0, height);
    if (!WritePng(frame, r.output))
        return LumiFail("could not write " + r.output);
    return 0;
}

}  // namespace

static LumiCommand renderCommand{"render",
    "BOOK -o page.png [--size WxH] [--aa 1|2|3|4] [--formatting full|hyphen|original] [--align full|left|center] "
    "[--fixed] [--font NAME] [--font-size PT] [--position OFFSET] [--y PIXELS] [--wave-pos ROW] [--teleprompter] "
    "[--scale R]",
    "lay a book out and write one frame of the reading surface as PNG", RunRender,
    "  BOOK                 a book file (*.book)\n"
    "  -o page.png          the PNG file to write\n"
    "  --size WxH           the surface in logical pixels, 16..8192 each (1280x800)\n"
    "  --aa 1|2|3|4         antialiasing: none, 2x2, 3x3 or 4x4 supersampling\n"
    "  --formatting full|hyphen|original\n"
    "                       justified lines, hyphenated line ends joined, or\n"
    "                       the source's own lines\n"
    "  --align full|left|center\n"
    "                       the alignment of the lines\n"
    "  --fixed              the fixed-width font instead of the proportional one\n"
    "  --font NAME          the font family\n"
    "  --font-size PT       the font size in points, 1..400\n"
    "  --position OFFSET    start at this byte offset of the book (default: the\n"
    "                       book's own reading position)\n"
    "  --y PIXELS           the row of the surface where that line starts\n"
    "  --wave-pos ROW       draw the wave presentation moved on by ROW rows\n"
    "  --teleprompter       mirror the text, as the teleprompter mode does\n"
    "  --scale R            draw as a screen of pixel ratio R (1..4, e.g. 1.5 or\n"
    "                       2) shows it: the size, --y and --wave-pos stay in\n"
    "                       logical pixels, the PNG has R times as many\n"
    "                       pixels each way (1)\n"
    "  Options not given come from the book's own settings and the defaults.\n"
    "  No display is needed.\n"};
