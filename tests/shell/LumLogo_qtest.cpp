// The logo pictures on a high-density screen: each is drawn at the device
// pixels, not a 1x picture blown up, and the button keeps the shape its
// hit test uses.
#include "shell/LumLogo.h"

#include <QGuiApplication>
#include <QtTest>

#include <functional>

namespace {

// Device pixels that differ from the others of their ratio x ratio block:
// a picture scaled up from one pixel per logical pixel has none.
int DetailFinerThanALogicalPixel(const QImage& image, int ratio)
{
    int finer = 0;
    for (int y = 0; y + ratio <= image.height(); y += ratio)
        for (int x = 0; x + ratio <= image.width(); x += ratio)
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    finer += image.pixel(x + dx, y + dy) != image.pixel(x, y) ? 1 : 0;
    return finer;
}

}  // namespace

class LumLogoTest : public QObject {
    Q_OBJECT
private slots:
    void picturesAreDrawnAtTheDeviceRatio();
    void theDrawnButtonCoversWhatItsHitTestCovers();
};

void LumLogoTest::picturesAreDrawnAtTheDeviceRatio()
{
    struct Case {
        const char* name;
        std::function<QImage(qreal)> draw;
        QSize logical;
    };
    const QSize button(LumLogo::kButtonWidth, LumLogo::kButtonHeight);
    const Case cases[] = {
        {"logo", [](qreal r) { return LumLogo::Logo(r); }, QSize(LumLogo::kLogoWidth, LumLogo::kLogoHeight)},
        {"button", [](qreal r) { return LumLogo::ButtonForDrawing(false, r); }, button},
        {"pressed button", [](qreal r) { return LumLogo::ButtonForDrawing(true, r); }, button},
    };
    for (const Case& c : cases) {
        for (int ratio : {2, 3}) {
            const QImage image = c.draw(ratio);
            QCOMPARE(image.devicePixelRatio(), qreal(ratio));
            QCOMPARE(image.size(), c.logical * ratio);
            QVERIFY2(DetailFinerThanALogicalPixel(image, ratio) > 0, c.name);
        }
    }
}

void LumLogoTest::theDrawnButtonCoversWhatItsHitTestCovers()
{
    // Away from the antialiased rim, a logical pixel the hit test counts
    // as the button is opaque in the picture at every ratio, and one it
    // counts as outside is clear (beyond the edges counts as outside).
    const QImage hit = LumLogo::Button(false);
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        const QImage drawn = LumLogo::ButtonForDrawing(false, ratio);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < LumLogo::kButtonHeight; ++y) {
            for (int x = 0; x < LumLogo::kButtonWidth; ++x) {
                bool sameAround = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sameAround = sameAround
                            && LumLogo::IsTransparent(hit, x + dx, y + dy) == LumLogo::IsTransparent(hit, x, y);
                if (!sameAround)
                    continue;
                const int alpha = qAlpha(drawn.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio)));
                if (LumLogo::IsTransparent(hit, x, y)) {
                    QCOMPARE(alpha, 0);
                    ++outside;
                } else {
                    QCOMPARE(alpha, 255);
                    ++inside;
                }
            }
        }
        QVERIFY(inside > 0);
        // The corners are round: there is outside inside the frame.
        QVERIFY(outside > 0);
    }
}

QTEST_MAIN(LumLogoTest)
#include "LumLogo_qtest.moc"
