#pragma once
// The values the options panel accepts for its number fields and lists.
// The model stores whatever a setter is given (values read from files are
// not clamped); the panel checks the user's entry against these ranges
// first and ignores anything outside them.
#include <cstdint>
#include <optional>
#include <string_view>

struct OptionRange {
    int32_t min;
    int32_t max;

    constexpr bool Contains(int64_t value) const { return value >= min && value <= max; }
};

namespace OptionRanges {
inline constexpr OptionRange Lps{1, 500};
inline constexpr OptionRange Cps{1, 500};
inline constexpr OptionRange SuperScrollThreshold{1, 100};
inline constexpr OptionRange Margins{0, 256};
inline constexpr OptionRange LineInterval{-100, 100};
inline constexpr OptionRange ProportionalKerning{-100, 100};
inline constexpr OptionRange FixedKerning{-1000, 100};
inline constexpr OptionRange ParagraphInterval{0, 100};
inline constexpr OptionRange FontSize{8, 92};
inline constexpr OptionRange CacheIndex{0, 15};
inline constexpr OptionRange AntiFlicker{0, 4};
inline constexpr OptionRange SuperScroll{0, 3};
}  // namespace OptionRanges

// An edit field's text as the panel reads it: a decimal integer (an
// optional sign, then digits only) within the range, or nothing when the
// text is no such number or lies outside.
std::optional<int32_t> ParsePanelNumber(std::u16string_view text, OptionRange range);
