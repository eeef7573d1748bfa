// The texts of the tool bar's gauge and title scroller: the position in
// percent, the clock, the reading time left, the time to the next page
// turn, and which text the gauge's column shows.
#include "view/LumAlarmClock.h"
#include "view/LumGaugeTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace LumGaugeTexts {
namespace {

// Permille values are clamped to 0..1000 and shown in tenths of a percent: 5 gives 0.5%, -3 gives
// 0.0% and 1500 gives 100.0%.
TEST(LumGaugeTexts, PercentInTenths)
{
    const struct {
        int permille;
        const char16_t* text;
    } cases[] = {
        {0, u"0.0%"},
        {5, u"0.5%"},
        {999, u"99.9%"},
        {1000, u"100.0%"},
        {-3, u"0.0%"},
        {1500, u"100.0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Percent(c.permille), c.text) << c.permille;
}

TEST(LumGaugeTexts, ClockHasNoLeadingZeroHour)
{
    EXPECT_EQ(Clock(7, 5), u"7:05");
    EXPECT_EQ(Clock(0, 0), u"0:00");
    EXPECT_EQ(Clock(23, 59), u"23:59");
}

// Minutes become hours:minutes with the fraction dropped (65.5 gives 1:05). The text is capped at
// 99:59, even for infinity, and zero, negative or NaN input gives empty text.
TEST(LumGaugeTexts, ReadingTimeLeft)
{
    const struct {
        double minutes;
        const char16_t* text;
    } cases[] = {
        {65.5, u"1:05"},
        {59.99, u"0:59"},
        {60.0, u"1:00"},
        {5999.9, u"99:59"},
        {6000.0, u"99:59"},
        {1e12, u"99:59"},
        {std::numeric_limits<double>::infinity(), u"99:59"},
        {0.0, u""},
        {-4.0, u""},
        {std::nan(""), u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadingTimeLeft(c.minutes), c.text) << c.minutes;
}

// The first argument minus the second, cut down to whole units, is shown as minutes:seconds: 10 -
// 4.9 = 5.1 gives 0:05, and 125 gives 2:05. A negative result shows 0:00, a huge one is capped at
// 59:59, and NaN shows 0:00.
TEST(LumGaugeTexts, PageTimeLeft)
{
    EXPECT_EQ(PageTimeLeft(10, 4), u"0:06");
    EXPECT_EQ(PageTimeLeft(10, 4.9), u"0:05");
    EXPECT_EQ(PageTimeLeft(10, 12), u"0:00");
    EXPECT_EQ(PageTimeLeft(125, 0), u"2:05");
    EXPECT_EQ(PageTimeLeft(1e9, 0), u"59:59");
    EXPECT_EQ(PageTimeLeft(std::nan(""), 0), u"0:00");
}

class GaugeColumn : public ::testing::Test {
protected:
    // The labels go in this order: constant setting, variable setting, measured speed, then the
    // prefixes for the manual LPS and CPS values.
    ColumnLabels labels{u"Constant", u"Variable", u"Speed", u"LPS = ", u"CPS = "};
    ColumnInputs in;
};

TEST_F(GaugeColumn, SpeedChangeShowsTheSettingForTwoSeconds)
{
    in.lps = 61;
    in.cps = 20;
    in.stepsPerHalfSecond = 30;
    // 1.9 is under the two-second window, so the setting shows instead of the measured 30 steps.
    // The bottom line is lps when the speed is constant and cps when it is variable.
    in.sinceSpeedChange = 1.9;
    Column c = ChooseColumn(in, labels);
    EXPECT_EQ(c.kind, ColumnKind::SpeedSetting);
    EXPECT_EQ(c.top, u"Constant");
    EXPECT_EQ(c.bottom, u"61");
    in.speedConstant = false;
    c = ChooseColumn(in, labels);
    EXPECT_EQ(c.top, u"Variable");
    EXPECT_EQ(c.bottom, u"20");
    // After two seconds the measured speed takes over.
    in.sinceSpeedChange = 2.0;
    EXPECT_EQ(ChooseColumn(in, labels).kind, ColumnKind::RealSpeed);
}

TEST_F(GaugeColumn, PageDownShowsTheTimeToTheNextTurn)
{
    in.autoScroll = true;
    in.pageDownMotion = true;
    in.pageTime = 10;
    in.pageElapsed = 4;
    // Measured steps are present, yet the page-turn countdown takes priority while page-down
    // auto-scrolling has a page time above zero.
    in.stepsPerHalfSecond = 3;
    const Column c = ChooseColumn(in, labels);
    EXPECT_EQ(c.kind, ColumnKind::PageTimeLeft);
    EXPECT_EQ(c.bottom, u"0:06");
    // Without a page time computed yet the measured speed shows.
    in.pageTime = 0;
    EXPECT_EQ(ChooseColumn(in, labels).kind, ColumnKind::RealSpeed);
}

TEST_F(GaugeColumn, RealSpeedWithLateSteps)
{
    in.stepsPerHalfSecond = 30;
    Column c = ChooseColumn(in, labels);
    EXPECT_EQ(c.top, u"Speed");
    EXPECT_EQ(c.bottom, u"30");
    // Late steps are added after the measured count as "30 - 2".
    in.latePerHalfSecond = 2;
    c = ChooseColumn(in, labels);
    EXPECT_EQ(c.bottom, u"30 - 2");
}

TEST_F(GaugeColumn, ManualMeasurementOnlyWhileArmed)
{
    in.manualValid = true;
    in.manualArmed = true;
    in.manualLps = 200;
    in.manualCps = 1234;
    Column c = ChooseColumn(in, labels);
    EXPECT_EQ(c.kind, ColumnKind::ManualSpeed);
    EXPECT_EQ(c.top, u"LPS = 200");
    EXPECT_EQ(c.bottom, u"CPS = 1234");
    in.manualArmed = false;
    // A valid measurement that is no longer armed gives no column when nothing else is set.
    EXPECT_EQ(ChooseColumn(in, labels).kind, ColumnKind::None);
}

// Check rings only when the alarm is enabled, at its exact minute, and while the options panel is
// closed. Ringing turns the alarm off, so the same minute cannot ring twice. Message zero-pads the
// time, and out-of-range input is clamped: 25:-1 becomes 23:00.
TEST(LumAlarmClock, RingsOnceInItsMinute)
{
    LumAlarmClock alarm;
    alarm.SetTime(7, 30);
    EXPECT_FALSE(alarm.Check(7, 30, false)) << "an unticked alarm never rings";
    alarm.SetEnabled(true);
    EXPECT_FALSE(alarm.Check(7, 29, false));
    EXPECT_FALSE(alarm.Check(7, 30, true)) << "not tested while the options panel is open";
    EXPECT_TRUE(alarm.Check(7, 30, false));
    EXPECT_FALSE(alarm.Enabled());
    EXPECT_FALSE(alarm.Check(7, 30, false));
    EXPECT_EQ(alarm.Message(u"Alarm - "), u"Alarm - 07:30");
    alarm.SetTime(25, -1);
    EXPECT_EQ(alarm.Message(u""), u"23:00");
}

}  // namespace
}  // namespace LumGaugeTexts
