#pragma once
// The texts of the tool bar's gauge and title scroller, as pure functions
// of the numbers they show: the reading position in percent, the clock,
// the estimated reading time left, the time to the next page turn, and the
// choice of what the gauge's text column says.
#include <cstdint>
#include <string>

namespace LumGaugeTexts {

// "p div 10" "." "p mod 10" "%" for a position in tenths of a percent;
// values outside 0..1000 are clamped.
std::u16string Percent(int permille);

// The clock: hours without a leading zero, two-digit minutes ("7:05").
std::u16string Clock(int hour, int minute);

// The estimated reading time left, hours ":" two-digit minutes; 99:59 once
// the hours pass 99; empty when there is no estimate (minutes <= 0).
std::u16string ReadingTimeLeft(double minutes);

// The time to the next page turn: pageTime - elapsed seconds, whole
// seconds clamped to 0..3599, as minutes ":" two-digit seconds ("0:06").
std::u16string PageTimeLeft(double pageTime, double elapsed);

// What the gauge's text column shows, by priority.
enum class ColumnKind : uint8_t {
    None,
    SpeedSetting,   // "Constant" over LPS or "Variable" over CPS
    PageTimeLeft,   // one line, centred vertically
    RealSpeed,      // "Speed" over steps per half second [ " - " late ]
    ManualSpeed,    // "LPS = n" over "CPS = n", right-aligned
};

struct ColumnInputs {
    double sinceSpeedChange = 1e9;  // seconds
    bool speedConstant = true;
    int lps = 0;
    int cps = 0;
    bool autoScroll = false;
    bool pageDownMotion = false;
    double pageTime = 0;     // seconds per page, 0 = not computed
    double pageElapsed = 0;  // seconds since the page began
    int64_t stepsPerHalfSecond = 0;
    int64_t latePerHalfSecond = 0;
    bool manualValid = false;
    bool manualArmed = false;
    int manualLps = 0;
    int manualCps = 0;
};

// The interface texts the column uses.
struct ColumnLabels {
    std::u16string speedConst;  // "SpeedConst"
    std::u16string speedVar;    // "SpeedVar"
    std::u16string speedReal;   // "SpeedReal"
    std::u16string lps;         // "LPS = "
    std::u16string cps;         // "CPS = "
};

struct Column {
    ColumnKind kind = ColumnKind::None;
    std::u16string top;
    std::u16string bottom;  // the only line of PageTimeLeft
};

Column ChooseColumn(const ColumnInputs& in, const ColumnLabels& labels);

}  // namespace LumGaugeTexts
