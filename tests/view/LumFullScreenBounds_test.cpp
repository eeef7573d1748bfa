// Where the main window goes when it leaves full screen: the remembered
// bounds, kept inside the work area of the screen it is on.
#include "view/LumFullScreenBounds.h"

#include <gtest/gtest.h>

namespace {

TEST(LumFullScreenBounds, RestoredInsideTheWorkArea)
{
    const QRect work(0, 0, 1920, 1040);
    const QRect second(1920, 0, 1280, 1024);
    const QRect leftPanel(48, 0, 1872, 1080);
    const struct {
        const char* what;
        QRect remembered;
        QRect area;
        QRect expected;
    } cases[] = {
        {"fits", QRect(100, 80, 800, 600), work, QRect(100, 80, 800, 600)},
        {"left and top pulled in", QRect(-50, -20, 800, 600), work, QRect(0, 0, 800, 600)},
        {"cut at the right and bottom", QRect(1500, 900, 800, 600), work, QRect(1500, 900, 420, 140)},
        {"larger than the area", QRect(0, 0, 4000, 3000), work, QRect(0, 0, 1920, 1040)},
        {"on a second screen", QRect(2000, 100, 800, 600), second, QRect(2000, 100, 800, 600)},
        {"second screen, cut", QRect(2800, 700, 800, 600), second, QRect(2800, 700, 400, 324)},
        {"panel on the left", QRect(0, 10, 800, 600), leftPanel, QRect(48, 10, 800, 600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumFullScreenBounds::Restored(c.remembered, c.area), c.expected) << c.what;
}

}  // namespace
