// Windows and dialogs on the screen with their frames: sizes cut to the
// free area less the frame, frames kept inside it, dialogs centred on their
// owner.
#include "view/LumScreenFit.h"

#include <gtest/gtest.h>

namespace {

// A title bar of 24 pixels and a border of 2.
const QMargins kFrame(2, 24, 2, 2);
const QRect kArea(0, 0, 1280, 770);       // a panel of 30 pixels at the bottom
const QRect kSecond(1280, 40, 1024, 728);  // a second screen, panel on top

TEST(LumScreenFit, SizeIsCutToTheAreaLessTheFrame)
{
    const struct {
        const char* what;
        QSize wanted;
        QMargins frame;
        QRect area;
        QSize expected;
    } cases[] = {
        {"fits", QSize(640, 460), kFrame, kArea, QSize(640, 460)},
        {"the screen's size", QSize(1280, 800), kFrame, kArea, QSize(1276, 744)},
        {"wider only", QSize(2000, 300), kFrame, kArea, QSize(1276, 300)},
        {"no frame", QSize(1280, 800), QMargins(), kArea, QSize(1280, 770)},
        {"never empty", QSize(640, 460), kFrame, QRect(0, 0, 2, 10), QSize(1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumScreenFit::FitSize(c.wanted, c.frame, c.area), c.expected) << c.what;
}

TEST(LumScreenFit, FrameIsKeptInsideTheArea)
{
    const struct {
        const char* what;
        QRect client;
        QRect area;
        QRect expected;
    } cases[] = {
        {"inside already", QRect(100, 100, 640, 460), kArea, QRect(100, 100, 640, 460)},
        // The client at the top edge would put the title bar above the screen.
        {"title bar pulled in", QRect(0, 0, 640, 480), kArea, QRect(2, 24, 640, 480)},
        {"right and bottom", QRect(1000, 600, 640, 460), kArea, QRect(638, 308, 640, 460)},
        {"left and above", QRect(-300, -50, 640, 460), kArea, QRect(2, 24, 640, 460)},
        {"second screen", QRect(1200, 0, 640, 460), kSecond, QRect(1282, 64, 640, 460)},
        // Too large to fit: the top-left corner with the title bar stays reachable.
        {"larger than the area", QRect(50, 50, 1400, 900), kArea, QRect(2, 24, 1400, 900)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumScreenFit::KeepInside(c.client, kFrame, c.area), c.expected) << c.what;
}

TEST(LumScreenFit, DialogIsCentredOnItsOwner)
{
    const struct {
        const char* what;
        QRect owner;
        QSize size;
        QRect expected;
    } cases[] = {
        {"same size as the owner", QRect(100, 50, 644, 486), QSize(640, 460), QRect(102, 74, 640, 460)},
        {"smaller", QRect(0, 0, 1280, 770), QSize(380, 150), QRect(450, 321, 380, 150)},
        // An owner near the edge: the dialog is centred, then kept inside.
        {"owner off the right edge", QRect(1100, 100, 644, 486), QSize(640, 460), QRect(638, 124, 640, 460)},
        {"owner larger than the dialog and the screen", QRect(-10, -10, 1400, 900), QSize(1276, 744),
            QRect(2, 24, 1276, 744)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumScreenFit::CentredOn(c.owner, c.size, kFrame, kArea), c.expected) << c.what;
}

}  // namespace
