#pragma once
// The live option set that every layout, rendering, scrolling and window
// decision reads. Options change only through the setters below. A setter
// stores its value and raises the change flags the setting affects; the
// flags are turned into events at once, or, inside BeginUpdate/EndUpdate,
// once when the outermost EndUpdate runs. Events are plain callables bound
// by the owner (the main window), so this class stays free of any toolkit.
//
// Eight settings only take effect under the Quality priority. Readers go
// through EffectiveValue (or the Effective* getters), which reads the
// fallback under the Speed priority while the stored value is kept for the
// next switch back to Quality and for saving.
#include "settings/OptionValues.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Change flags, released in the order Changed, PropAppearance,
// FixedAppearance, Layout.
enum class ChangeFlag : uint8_t {
    None = 0,
    Changed = 1,
    PropAppearance = 2,
    FixedAppearance = 4,
    Layout = 8,
    All = 15,
};

constexpr ChangeFlag operator|(ChangeFlag a, ChangeFlag b)
{
    return static_cast<ChangeFlag>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

constexpr bool HasFlag(ChangeFlag set, ChangeFlag flag)
{
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

// The settings with a quality-only fallback.
enum class QualityOption : uint8_t {
    Automatical,   // falls back to Scroll
    ScrollMode,    // falls back to Hardware
    Antialiasing,  // falls back to None
    AntiFlicker,   // falls back to 0
    SuperScroll,   // falls back to 0
    TextMovement,  // falls back to Jump (0)
    Crop,          // falls back to off
    CachePages,    // falls back to 0
};

// What the font dialog returns for one family.
struct FamilyFont {
    std::string name;  // bytes in the system ANSI code page
    int32_t size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Colour colour = 0;
};

class LumOptions {
public:
    // Starts with the factory values, the auto-scroll running flag off and
    // the selection colours derived from the factory colours.
    LumOptions();
    LumOptions(const LumOptions&) = delete;
    LumOptions& operator=(const LumOptions&) = delete;

    // Events, bound by the owner. Any of them may be left empty.
    std::function<void()> OnChange;
    std::function<void()> OnPropAppearanceChange;
    std::function<void()> OnFixedAppearanceChange;
    std::function<void()> OnLayoutChange;
    // Fired directly, never through a flag.
    std::function<void()> OnSpeedChange;
    std::function<void(bool clearSelection)> OnViewReset;

    // ---- Update bracket and event release ----
    void BeginUpdate();
    // Never lowers the counter below 0; releases the raised flags when it
    // brings the counter to 0.
    void EndUpdate();
    int32_t UpdateCount() const { return updateCount_; }
    // Raises flags without storing anything (the Priority radio group raises
    // all four after its store).
    void RaiseFlags(ChangeFlag flags);
    // When the update counter is 0: for each raised flag in release order,
    // clear it and fire its event.
    void ReleaseEvents();
    ChangeFlag RaisedFlags() const { return raised_; }
    void FireSpeedChange();
    void FireViewReset(bool clearSelection);

    // ---- Guards ----
    // The options panel's refresh guard; the model itself never reads it.
    bool PanelGuard() const { return panelGuard_; }
    void SetPanelGuard(bool on) { panelGuard_ = on; }
    // While on, quality-only settings read and store as under Quality.
    bool RawAccess() const { return rawAccess_; }
    void SetRawAccess(bool on) { rawAccess_ = on; }

    // ---- Reading ----
    // The read rule of the quality-only settings, as an integer (enums as
    // their numbers, flags as 0 or 1).
    int32_t EffectiveValue(QualityOption option) const;
    // The stored value of a quality-only setting, whatever the priority.
    int32_t StoredValue(QualityOption option) const;
    bool QualityRulesApply() const { return values_.priorityQuality || rawAccess_; }

    AutoMotion EffectiveAutomatical() const;
    ScrollMode EffectiveScrollMode() const;
    Antialiasing EffectiveAntialiasing() const;
    int32_t EffectiveAntiFlicker() const;
    int32_t EffectiveSuperScroll() const;
    bool EffectiveTextMovementScroll() const;
    bool EffectiveCrop() const;
    int32_t EffectiveCacheIndex() const;

    // Every stored value, for saving, profiles and the panel's number
    // fields. Readers of the eight quality-only settings use the Effective
    // getters instead.
    const OptionValues& Stored() const { return values_; }

    const FamilyOptions& Family(FontFamily family) const { return values_.Family(family); }
    FontFamily ActiveFamily() const
    {
        return values_.proportional ? FontFamily::Proportional : FontFamily::FixedWidth;
    }
    const FamilyOptions& Active() const { return Family(ActiveFamily()); }
    // Derived from the family's four colours, never stored.
    Colour SelectionColour(FontFamily family) const { return selection_[static_cast<size_t>(family)]; }

    bool Proportional() const { return values_.proportional; }
    TextFormatting Formatting() const { return values_.textFormatting; }
    Alignment Align() const { return values_.alignment; }
    bool SpeedConstant() const { return values_.speedConstant; }
    int32_t Lps() const { return values_.lps; }
    int32_t Cps() const { return values_.cps; }
    int32_t SuperScrollThreshold() const { return values_.superScrollThreshold; }
    bool PriorityQuality() const { return values_.priorityQuality; }
    bool Teleprompter() const { return values_.teleprompter; }
    bool HideToolBar() const { return values_.hideToolBar; }
    bool TextSelection() const { return values_.textSelection; }
    bool ScrollTitle() const { return values_.scrollTitle; }
    bool NegativeTime() const { return values_.negativeTime; }
    // Never stored; off after every start and every book opening.
    bool AutoScrollRunning() const { return autoScrollRunning_; }

    // ---- Setters ----
    // Each stores, raises the flags of its options panel control and, when
    // the update counter is 0, releases them. Storing an equal value still
    // raises the flags. "When in use" below: Layout and Changed are raised
    // only when Font Width selects that family.

    // Changed.
    void SetSpeedConstant(bool constant);
    void SetLps(int32_t lps);
    void SetCps(int32_t cps);
    void SetSuperScrollThreshold(int32_t threshold);
    void SetHideToolBar(bool on);
    void SetScrollTitle(bool on);
    void SetNegativeTime(bool on);
    void SetAutoScrollRunning(bool running);

    // Layout, Changed.
    void SetMargins(FontFamily family, int32_t margins);
    void SetLineInterval(FontFamily family, int32_t interval);
    void SetAlignment(Alignment alignment);
    void SetTextFormatting(TextFormatting formatting);
    void SetProportional(bool proportional);
    void SetTeleprompter(bool on);
    void SetTextSelection(bool on);
    // Layout and Changed only, as the popup entry "Quality / Speed" and
    // profiles do; the panel's radio group then raises all four flags.
    void SetPriorityQuality(bool quality);
    // Stored whatever the priority.
    void SetAntiFlicker(int32_t level);
    void SetCrop(bool on);

    // Quality-only: stored only when QualityRulesApply(); otherwise nothing
    // is stored, no flag is raised and the result is false.
    bool SetAutomatical(AutoMotion motion);   // Layout, Changed
    bool SetScrollMode(ScrollMode mode);      // Layout, Changed
    bool SetAntialiasing(Antialiasing level);  // all four flags
    bool SetSuperScroll(int32_t level);       // Layout, Changed
    bool SetTextMovementScroll(bool scroll);  // Changed
    bool SetCacheIndex(int32_t index);        // Layout, Changed

    // The family's appearance flag; Layout, Changed when in use.
    void SetKerning(FontFamily family, int32_t kerning);
    void SetParagraphInterval(int32_t interval);  // proportional family
    void SetAllFontsAllowed(bool on);             // fixed-width family
    void SetFontName(FontFamily family, std::string_view name);
    void SetFontSize(FontFamily family, int32_t size);
    void SetBold(FontFamily family, bool on);
    void SetItalic(FontFamily family, bool on);
    void SetUnderline(FontFamily family, bool on);
    void SetStrikeout(FontFamily family, bool on);
    // The four colours also derive the family's selection colour again.
    void SetBackground(FontFamily family, Colour colour);
    void SetFontColour(FontFamily family, Colour colour);
    void SetHeadingColour(FontFamily family, Colour colour);
    void SetFirstLetterColour(FontFamily family, Colour colour);

    // The font dialog's result: colour, name, size, bold, italic, underline,
    // strikeout in that order inside one update bracket, so the collected
    // events are released once.
    void StoreFamilyFont(FontFamily family, const FamilyFont& font);
    // What the font dialog is preset with.
    FamilyFont MakeFamilyFont(FontFamily family) const;

    // Every setting of `values` through the setters (Font Width first),
    // inside one update bracket. Quality-only settings are stored only when
    // QualityRulesApply().
    void SetAll(const OptionValues& values);
    // The same for every setting but Font Width.
    void SetAllButFontWidth(const OptionValues& values);

private:
    void Raise(ChangeFlag flags);
    void RaiseFamily(FontFamily family);
    void FamilyColourSet(FontFamily family);
    FamilyOptions& MutableFamily(FontFamily family) { return values_.Family(family); }

    OptionValues values_;
    int32_t updateCount_ = 0;
    Colour selection_[2] = {0, 0};
    bool autoScrollRunning_ = false;
    ChangeFlag raised_ = ChangeFlag::None;
    bool panelGuard_ = false;
    bool rawAccess_ = false;
};
