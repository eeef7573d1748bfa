/*
 * Tests LumOptions, the option set behind the settings panel, along with the selection-colour
 * derivation and panel number parsing. Setters raise change flags that are released as events in
 * the fixed order Change, Prop, Fixed, Layout. The release happens at once, or once at the
 * outermost end of a BeginUpdate/EndUpdate bracket. Quality options are stored apart from what the
 * Effective readers report: under the Speed priority the readers give fallbacks and most quality
 * setters refuse, unless raw access is on. Each family's selection colour is recomputed from its
 * four colours whenever one of them is set.
 */
#include "settings/LumOptions.h"
#include "settings/OptionRanges.h"
#include "settings/SelectionColour.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Binds every event of an option set to a log of their names.
struct EventLog {
    std::vector<std::string> events;

    // Each handler appends a fixed name, and OnViewReset logs its flag as Reset or Reset(clear),
    // so a test can check both which events fired and their order.
    explicit EventLog(LumOptions& o)
    {
        o.OnChange = [this] { events.push_back("Change"); };
        o.OnPropAppearanceChange = [this] { events.push_back("Prop"); };
        o.OnFixedAppearanceChange = [this] { events.push_back("Fixed"); };
        o.OnLayoutChange = [this] { events.push_back("Layout"); };
        o.OnSpeedChange = [this] { events.push_back("Speed"); };
        o.OnViewReset = [this](bool clear) { events.push_back(clear ? "Reset(clear)" : "Reset"); };
    }
    // Swapping the log out empties it, so each check sees only the events since the previous Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

using Strings = std::vector<std::string>;
constexpr FontFamily kProp = FontFamily::Proportional;
constexpr FontFamily kFixed = FontFamily::FixedWidth;

TEST(LumOptions, StartsWithTheBuiltInDefaults)
{
    LumOptions o;
    const FamilyOptions& p = o.Family(kProp);
    const FamilyOptions& f = o.Family(kFixed);
    EXPECT_EQ(p.fontName, "Comic Sans MS");
    EXPECT_EQ(f.fontName, "Lucida Console");
    EXPECT_EQ(p.fontSize, 26);
    EXPECT_EQ(f.fontSize, 12);
    EXPECT_EQ(p.margins, 5);
    EXPECT_EQ(f.margins, 15);
    EXPECT_EQ(p.lineInterval, 0);
    EXPECT_EQ(f.lineInterval, 4);
    EXPECT_EQ(p.paragraphInterval, 8);
    EXPECT_EQ(p.background, 0xA4BBB8u);
    EXPECT_EQ(f.background, 0xA4BBB8u);
    EXPECT_EQ(p.fontColour, 0x533F00u);
    EXPECT_EQ(f.fontColour, 0x4A3800u);
    EXPECT_EQ(p.headingColour, 0x0000A5u);
    EXPECT_EQ(f.firstLetterColour, 0xFFFFFFu);
    EXPECT_TRUE(o.Proportional());
    EXPECT_EQ(o.Formatting(), TextFormatting::FullHyphen);
    EXPECT_EQ(o.Align(), Alignment::Full);
    EXPECT_TRUE(o.SpeedConstant());
    EXPECT_EQ(o.Lps(), 50);
    EXPECT_EQ(o.Cps(), 30);
    EXPECT_EQ(o.SuperScrollThreshold(), 40);
    EXPECT_EQ(o.EffectiveScrollMode(), ScrollMode::Hardware);
    EXPECT_TRUE(o.EffectiveTextMovementScroll());
    EXPECT_TRUE(o.EffectiveCrop());
    EXPECT_TRUE(o.PriorityQuality());
    EXPECT_TRUE(o.TextSelection());
    EXPECT_TRUE(o.ScrollTitle());
    EXPECT_FALSE(o.Teleprompter());
    EXPECT_FALSE(o.AutoScrollRunning());
    // Stored compares equal to FactoryOptionValues, so the constructor defaults and the factory
    // values must be kept in step.
    EXPECT_EQ(o.Stored(), FactoryOptionValues());
    // The starting selection colour is derived from the proportional family's default background,
    // font, heading and first-letter colours.
    EXPECT_EQ(o.SelectionColour(kProp), DeriveSelectionColour(0xA4BBB8, 0x533F00, 0x0000A5, 0xFFFFFF));
}

// Each setter releases the events of the flags its panel control raises, in
// the order Change, Prop, Fixed, Layout. The proportional family is in use.
TEST(LumOptions, SettersReleaseTheirFlagsInOrder)
{
    struct Case {
        const char* what;
        std::function<void(LumOptions&)> set;
        Strings expected;
    };
    // Raised flags depend on which family is in use. While proportional is active, a fixed-family
    // change raises only Fixed. Setting an equal value still raises Change.
    const std::vector<Case> cases = {
        {"LPS", [](LumOptions& o) { o.SetLps(500); }, {"Change"}},
        {"speed kind", [](LumOptions& o) { o.SetSpeedConstant(false); }, {"Change"}},
        {"hide toolbar", [](LumOptions& o) { o.SetHideToolBar(true); }, {"Change"}},
        {"fixed margins", [](LumOptions& o) { o.SetMargins(kFixed, 3); }, {"Change", "Layout"}},
        {"alignment", [](LumOptions& o) { o.SetAlignment(Alignment::Center); }, {"Change", "Layout"}},
        {"priority", [](LumOptions& o) { o.SetPriorityQuality(false); }, {"Change", "Layout"}},
        {"crop", [](LumOptions& o) { o.SetCrop(false); }, {"Change", "Layout"}},
        {"text movement", [](LumOptions& o) { o.SetTextMovementScroll(false); }, {"Change"}},
        {"antialiasing", [](LumOptions& o) { o.SetAntialiasing(Antialiasing::X4); },
            {"Change", "Prop", "Fixed", "Layout"}},
        {"prop kerning", [](LumOptions& o) { o.SetKerning(kProp, -3); }, {"Change", "Prop", "Layout"}},
        {"fixed kerning", [](LumOptions& o) { o.SetKerning(kFixed, -3); }, {"Fixed"}},
        {"fixed colour", [](LumOptions& o) { o.SetBackground(kFixed, 0); }, {"Fixed"}},
        {"all fonts allowed", [](LumOptions& o) { o.SetAllFontsAllowed(true); }, {"Fixed"}},
        {"paragraph interval", [](LumOptions& o) { o.SetParagraphInterval(10); }, {"Change", "Prop", "Layout"}},
        {"prop font size", [](LumOptions& o) { o.SetFontSize(kProp, 30); }, {"Change", "Prop", "Layout"}},
        {"equal value", [](LumOptions& o) { o.SetLps(o.Lps()); }, {"Change"}},
    };
    for (const Case& c : cases) {
        // A fresh object per case keeps events from one setter out of the next case's log.
        LumOptions o;
        EventLog log(o);
        c.set(o);
        EXPECT_EQ(log.Take(), c.expected) << c.what;
        // After the release no flag remains raised.
        EXPECT_EQ(o.RaisedFlags(), ChangeFlag::None) << c.what;
    }
}

TEST(LumOptions, FamilySettersFollowTheFamilyInUse)
{
    LumOptions o;
    o.SetProportional(false);
    EventLog log(o);
    // With the fixed family in use, fixed kerning raises the full Change, Fixed, Layout set, while
    // a proportional colour raises only Prop.
    o.SetKerning(kFixed, 5);
    EXPECT_EQ(log.Take(), (Strings{"Change", "Fixed", "Layout"}));
    o.SetHeadingColour(kProp, 0x123456);
    EXPECT_EQ(log.Take(), (Strings{"Prop"}));
}

TEST(LumOptions, UpdateBracketReleasesOnceAtTheOutermostEnd)
{
    LumOptions o;
    EventLog log(o);
    o.BeginUpdate();
    o.BeginUpdate();
    o.SetLps(70);
    o.SetKerning(kFixed, 2);
    // This inner EndUpdate only takes the counter from 2 to 1, so nothing is released yet.
    o.EndUpdate();
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(o.UpdateCount(), 1);
    // Changes made after the inner end are still held, because the outer bracket is open.
    o.SetMargins(kProp, 9);
    EXPECT_TRUE(log.events.empty());
    o.EndUpdate();
    // Flags from all three setters merge, so Change, Fixed and Layout each fire once, in order.
    EXPECT_EQ(log.Take(), (Strings{"Change", "Fixed", "Layout"}));
    EXPECT_EQ(o.Lps(), 70);
    // An unbalanced EndUpdate leaves the counter at 0 and fires nothing.
    o.EndUpdate();
    EXPECT_EQ(o.UpdateCount(), 0);
    EXPECT_TRUE(log.events.empty());
}

// A handler that changes an option again gets its own release, and no flag
// is lost or fired twice.
TEST(LumOptions, HandlerChangingAnOptionIsReleasedAgain)
{
    LumOptions o;
    Strings events;
    int changes = 0;
    // The first Change handler sets the cache index and gets a nested release. The log shows that
    // release runs before the pending Layout, and Layout still fires only once. The counter stops
    // a second nesting.
    o.OnChange = [&] {
        events.push_back("Change");
        if (++changes == 1)
            o.SetCacheIndex(0);
    };
    o.OnLayoutChange = [&] { events.push_back("Layout"); };
    o.SetAlignment(Alignment::Left);
    EXPECT_EQ(events, (Strings{"Change", "Change", "Layout"}));
}

TEST(LumOptions, SpeedPriorityReadsFallbacksAndKeepsStoredValues)
{
    LumOptions o;
    o.SetAntialiasing(Antialiasing::X3);
    o.SetScrollMode(ScrollMode::DirectX);
    o.SetAutomatical(AutoMotion::Wave);
    o.SetSuperScroll(2);
    o.SetAntiFlicker(3);
    o.SetCacheIndex(7);
    o.SetTextMovementScroll(true);
    o.SetPriorityQuality(false);

    // Speed was chosen after storing, so every Effective reader returns its fallback: no
    // antialiasing, hardware scrolling, plain scroll motion, zero super scroll, anti-flicker and
    // cache, and text movement and crop off.
    EXPECT_EQ(o.EffectiveAntialiasing(), Antialiasing::None);
    EXPECT_EQ(o.EffectiveScrollMode(), ScrollMode::Hardware);
    EXPECT_EQ(o.EffectiveAutomatical(), AutoMotion::Scroll);
    EXPECT_EQ(o.EffectiveSuperScroll(), 0);
    EXPECT_EQ(o.EffectiveAntiFlicker(), 0);
    EXPECT_EQ(o.EffectiveCacheIndex(), 0);
    EXPECT_FALSE(o.EffectiveTextMovementScroll());
    EXPECT_FALSE(o.EffectiveCrop());
    // The stored values stay as set; StoredValue reports the scroll mode as its stored number.
    EXPECT_EQ(o.Stored().antialiasing, Antialiasing::X3);
    EXPECT_EQ(o.StoredValue(QualityOption::ScrollMode), 2);

    // Raw access makes the Effective readers return stored values even under Speed, e.g. cache 7.
    o.SetRawAccess(true);
    EXPECT_EQ(o.EffectiveAntialiasing(), Antialiasing::X3);
    EXPECT_EQ(o.EffectiveValue(QualityOption::CachePages), 7);
    o.SetRawAccess(false);

    // Returning to Quality brings the stored values back without setting them again.
    o.SetPriorityQuality(true);
    EXPECT_EQ(o.EffectiveAntialiasing(), Antialiasing::X3);
    EXPECT_EQ(o.EffectiveScrollMode(), ScrollMode::DirectX);
    EXPECT_EQ(o.EffectiveAutomatical(), AutoMotion::Wave);
    EXPECT_EQ(o.EffectiveAntiFlicker(), 3);
}

TEST(LumOptions, SpeedPriorityDropsQualityOnlyChangesExceptAntiFlickerAndCrop)
{
    LumOptions o;
    o.SetPriorityQuality(false);
    EventLog log(o);
    // Each refused setter returns false, raises no event and leaves its stored default untouched.
    EXPECT_FALSE(o.SetAntialiasing(Antialiasing::X2));
    EXPECT_FALSE(o.SetScrollMode(ScrollMode::Software));
    EXPECT_FALSE(o.SetAutomatical(AutoMotion::PageDown));
    EXPECT_FALSE(o.SetSuperScroll(1));
    EXPECT_FALSE(o.SetTextMovementScroll(false));
    EXPECT_FALSE(o.SetCacheIndex(4));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(o.Stored().antialiasing, Antialiasing::None);
    EXPECT_EQ(o.Stored().scrollMode, ScrollMode::Hardware);
    EXPECT_EQ(o.Stored().cacheIndex, 0);
    EXPECT_TRUE(o.Stored().textMovementScroll);

    // Anti-flicker and crop are stored under Speed as well.
    o.SetAntiFlicker(2);
    o.SetCrop(false);
    EXPECT_EQ(o.Stored().antiFlicker, 2);
    EXPECT_FALSE(o.Stored().crop);

    o.SetRawAccess(true);
    // Under raw access the same setter is accepted and stores.
    EXPECT_TRUE(o.SetAntialiasing(Antialiasing::X2));
    EXPECT_EQ(o.Stored().antialiasing, Antialiasing::X2);
}

TEST(LumOptions, StoreFamilyFontReleasesOnceAndDerivesTheSelection)
{
    LumOptions o;
    EventLog log(o);
    FamilyFont font;
    font.name = "DejaVu Serif";
    font.size = 30;
    font.bold = true;
    font.strikeout = true;
    font.colour = 0x000000;
    // Storing a whole font releases one Change, Prop, Layout set rather than one per field.
    // Italic, left unset in the FamilyFont, ends false.
    o.StoreFamilyFont(kProp, font);
    EXPECT_EQ(log.Take(), (Strings{"Change", "Prop", "Layout"}));
    const FamilyOptions& p = o.Family(kProp);
    EXPECT_EQ(p.fontName, "DejaVu Serif");
    EXPECT_EQ(p.fontSize, 30);
    EXPECT_TRUE(p.bold);
    EXPECT_FALSE(p.italic);
    EXPECT_TRUE(p.strikeout);
    EXPECT_EQ(p.fontColour, 0u);
    // The font colour change also recomputes the family's selection colour.
    EXPECT_EQ(o.SelectionColour(kProp), DeriveSelectionColour(p.background, 0, p.headingColour, p.firstLetterColour));
    // MakeFamilyFont reads the stored family fields back into a FamilyFont, so it round-trips with
    // StoreFamilyFont.
    const FamilyFont back = o.MakeFamilyFont(kProp);
    EXPECT_EQ(back.name, font.name);
    EXPECT_EQ(back.size, 30);
    EXPECT_TRUE(back.bold);
}

TEST(SelectionColour, PicksTheCandidateFarthestFromAllFourColours)
{
    struct Case {
        Colour background, font, heading, first;
        Colour expected;
    };
    // When all four inputs are equal the pick depends on their shade: all black gives white, while
    // all white and mid-gray both give black.
    const Case cases[] = {
        {0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF},
        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000},
        {0x808080, 0x808080, 0x808080, 0x808080, 0x000000},
        // Between black and white the dark green half level keeps the most
        // distance: its green is far from both ends.
        {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0x008000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeriveSelectionColour(c.background, c.font, c.heading, c.first), c.expected)
            << std::hex << c.background << " " << c.font;
}

TEST(SelectionColour, FollowsEveryColourSetter)
{
    LumOptions o;
    for (FontFamily f : {kProp, kFixed}) {
        o.SetBackground(f, 0);
        o.SetFontColour(f, 0);
        o.SetHeadingColour(f, 0);
        o.SetFirstLetterColour(f, 0);
        // With all four colours black the selection is white. Changing only the first-letter
        // colour moves it, so that setter recomputes too.
        EXPECT_EQ(o.SelectionColour(f), 0xFFFFFFu);
        o.SetFirstLetterColour(f, 0xFFFFFF);
        EXPECT_NE(o.SelectionColour(f), 0xFFFFFFu);
    }
}

TEST(LumOptions, SetAllStoresEveryFieldUnderRawAccess)
{
    LumOptions o;
    OptionValues v = FactoryOptionValues();
    v.proportional = false;
    v.priorityQuality = false;
    v.antialiasing = Antialiasing::X4;
    v.Family(kFixed).fontName = "Mono";
    v.Family(kProp).allFontsAllowed = false;
    v.negativeTime = true;
    // Speed and raw access are set before SetAll, so quality fields such as antialiasing X4 are
    // stored rather than refused.
    o.SetPriorityQuality(false);
    o.SetRawAccess(true);
    o.SetAll(v);
    o.SetRawAccess(false);
    // Stored then matches every field of v, including the fixed font name and negativeTime.
    EXPECT_EQ(o.Stored(), v);
}

}  // namespace

