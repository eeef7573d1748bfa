/*
 * Holds the live option values and turns each change into notification events. Every setter writes
 * a field and raises change flags. Raise releases them at once unless BeginUpdate/EndUpdate
 * brackets are open; in that case flags accumulate, and the outermost EndUpdate fires each raised
 * event once in a fixed order. Quality settings are writable only while QualityRulesApply() holds,
 * and their Effective getters return fallbacks otherwise. Each family's selection colour is
 * derived from its four colours and rederived whenever one of them changes.
 */
#include "settings/LumOptions.h"

#include "settings/SelectionColour.h"

// Factory values are copied in without going through the colour setters, so both families'
// selection colours must be derived here or they would stay unset.
LumOptions::LumOptions() : values_(FactoryOptionValues())
{
    FamilyColourSet(FontFamily::Proportional);
    FamilyColourSet(FontFamily::FixedWidth);
}

// ---- Update bracket and release ----

void LumOptions::BeginUpdate()
{
    // A nesting count rather than a flag: brackets may nest, as when SetAll opens one around
    // SetAllButFontWidth's own.
    ++updateCount_;
}

void LumOptions::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate keeps the count at zero and releases nothing;
    // flags raised at count zero have already fired through Raise.
    if (updateCount_ <= 0) {
        updateCount_ = 0;
        return;
    }
    // Only the outermost EndUpdate releases: Begin, Begin, End leaves the count at 1 and nothing
    // fires, and the second End reaches 0 and fires.
    if (--updateCount_ == 0)
        ReleaseEvents();
}

void LumOptions::RaiseFlags(ChangeFlag flags)
{
    // Flags are ORed in, so ten setters raising Changed inside one bracket still fire OnChange
    // only once.
    raised_ = raised_ | flags;
}

// A handler left empty is skipped instead of throwing std::bad_function_call.
static void Fire(const std::function<void()>& event)
{
    if (event)
        event();
}

void LumOptions::ReleaseEvents()
{
    // Inside a bracket the flags stay pending until the outermost EndUpdate.
    if (updateCount_ != 0)
        return;
    // Each flag is cleared before its event runs, so a handler that changes
    // an option again gets its own release instead of being swallowed.
    struct Step {
        ChangeFlag flag;
        std::function<void()> LumOptions::*event;
    };
    // Events fire in this order: OnChange, the proportional then the fixed-width appearance event,
    // then OnLayoutChange. Each step holds a pointer to the handler member, which is called
    // through this->*.
    static constexpr Step kOrder[] = {
        {ChangeFlag::Changed, &LumOptions::OnChange},
        {ChangeFlag::PropAppearance, &LumOptions::OnPropAppearanceChange},
        {ChangeFlag::FixedAppearance, &LumOptions::OnFixedAppearanceChange},
        {ChangeFlag::Layout, &LumOptions::OnLayoutChange},
    };
    for (const Step& step : kOrder) {
        // raised_ is reread at each step, so a flag that a handler's nested release has already
        // fired and cleared is not fired a second time here.
        if (!HasFlag(raised_, step.flag))
            continue;
        raised_ = static_cast<ChangeFlag>(static_cast<uint8_t>(raised_) & ~static_cast<uint8_t>(step.flag));
        Fire(this->*step.event);
    }
}

void LumOptions::FireSpeedChange()
{
    Fire(OnSpeedChange);
}

// OnViewReset takes an argument, so it cannot go through Fire; an unset handler is skipped the
// same way.
void LumOptions::FireViewReset(bool clearSelection)
{
    if (OnViewReset)
        OnViewReset(clearSelection);
}

// Outside a bracket this fires at once; inside one, ReleaseEvents returns early and the flags
// wait.
void LumOptions::Raise(ChangeFlag flags)
{
    RaiseFlags(flags);
    ReleaseEvents();
}

void LumOptions::RaiseFamily(FontFamily family)
{
    // The family's own appearance flag is always raised; Layout and Changed are added only for the
    // active family. Setting the fixed-width font size while the proportional family is active
    // raises FixedAppearance alone.
    ChangeFlag flags = family == FontFamily::Proportional ? ChangeFlag::PropAppearance : ChangeFlag::FixedAppearance;
    if (family == ActiveFamily())
        flags = flags | ChangeFlag::Layout | ChangeFlag::Changed;
    Raise(flags);
}

