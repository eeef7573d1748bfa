#pragma once
// The fixed sizes of the reading surface's layout, in logical pixels unless
// said otherwise (the model turns each into device pixels once). They are part of how every book has always looked, so
// they are named once here rather than repeated as bare numbers.
namespace LumLayoutConstants {

// A tab in the book text stands for this many spaces.
constexpr int kTabSpaces = 8;
// A line box is the font's height plus this much room, split evenly above
// and below the character cell.
constexpr int kLinePadding = 4;
// A page move leaves this fraction (1 / n) of a line box between the edge
// of the surface and the line brought next to it.
constexpr int kEndGapDivisor = 20;
// The scratch bitmap words are drawn into is never lower than this.
constexpr int kMinScratchRows = 4;
// A slanted face leans out by up to a third of its line box; the scratch
// bitmap and every word image get that much room on the right.
constexpr int kItalicSlantDivisor = 3;
constexpr int kItalicScratchRounding = 5;
// The wave bar's height in rows.
constexpr int kWaveBarRows = 2;
// The end-of-book marker: its text and its character height.
constexpr char16_t kEndMarkerText[] = u"THE END";
constexpr int kEndMarkerHeight = 64;
// Coverage images a word can have: the plain one and up to three copies
// shifted up by a fraction of a pixel for sub-pixel scrolling.
constexpr int kPhaseCount = 4;
constexpr int kMaxSuperScroll = 3;
constexpr int kMaxAntiFlicker = 4;
// 32-bit sums the accumulator row holds per surface pixel.
constexpr int kAccumulatorSlots = 6;
// A stored reading position keeps its row as a fraction of the surface
// height in these units.
constexpr int kStoredRowUnits = 65536;
constexpr int kStoredRowShift = 16;
static_assert(kStoredRowUnits == 1 << kStoredRowShift);

}  // namespace LumLayoutConstants
