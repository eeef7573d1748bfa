// The library window's pictures are drawn at the ratio of the screen they
// show on, not scaled up from a 1x bitmap.
#include "view/LumLibraryPictures.h"

#include <QtTest>

class LumLibraryPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void toolImagesHaveDevicePixelsForEachRatio_data();
    void toolImagesHaveDevicePixelsForEachRatio();
    void bookIconsAreDrawnAtTheAskedRatio();
};

namespace {

// Pixels of `a` that differ from `b` (same size).
int Differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

void LumLibraryPicturesTest::toolImagesHaveDevicePixelsForEachRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << qreal(1.0);
    QTest::newRow("1.5") << qreal(1.5);
    QTest::newRow("2") << qreal(2.0);
    QTest::newRow("3") << qreal(3.0);
}

void LumLibraryPicturesTest::toolImagesHaveDevicePixelsForEachRatio()
{
    QFETCH(qreal, ratio);
    LumLibraryPictures pictures;
    constexpr int s = LumLibraryPictures::kToolImageSize;
    const int device = int(std::ceil(s * ratio));
    for (int i = 0; i < LumLibraryPictures::kToolImageCount; ++i) {
        const QPixmap p = pictures.Tool(i).pixmap(QSize(s, s), ratio);
        QCOMPARE(p.devicePixelRatio(), ratio);
        QCOMPARE(p.size(), QSize(device, device));
        if (ratio == 1.0)
            continue;
        // A 1x picture blown up has blocky edges the drawn one lacks.
        const QImage drawn = p.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage blown = pictures.Tool(i)
                                 .pixmap(QSize(s, s), 1.0)
                                 .toImage()
                                 .scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                 .convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(Differing(drawn, blown) > device, qPrintable(QString("tool image %1").arg(i)));
    }
}

void LumLibraryPicturesTest::bookIconsAreDrawnAtTheAskedRatio()
{
    LumLibraryPictures pictures;
    for (bool selected : {false, true}) {
        const QPixmap& one = pictures.BookIcon(selected, 1.0);
        const QPixmap& two = pictures.BookIcon(selected, 2.0);
        QCOMPARE(one.size(), QSize(LumLibraryPictures::kIconWidth, LumLibraryPictures::kIconHeight));
        QCOMPARE(two.size(), QSize(2 * LumLibraryPictures::kIconWidth, 2 * LumLibraryPictures::kIconHeight));
        QCOMPARE(two.devicePixelRatio(), 2.0);
        // Asking again hands out the same picture, still valid.
        QCOMPARE(&pictures.BookIcon(selected, 2.0), &two);
        QCOMPARE(one.size(), QSize(LumLibraryPictures::kIconWidth, LumLibraryPictures::kIconHeight));
    }
}

QTEST_MAIN(LumLibraryPicturesTest)
#include "LumLibraryPictures_qtest.moc"
