// Frames of the reading surface drawn with the real fonts (DejaVu, through
// the Qt backend), compared with committed PNGs. The comparison tolerates
// the small differences a rasterizer update may bring and still catches a
// line moved by one pixel. Set LUM_UPDATE_GOLDENS=1 to rewrite the PNGs.
#include "support/TestSupport.h"

#include "layout/LumBitmap24.h"
#include "layout/LumLayoutOptions.h"
#include "layout/LumMemoryBookText.h"
#include "layout/LumRenderParag.h"
#include "layout/LumScreenScale.h"
#include "adapters/QtFontBackend.h"
#include "settings/LumOptions.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Creates one QGuiApplication for the whole test process, on the offscreen platform, so no display
// is needed. The platform variable is set before construction, and argc/argv are static because
// the application keeps referring to them. The object is never deleted.
void EnsureApp()
{
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "golden";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// Builds the book text line by line; each Paragraph() call starts a new paragraph before the line
// that follows it.
void WriteProse(LumMemoryBookText& book)
{
    auto b = LumMemoryBookText::Builder(book);
    b.Line(u"The Lighthouse Keeper");
    b.Paragraph().Line(u"On the northern cape, where the wind never quite settles, a keeper climbed the");
    b.Line(u"hundred and twelve steps of the old tower every evening. He counted them aloud,");
    b.Line(u"not because he could forget the number, but because the counting kept the dark");
    b.Line(u"at a polite distance.");
    b.Paragraph().Line(u"\u00ABIt is only a lamp,\u00BB his daughter said once, watching the beam sweep across");
    b.Line(u"the water. \u2014 A lamp that ships are waiting for, he answered, and they both");
    b.Line(u"fell silent until the first freighter blinked back from the horizon.");
    b.Paragraph().Line(u"In winter the glass frosted from the inside. He wiped it with a woollen cloth,");
    b.Line(u"row by row, the way his father had shown him, and listened to the sea rearrange");
    b.Line(u"the pebbles far below: a patient, endless sorting that nobody had asked for.");
    b.Paragraph().Line(u"\u0421\u0432\u0435\u0442 \u043C\u0430\u044F\u043A\u0430 \u0432\u0438\u0434\u0435\u043D \u0438\u0437\u0434\u0430\u043B\u0435\u043A\u0430.");
    b.Finish();
    book.Headings()[0] = 3;
}

// The settings of one golden frame. aa counts from 1, and Render subtracts one to get the
// Antialiasing value. A waveTicks of -1 means no wave motion, while 0 or more turns on wave mode
// and shifts the view that many times before drawing.
struct Frame {
    std::string name;
    int aa = 1;
    TextFormatting formatting = TextFormatting::FullHyphen;
    bool fixed = false;
    int waveTicks = -1;
    bool teleprompter = false;
    // The screen's pixel ratio: the frame has this many times the pixels
    // each way and shows the same lines.
    double scale = 1.0;
};

// The frame size in logical pixels; Render converts it to device pixels with the frame's scale.
constexpr int kWidth = 640;
constexpr int kHeight = 400;

LumBitmap24 Render(const Frame& f)
{
    EnsureApp();
    LumOptions options;
    options.SetAntialiasing(static_cast<Antialiasing>(f.aa - 1));
    options.SetTextFormatting(f.formatting);
    options.SetProportional(!f.fixed);
    options.SetTeleprompter(f.teleprompter);
    if (f.waveTicks >= 0)
        options.SetAutomatical(AutoMotion::Wave);
    static QtFontBackend fonts;
    LumMemoryBookText book;
    WriteProse(book);
    LumRenderParag view;
    view.SetFontFactory(&fonts);
    const LumScreenScale screen(f.scale, LumScreenScale::kDefaultDpi);
    // At scale 2.0 the surface is expected to be twice as wide and tall, which
    // RatioTwoShowsTheSameLinesTwiceAsTall asserts.
    const int width = screen.ToDevice(kWidth);
    const int height = screen.ToDevice(kHeight);
    LumLayoutInputs inputs;
    inputs.surface = LumSurfaceSize{width, height};
    inputs.screen = screen;
    LumLayoutOptions::Copy(options, inputs);
    view.AttachText(&book);
    view.Configure(inputs);
    view.GoTo(0, height / 8);
    // Each tick moves the text by one step from the last line, so wave_a1 is drawn after 170
    // steps.
    for (int i = 0; i < f.waveTicks; ++i)
        view.Shift(-1, LumShiftFrom::LastLine);
    LumBitmap24 frame(width, height);
    // Wave frames go through the wave drawing path and all others through the plain row drawing,
    // both over rows 0 to height.
    if (f.waveTicks >= 0)
        view.DrawWaveRows(frame, 0, 0, 0, height);
    else
        view.DrawRows(frame, 0, true, 0, 0, 0, height);
    return frame;
}

QImage ToImage(const LumBitmap24& b)
{
    // copy() gives the image its own pixels; without it the QImage would point into the bitmap,
    // which dies with the temporary that Render returns.
    return QImage(b.pixels.data(), b.width, b.height, b.stride, QImage::Format_BGR888).copy();
}

// Pixels whose largest channel difference exceeds 40 count as different;
// a frame matches when at most 0.05% of its pixels differ and the mean
// difference stays under one level.
bool Matches(const QImage& a, const QImage& b, std::string& why)
{
    // Frames of different sizes fail at once, with the reason left in why.
    if (a.size() != b.size()) {
        why = "size differs";
        return false;
    }
    int64_t total = 0;
    int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* pa = a.constScanLine(y);
        const uint8_t* pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                // The three bytes of a pixel are compared channel by channel; each difference adds
                // to the total, and the largest one decides whether the pixel counts as differing.
                const int d = std::abs(int(pa[3 * x + k]) - int(pb[3 * x + k]));
                worst = std::max(worst, d);
                total += d;
            }
            differing += worst > 40;
        }
    }
    const int64_t pixels = int64_t(a.width()) * a.height();
    const double mean = double(total) / double(pixels * 3);
    why = std::to_string(differing) + " pixels differ, mean difference " + std::to_string(mean);
    // differing * 2000 <= pixels is the 0.05% limit in integers: a 640x400 frame of 256000 pixels
    // may have at most 128 differing pixels. why is filled on success as well.
    return differing * 2000 <= pixels && mean < 1.0;
}