namespace {

TEST(ParsePanelNumber, AcceptsDecimalIntegersWithinTheRange)
{
    struct Case {
        const char16_t* text;
        OptionRange range;
        std::optional<int32_t> expected;
    };
    // Only ASCII decimal digits with an optional sign are taken, and leading zeros are allowed.
    // Spaces, trailing letters, hex, other scripts' digits, a bare sign and empty text fail. So
    // does any value outside the range: Lps takes 500 but not 0 or 501, fixed kerning goes down to
    // -1000, and proportional kerning refuses -101.
    const Case cases[] = {
        {u"500", OptionRanges::Lps, 500},
        {u"501", OptionRanges::Lps, std::nullopt},
        {u"0", OptionRanges::Lps, std::nullopt},
        {u"-1000", OptionRanges::FixedKerning, -1000},
        {u"-1001", OptionRanges::FixedKerning, std::nullopt},
        {u"-101", OptionRanges::ProportionalKerning, std::nullopt},
        {u"+7", OptionRanges::Margins, 7},
        {u"007", OptionRanges::Margins, 7},
        {u"", OptionRanges::Margins, std::nullopt},
        {u"-", OptionRanges::LineInterval, std::nullopt},
        {u" 5", OptionRanges::Margins, std::nullopt},
        {u"5a", OptionRanges::Margins, std::nullopt},
        {u"0x10", OptionRanges::Margins, std::nullopt},
        {u"\u0665", OptionRanges::Margins, std::nullopt},  // a digit of another script
        {u"99999999999999999999999", OptionRanges::Margins, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePanelNumber(c.text, c.range), c.expected) << std::u16string_view(c.text).size();
}

}  // namespace
