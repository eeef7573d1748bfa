/*
 * Builds the built-in default option set once and hands out a const reference to it.
 * MakeFactoryValues starts from a default-constructed OptionValues and overwrites most fields.
 * Fields it leaves alone keep the struct's initializers: the four font attributes of both
 * families, the fixed family's paragraphInterval and the proportional family's allFontsAllowed.
 */
#include "settings/OptionValues.h"

static OptionValues MakeFactoryValues()
{
    OptionValues v;
    // p and f are references into v.family, so each assignment lands in the returned value.
    FamilyOptions& p = v.Family(FontFamily::Proportional);
    p.fontName = "Comic Sans MS";
    p.fontSize = 26;
    p.margins = 5;
    p.lineInterval = 0;
    p.kerning = 0;
    p.paragraphInterval = 8;
    p.background = 0xA4BBB8;
    p.fontColour = 0x533F00;
    p.headingColour = 0x0000A5;
    p.firstLetterColour = 0xFFFFFF;

    FamilyOptions& f = v.Family(FontFamily::FixedWidth);
    f.fontName = "Lucida Console";
    f.fontSize = 12;
    f.margins = 15;
    f.lineInterval = 4;
    f.kerning = 0;
    f.background = 0xA4BBB8;
    f.fontColour = 0x4A3800;
    f.headingColour = 0x0000A5;
    f.firstLetterColour = 0xFFFFFF;
    f.allFontsAllowed = false;

    v.proportional = true;
    v.textFormatting = TextFormatting::FullHyphen;
    v.alignment = Alignment::Full;
    v.speedConstant = true;
    v.lps = 50;
    v.cps = 30;
    v.superScrollThreshold = 40;
    v.automatical = AutoMotion::Scroll;
    v.scrollMode = ScrollMode::Hardware;
    v.antialiasing = Antialiasing::None;
    v.antiFlicker = 0;
    v.superScroll = 0;
    v.textMovementScroll = true;
    v.crop = true;
    v.cacheIndex = 0;
    v.priorityQuality = true;
    v.teleprompter = false;
    v.hideToolBar = false;
    v.textSelection = true;
    v.scrollTitle = true;
    v.negativeTime = false;
    return v;
}

const OptionValues& FactoryOptionValues()
{
    // The function-local static is built on the first call only, with thread-safe initialization,
    // and lives for the rest of the program; callers that need to change the values must copy
    // them.
    static const OptionValues values = MakeFactoryValues();
    return values;
}