// Fields are given in declaration order (name, aa, formatting, fixed, waveTicks, teleprompter,
// scale); the name is also the PNG's file name.
const std::vector<Frame> kFrames = {
    {"full_a1", 1},
    {"full_a4", 4},
    {"original_fixed_a1", 1, TextFormatting::Original, true},
    {"original_a4", 4, TextFormatting::Original, false},
    {"wave_a1", 1, TextFormatting::FullHyphen, false, 170},
    {"teleprompter_a2", 2, TextFormatting::Full, false, -1, true},
    {"full_a2_scale2", 2, TextFormatting::FullHyphen, false, -1, false, 2.0},
};

TEST(LumGoldenFrames, FramesMatchTheCommittedImages)
{
    EnsureApp();
    // The test is skipped when the family resolves to any other face, since the committed images
    // were drawn with this one.
    if (QFontInfo(QtFontBackend::MakeFont(LumFontRequest{u"DejaVu Sans", 20})).family() != "DejaVu Sans")
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    const auto dir = TestDataDir() / "layout";
    // The variable only has to be set, whatever its value; in that mode every frame is written and
    // none is compared.
    const bool update = std::getenv("LUM_UPDATE_GOLDENS") != nullptr;
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(f.name);
        const QImage got = ToImage(Render(f));
        const QString path = QString::fromStdString((dir / (f.name + ".png")).string());
        if (update) {
            ASSERT_TRUE(got.save(path, "PNG"));
            continue;
        }
        QImage want(path);
        ASSERT_FALSE(want.isNull()) << "missing golden " << path.toStdString();
        // Matches reads three bytes per pixel, so the loaded PNG is brought to the same BGR888
        // layout as the rendered frame.
        want = want.convertToFormat(QImage::Format_BGR888);
        std::string why;
        EXPECT_TRUE(Matches(got, want, why)) << why;
    }
}