void LumOptions::FamilyColourSet(FontFamily family)
{
    // Each colour setter calls this before raising, so handlers already see the rederived
    // selection colour.
    const FamilyOptions& f = values_.Family(family);
    selection_[static_cast<size_t>(family)] =
        DeriveSelectionColour(f.background, f.fontColour, f.headingColour, f.firstLetterColour);
}

// ---- Reading ----

int32_t LumOptions::StoredValue(QualityOption option) const
{
    // Enumerations are widened to int32_t and bools give 1 or 0, so every quality option reads
    // back as one integer.
    switch (option) {
    case QualityOption::Automatical:
        return static_cast<int32_t>(values_.automatical);
    case QualityOption::ScrollMode:
        return static_cast<int32_t>(values_.scrollMode);
    case QualityOption::Antialiasing:
        return static_cast<int32_t>(values_.antialiasing);
    case QualityOption::AntiFlicker:
        return values_.antiFlicker;
    case QualityOption::SuperScroll:
        return values_.superScroll;
    case QualityOption::TextMovement:
        return values_.textMovementScroll ? 1 : 0;
    case QualityOption::Crop:
        return values_.crop ? 1 : 0;
    case QualityOption::CachePages:
        return values_.cacheIndex;
    }
    return 0;
}

int32_t LumOptions::EffectiveValue(QualityOption option) const
{
    // Without quality rules every option reads as 0 except ScrollMode, which reads as Hardware;
    // EffectiveCrop is then false and EffectiveCacheIndex 0, whatever is stored.
    if (QualityRulesApply())
        return StoredValue(option);
    return option == QualityOption::ScrollMode ? static_cast<int32_t>(ScrollMode::Hardware) : 0;
}

AutoMotion LumOptions::EffectiveAutomatical() const
{
    return static_cast<AutoMotion>(EffectiveValue(QualityOption::Automatical));
}

ScrollMode LumOptions::EffectiveScrollMode() const
{
    return static_cast<ScrollMode>(EffectiveValue(QualityOption::ScrollMode));
}

Antialiasing LumOptions::EffectiveAntialiasing() const
{
    return static_cast<Antialiasing>(EffectiveValue(QualityOption::Antialiasing));
}

int32_t LumOptions::EffectiveAntiFlicker() const
{
    return EffectiveValue(QualityOption::AntiFlicker);
}

int32_t LumOptions::EffectiveSuperScroll() const
{
    return EffectiveValue(QualityOption::SuperScroll);
}

bool LumOptions::EffectiveTextMovementScroll() const
{
    return EffectiveValue(QualityOption::TextMovement) != 0;
}

bool LumOptions::EffectiveCrop() const
{
    return EffectiveValue(QualityOption::Crop) != 0;
}

int32_t LumOptions::EffectiveCacheIndex() const
{
    return EffectiveValue(QualityOption::CachePages);
}

// ---- Setters raising Changed ----

void LumOptions::SetSpeedConstant(bool constant)
{
    // These setters store without comparing with the old value, so setting an unchanged value
    // still raises OnChange.
    values_.speedConstant = constant;
    Raise(ChangeFlag::Changed);
}

void LumOptions::SetLps(int32_t lps)
{
    values_.lps = lps;
    Raise(ChangeFlag::Changed);
}

void LumOptions::SetCps(int32_t cps)
{
    values_.cps = cps;
    Raise(ChangeFlag::Changed);
}

void LumOptions::SetSuperScrollThreshold(int32_t threshold)
{
    values_.superScrollThreshold = threshold;
    Raise(ChangeFlag::Changed);
}

void LumOptions::SetHideToolBar(bool on)
{
    values_.hideToolBar = on;
    Raise(ChangeFlag::Changed);
}

void LumOptions::SetScrollTitle(bool on)
{
    values_.scrollTitle = on;
    Raise(ChangeFlag::Changed);
}

void LumOptions::SetNegativeTime(bool on)
{
    values_.negativeTime = on;
    Raise(ChangeFlag::Changed);
}

void LumOptions::SetAutoScrollRunning(bool running)
{
    // A run state kept outside values_, so SetAll never changes it.
    autoScrollRunning_ = running;
    Raise(ChangeFlag::Changed);
}

// ---- Setters raising Layout and Changed ----

static constexpr ChangeFlag kLayoutChanged = ChangeFlag::Layout | ChangeFlag::Changed;

void LumOptions::SetMargins(FontFamily family, int32_t margins)
{
    MutableFamily(family).margins = margins;
    Raise(kLayoutChanged);
}

