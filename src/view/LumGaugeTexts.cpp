/*
 * Turns the gauge's numbers into UTF-16 texts built from whole-number digits by Number and
 * TwoDigits. ChooseColumn picks one column content by fixed priority: a recent speed change, then
 * the page countdown, then the measured speed, then the armed manual speed, otherwise None with
 * empty lines.
 */
#include "view/LumGaugeTexts.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds during which a speed change shows the new setting.
constexpr double kSpeedSettingSeconds = 2.0;
// 3599 seconds is the largest wait that fits minutes:seconds below an hour: 3599 / 60 = 59 and
// 3599 % 60 = 59, so "59:59".
constexpr int kLongestPageWait = 3599;
constexpr int kMaxHours = 99;

std::u16string Number(int64_t value)
{
    const std::string digits = std::to_string(value);
    // Widening each char works because the digits and '-' are ASCII.
    return std::u16string(digits.begin(), digits.end());
}

std::u16string TwoDigits(int value)
{
    std::u16string text = Number(value);
    // Pads one-digit values only: 5 gives "05", while 12 stays "12".
    if (text.size() < 2)
        text.insert(text.begin(), u'0');
    return text;
}

}  // namespace

namespace LumGaugeTexts {

std::u16string Percent(int permille)
{
    permille = std::clamp(permille, 0, 1000);
    // 457 tenths give "45" "." "7" "%", so "45.7%".
    return Number(permille / 10) + u"." + Number(permille % 10) + u"%";
}

std::u16string Clock(int hour, int minute)
{
    return Number(hour) + u":" + TwoDigits(minute);
}

std::u16string ReadingTimeLeft(double minutes)
{
    // The negated test also turns NaN into an empty text.
    if (!(minutes > 0))
        return {};
    // Hours beyond what the display holds (and absurd estimates) read as
    // the largest time it can show.
    if (minutes >= 60.0 * (kMaxHours + 1))
        return Number(kMaxHours) + u":59";
    // 125.7 minutes gives 2 hours and floor(5.7) = 5 minutes, so "2:05"; from 6000 minutes on the
    // text is "99:59".
    const int hours = int(std::floor(minutes / 60));
    const int rest = int(std::floor(minutes - 60.0 * hours));
    return Number(hours) + u":" + TwoDigits(rest);
}

std::u16string PageTimeLeft(double pageTime, double elapsed)
{
    const double left = pageTime - elapsed;
    // Truncates toward zero before clamping; NaN or infinity show 0. pageTime 10 and elapsed 3.6
    // leave 6.4, so "0:06".
    const int seconds = std::isfinite(left) ? int(std::clamp(std::trunc(left), 0.0, double(kLongestPageWait))) : 0;
    return Number(seconds / 60) + u":" + TwoDigits(seconds % 60);
}

Column ChooseColumn(const ColumnInputs& in, const ColumnLabels& labels)
{
    // sinceSpeedChange defaults to 1e9, so the setting shows only once a caller sets a recent
    // time.
    if (in.sinceSpeedChange < kSpeedSettingSeconds) {
        if (in.speedConstant)
            return {ColumnKind::SpeedSetting, labels.speedConst, Number(in.lps)};
        return {ColumnKind::SpeedSetting, labels.speedVar, Number(in.cps)};
    }
    if (in.autoScroll && in.pageDownMotion && in.pageTime > 0)
        return {ColumnKind::PageTimeLeft, {}, PageTimeLeft(in.pageTime, in.pageElapsed)};
    if (in.stepsPerHalfSecond > 0) {
        std::u16string value = Number(in.stepsPerHalfSecond);
        // 12 steps and 3 late ones read "12 - 3"; with no late steps, just "12".
        if (in.latePerHalfSecond > 0)
            value += u" - " + Number(in.latePerHalfSecond);
        return {ColumnKind::RealSpeed, labels.speedReal, value};
    }
    if (in.manualValid && in.manualArmed)
        return {ColumnKind::ManualSpeed, labels.lps + Number(in.manualLps), labels.cps + Number(in.manualCps)};
    return {};
}

}  // namespace LumGaugeTexts