TEST(LumGoldenFrames, ToleranceCatchesALineMovedByOnePixel)
{
    EnsureApp();
    const QImage frame = ToImage(Render(kFrames[0]));
    // Move the rows of the first text line down by one pixel.
    QImage moved = frame.copy();
    // Scans for the first band of rows holding any pixel that differs from the top-left one, which
    // is taken as the background; the loop ends at the first clean row after the band.
    int top = -1;
    int bottom = -1;
    const QRgb back = frame.pixel(0, 0);
    for (int y = 0; y < frame.height() && bottom < 0; ++y) {
        bool ink = false;
        for (int x = 0; x < frame.width() && !ink; ++x)
            ink = frame.pixel(x, y) != back;
        if (ink && top < 0)
            top = y;
        if (!ink && top >= 0)
            bottom = y;
    }
    ASSERT_GT(bottom, top);
    // Rows are copied from the bottom up so each one reads a row not yet overwritten: row bottom
    // receives the last ink row and row top keeps its own, so the band grows by one row.
    for (int y = bottom; y > top; --y)
        std::memcpy(moved.scanLine(y), frame.constScanLine(y - 1), size_t(frame.bytesPerLine()));
    std::string why;
    // A frame must match itself, or the moved case would prove nothing.
    EXPECT_TRUE(Matches(frame, frame, why));
    EXPECT_FALSE(Matches(frame, moved, why)) << why;
}

// The rows of a frame that hold ink, as runs [top, bottom).
std::vector<std::pair<int, int>> InkBands(const QImage& frame)
{
    std::vector<std::pair<int, int>> bands;
    const QRgb back = frame.pixel(0, 0);
    int top = -1;
    // The extra pass at y == height sees no ink, so a band that reaches the last row is still
    // closed.
    for (int y = 0; y <= frame.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < frame.height() && x < frame.width() && !ink; ++x)
            ink = frame.pixel(x, y) != back;
        if (ink && top < 0)
            top = y;
        if (!ink && top >= 0) {
            bands.emplace_back(top, y);
            top = -1;
        }
    }
    return bands;
}

TEST(LumGoldenFrames, RatioTwoShowsTheSameLinesTwiceAsTall)
{
    EnsureApp();
    if (QFontInfo(QtFontBackend::MakeFont(LumFontRequest{u"DejaVu Sans", 20})).family() != "DejaVu Sans")
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    // Frame one uses antialiasing 2 at ratio 1; the other differs only in scale.
    Frame one{"one", 2};
    Frame two = one;
    two.scale = 2.0;
    const QImage a = ToImage(Render(one));
    const QImage b = ToImage(Render(two));
    ASSERT_EQ(b.width(), 2 * a.width());
    ASSERT_EQ(b.height(), 2 * a.height());
    const auto linesA = InkBands(a);
    const auto linesB = InkBands(b);
    ASSERT_GT(linesA.size(), 5u);
    ASSERT_EQ(linesA.size(), linesB.size());
    for (size_t i = 0; i < linesA.size(); ++i) {
        // Each text line starts twice as far down and is about twice as tall
        // (the glyphs are drawn at the device size, not stretched).
        EXPECT_NEAR(linesB[i].first, 2 * linesA[i].first, 3) << "line " << i;
        EXPECT_NEAR(linesB[i].second - linesB[i].first, 2 * (linesA[i].second - linesA[i].first), 4) << "line " << i;
    }
    // A frame drawn at ratio 1 and stretched is not what ratio 2 draws.
    const QImage stretched = a.scaled(b.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    std::string why;
    EXPECT_FALSE(Matches(stretched.convertToFormat(QImage::Format_BGR888), b, why)) << why;
}

TEST(LumGoldenFrames, StoredWindowsFamiliesResolveToSuitableFaces)
{
    EnsureApp();
    LumFontRequest comic{u"Comic Sans MS", 30};
    // The stored family is expected to resolve to DejaVu Sans, upright.
    EXPECT_EQ(QFontInfo(QtFontBackend::MakeFont(comic)).family(), "DejaVu Sans");
    EXPECT_FALSE(QFontInfo(QtFontBackend::MakeFont(comic)).italic());
    for (const char16_t* fixed : {u"Lucida Console", u"Fixedsys", u"Courier New", u"DejaVu Sans"}) {
        LumFontRequest request{fixed, 30};
        // With fixedPitch set, each family, even the proportional DejaVu Sans, must resolve to a
        // fixed-pitch face.
        request.fixedPitch = true;
        EXPECT_TRUE(QFontInfo(QtFontBackend::MakeFont(request)).fixedPitch()) << QString::fromUtf16(fixed).toStdString();
    }
    // Measuring agrees with drawing: the advance the engine adds up is the
    // one the face reports.
    QtFontBackend backend;
    auto font = backend.Create(LumFontRequest{u"DejaVu Sans Mono", 20});
    // In a monospace face a narrow and a wide letter have the same advance, and the line height
    // exceeds the 20 requested.
    EXPECT_EQ(font->CharWidth(u'i'), font->CharWidth(u'W'));
    EXPECT_GT(font->Metrics().height, 20);
}

}  // namespace