void LumOptions::SetLineInterval(FontFamily family, int32_t interval)
{
    MutableFamily(family).lineInterval = interval;
    Raise(kLayoutChanged);
}

void LumOptions::SetAlignment(Alignment alignment)
{
    values_.alignment = alignment;
    Raise(kLayoutChanged);
}

void LumOptions::SetTextFormatting(TextFormatting formatting)
{
    values_.textFormatting = formatting;
    Raise(kLayoutChanged);
}

void LumOptions::SetProportional(bool proportional)
{
    values_.proportional = proportional;
    Raise(kLayoutChanged);
}

void LumOptions::SetTeleprompter(bool on)
{
    values_.teleprompter = on;
    Raise(kLayoutChanged);
}

void LumOptions::SetTextSelection(bool on)
{
    values_.textSelection = on;
    Raise(kLayoutChanged);
}

void LumOptions::SetPriorityQuality(bool quality)
{
    values_.priorityQuality = quality;
    Raise(kLayoutChanged);
}

void LumOptions::SetAntiFlicker(int32_t level)
{
    // The level is stored in a uint8_t, so 300 would be kept as 44.
    values_.antiFlicker = static_cast<uint8_t>(level);
    Raise(kLayoutChanged);
}

void LumOptions::SetCrop(bool on)
{
    values_.crop = on;
    Raise(kLayoutChanged);
}

// ---- Quality-only setters ----

bool LumOptions::SetAutomatical(AutoMotion motion)
{
    // When quality rules do not apply, the stored value stays, no event fires and false is
    // returned.
    if (!QualityRulesApply())
        return false;
    values_.automatical = motion;
    Raise(kLayoutChanged);
    return true;
}

bool LumOptions::SetScrollMode(ScrollMode mode)
{
    if (!QualityRulesApply())
        return false;
    values_.scrollMode = mode;
    Raise(kLayoutChanged);
    return true;
}

bool LumOptions::SetAntialiasing(Antialiasing level)
{
    if (!QualityRulesApply())
        return false;
    values_.antialiasing = level;
    Raise(ChangeFlag::All);
    return true;
}

bool LumOptions::SetSuperScroll(int32_t level)
{
    if (!QualityRulesApply())
        return false;
    values_.superScroll = static_cast<uint8_t>(level);
    Raise(kLayoutChanged);
    return true;
}

bool LumOptions::SetTextMovementScroll(bool scroll)
{
    if (!QualityRulesApply())
        return false;
    values_.textMovementScroll = scroll;
    // Text movement raises Changed alone, with no Layout event.
    Raise(ChangeFlag::Changed);
    return true;
}

bool LumOptions::SetCacheIndex(int32_t index)
{
    if (!QualityRulesApply())
        return false;
    values_.cacheIndex = index;
    Raise(kLayoutChanged);
    return true;
}

// ---- Per-family setters ----

void LumOptions::SetKerning(FontFamily family, int32_t kerning)
{
    MutableFamily(family).kerning = kerning;
    RaiseFamily(family);
}

void LumOptions::SetParagraphInterval(int32_t interval)
{
    // Paragraph interval exists only for the proportional family, and all-fonts-allowed only for
    // the fixed-width one, so neither setter takes a family argument.
    MutableFamily(FontFamily::Proportional).paragraphInterval = interval;
    RaiseFamily(FontFamily::Proportional);
}

void LumOptions::SetAllFontsAllowed(bool on)
{
    MutableFamily(FontFamily::FixedWidth).allFontsAllowed = on;
    RaiseFamily(FontFamily::FixedWidth);
}

void LumOptions::SetFontName(FontFamily family, std::string_view name)
{
    MutableFamily(family).fontName.assign(name);
    RaiseFamily(family);
}

void LumOptions::SetFontSize(FontFamily family, int32_t size)
{
    MutableFamily(family).fontSize = size;
    RaiseFamily(family);
}

void LumOptions::SetBold(FontFamily family, bool on)
{
    MutableFamily(family).bold = on;
    RaiseFamily(family);
}

void LumOptions::SetItalic(FontFamily family, bool on)
{
    MutableFamily(family).italic = on;
    RaiseFamily(family);
}

void LumOptions::SetUnderline(FontFamily family, bool on)
{
    MutableFamily(family).underline = on;
    RaiseFamily(family);
}

void LumOptions::SetStrikeout(FontFamily family, bool on)
{
    MutableFamily(family).strikeout = on;
    RaiseFamily(family);
}

void LumOptions::SetBackground(FontFamily family, Colour colour)
{
    MutableFamily(family).background = colour;
    FamilyColourSet(family);
    RaiseFamily(family);
}

void LumOptions::SetFontColour(FontFamily family, Colour colour)
{
    MutableFamily(family).fontColour = colour;
    FamilyColourSet(family);
    RaiseFamily(family);
}

void LumOptions::SetHeadingColour(FontFamily family, Colour colour)
{
    MutableFamily(family).headingColour = colour;
    FamilyColourSet(family);
    RaiseFamily(family);
}

void LumOptions::SetFirstLetterColour(FontFamily family, Colour colour)
{
    MutableFamily(family).firstLetterColour = colour;
    FamilyColourSet(family);
    RaiseFamily(family);
}

// ---- Groups of setters ----

void LumOptions::StoreFamilyFont(FontFamily family, const FamilyFont& font)
{
    // The bracket makes the seven setters' raised flags fire once, at EndUpdate, or at the
    // caller's outermost EndUpdate when a bracket is already open.
    BeginUpdate();
    SetFontColour(family, font.colour);
    SetFontName(family, font.name);
    SetFontSize(family, font.size);
    SetBold(family, font.bold);
    SetItalic(family, font.italic);
    SetUnderline(family, font.underline);
    SetStrikeout(family, font.strikeout);
    EndUpdate();
}

// The inverse of StoreFamilyFont: the same seven fields, read back from the family's current
// values.
FamilyFont LumOptions::MakeFamilyFont(FontFamily family) const
{
    const FamilyOptions& f = Family(family);
    FamilyFont font;
    font.name = f.fontName;
    font.size = f.fontSize;
    font.bold = f.bold;
    font.italic = f.italic;
    font.underline = f.underline;
    font.strikeout = f.strikeout;
    font.colour = f.fontColour;
    return font;
}

void LumOptions::SetAll(const OptionValues& values)
{
    // SetAllButFontWidth leaves proportional alone; SetAll adds it, and its outer bracket keeps
    // the nested bracket's EndUpdate from releasing before everything is set.
    BeginUpdate();
    SetProportional(values.proportional);
    SetAllButFontWidth(values);
    EndUpdate();
}

void LumOptions::SetAllButFontWidth(const OptionValues& v)
{
    BeginUpdate();
    // Both families get every shared field. Each colour setter rederives the selection colour, so
    // after the fourth one it reflects all four new colours.
    for (FontFamily family : {FontFamily::Proportional, FontFamily::FixedWidth}) {
        const FamilyOptions& f = v.Family(family);
        SetFontName(family, f.fontName);
        SetFontSize(family, f.fontSize);
        SetBold(family, f.bold);
        SetItalic(family, f.italic);
        SetUnderline(family, f.underline);
        SetStrikeout(family, f.strikeout);
        SetMargins(family, f.margins);
        SetLineInterval(family, f.lineInterval);
        SetKerning(family, f.kerning);
        SetBackground(family, f.background);
        SetFontColour(family, f.fontColour);
        SetHeadingColour(family, f.headingColour);
        SetFirstLetterColour(family, f.firstLetterColour);
    }
    SetParagraphInterval(v.Family(FontFamily::Proportional).paragraphInterval);
    SetAllFontsAllowed(v.Family(FontFamily::FixedWidth).allFontsAllowed);
    SetTextFormatting(v.textFormatting);
    SetAlignment(v.alignment);
    SetSpeedConstant(v.speedConstant);
    SetLps(v.lps);
    SetCps(v.cps);
    SetSuperScrollThreshold(v.superScrollThreshold);
    // The quality-only setters here (automatical, scroll mode, antialiasing, super scroll, text
    // movement, cache pages) change nothing when quality rules do not apply, and their results are
    // ignored, so those live values stay as they were.
    SetAutomatical(v.automatical);
    SetScrollMode(v.scrollMode);
    SetAntialiasing(v.antialiasing);
    SetAntiFlicker(v.antiFlicker);
    SetSuperScroll(v.superScroll);
    SetTextMovementScroll(v.textMovementScroll);
    SetCrop(v.crop);
    SetCacheIndex(v.cacheIndex);
    SetPriorityQuality(v.priorityQuality);
    SetTeleprompter(v.teleprompter);
    SetHideToolBar(v.hideToolBar);
    SetTextSelection(v.textSelection);
    SetScrollTitle(v.scrollTitle);
    SetNegativeTime(v.negativeTime);
    EndUpdate();
}
