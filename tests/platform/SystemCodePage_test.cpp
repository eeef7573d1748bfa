// The system code pages chosen from the locale, the code page catalog and
// the one-shot conversions through ICU.
#include "platform/CodePageCatalog.h"
#include "platform/CodePageLocale.h"
#include "platform/SystemCodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Expected ANSI and OEM code page numbers for one locale string.
struct LocaleCase {
    const char* locale;
    int ansi;
    int oem;
};

// Language and territory choose the pages. A charset suffix is ignored, and the @latin modifier
// moves Serbian to the Central European pair. Empty, C and POSIX give 1252 and 437. en_US gives
// OEM 437 while de_DE and fr_FR give 850. RU_ru shows case is ignored. Thai, Vietnamese, Chinese,
// Japanese and Korean use one number for both.
TEST(CodePageLocale, ChoosesAnsiAndOemLikeWindows)
{
    const LocaleCase cases[] = {
        {"ru_RU.UTF-8", 1251, 866}, {"uk_UA", 1251, 866}, {"bg_BG.CP1251", 1251, 866},
        {"be_BY.UTF-8", 1251, 866}, {"sr_RS.UTF-8", 1251, 866}, {"sr_RS@latin", 1250, 852},
        {"el_GR.UTF-8", 1253, 737}, {"tr_TR.UTF-8", 1254, 857}, {"he_IL.UTF-8", 1255, 862},
        {"ar_EG.UTF-8", 1256, 720}, {"lt_LT.UTF-8", 1257, 775}, {"lv_LV", 1257, 775},
        {"et_EE.UTF-8", 1257, 775}, {"vi_VN", 1258, 1258}, {"th_TH.UTF-8", 874, 874},
        {"ja_JP.UTF-8", 932, 932}, {"zh_CN.UTF-8", 936, 936}, {"zh_SG", 936, 936},
        {"zh_TW.UTF-8", 950, 950}, {"zh_HK.Big5", 950, 950}, {"ko_KR.EUC-KR", 949, 949},
        {"cs_CZ.UTF-8", 1250, 852}, {"pl_PL", 1250, 852}, {"hu_HU", 1250, 852},
        {"sk_SK", 1250, 852}, {"sl_SI", 1250, 852}, {"hr_HR", 1250, 852}, {"ro_RO", 1250, 852},
        {"en_US.UTF-8", 1252, 437}, {"C", 1252, 437}, {"POSIX", 1252, 437}, {"", 1252, 437},
        {"de_DE.UTF-8", 1252, 850}, {"fr_FR@euro", 1252, 850}, {"RU_ru", 1251, 866},
    };
    for (const LocaleCase& c : cases) {
        EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.ansi) << c.locale;
        EXPECT_EQ(OemCodePageForLocale(c.locale), c.oem) << c.locale;
    }
}

// Every required page must be found, and 1200, 1201 and 12345 must not be. Numbers are strictly
// ascending, so none repeats, and all lie in 16 to 65535.
TEST(CodePageCatalog, OffersTheCommonCodePagesAscending)
{
    const CodePageCatalog& catalog = CodePageCatalog::Instance();
    const int required[] = {437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 864, 865, 866, 869,
        874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000, 10006,
        10007, 20866, 21866, 28591, 28592, 28595, 28597, 28605, 65000, 65001};
    for (int number : required)
        EXPECT_NE(catalog.Find(number), nullptr) << number;
    EXPECT_EQ(catalog.Find(1200), nullptr);
    EXPECT_EQ(catalog.Find(1201), nullptr);
    EXPECT_EQ(catalog.Find(12345), nullptr);
    const auto& all = catalog.All();
    ASSERT_FALSE(all.empty());
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].number, all[i].number);
    for (const CodePageInfo& info : all) {
        EXPECT_GE(info.number, 16);
        EXPECT_LE(info.number, 65535);
    }
}

// displayName is the number followed by its kind and name in brackets. maxBytes is the longest
// character in bytes: 1 for 1251, 2 for 932 and 936, 4 for 54936 and 65001.
TEST(CodePageCatalog, NamesAndCharacterSizes)
{
    const CodePageCatalog& catalog = CodePageCatalog::Instance();
    EXPECT_EQ(catalog.Find(1251)->displayName, u"1251 (ANSI - Cyrillic)");
    EXPECT_EQ(catalog.Find(866)->displayName, u"866 (OEM - Russian)");
    EXPECT_EQ(catalog.Find(1251)->maxBytes, 1);
    EXPECT_EQ(catalog.Find(932)->maxBytes, 2);
    EXPECT_EQ(catalog.Find(936)->maxBytes, 2);
    EXPECT_EQ(catalog.Find(54936)->maxBytes, 4);
    EXPECT_EQ(catalog.Find(65001)->maxBytes, 4);
}

TEST(SystemCodePage, DecodesAndEncodesThroughWindowsTables)
{
    // "Привет" in cp1251, cp866 and KOI8-R.
    EXPECT_EQ(DecodeCodePage(1251, "\xCF\xF0\xE8\xE2\xE5\xF2"), u"Привет");
    EXPECT_EQ(DecodeCodePage(866, "\x8F\xE0\xA8\xA2\xA5\xE2"), u"Привет");
    EXPECT_EQ(DecodeCodePage(20866, "\xF0\xD2\xC9\xD7\xC5\xD4"), u"Привет");
    // Windows-1252 differs from Latin-1 in 0x80-0x9F.
    EXPECT_EQ(DecodeCodePage(1252, "\x80\x93x\x94"), u"€“x”");
    // Windows-932 maps 0x8160 to the fullwidth tilde, unlike strict Shift-JIS.
    EXPECT_EQ(DecodeCodePage(932, "\x82\xA0\x81\x60"), u"あ～");
    EXPECT_EQ(EncodeCodePage(1251, u"Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(EncodeCodePage(932, u"あ"), "\x82\xA0");
    // The literal is split so that b is not read as a further hex digit of the escape.
    EXPECT_EQ(EncodeCodePage(1251, u"a€b"), "a\x88" "b");
}

TEST(SystemCodePage, UnmappableAndUnknownInput)
{
    // 0xD2 is unassigned in cp1253, and a lead byte followed by a space is
    // not a character in cp932.
    EXPECT_EQ(DecodeCodePage(1253, "a\xD2z"), u"a\uFFFDz");
    EXPECT_EQ(DecodeCodePage(932, "\x82 x"), u"\uFFFD x");
    // An unmappable character encodes as '?'. On decoding, each invalid byte sequence becomes
    // U+FFFD while the bytes after it are still read, as the space in the cp932 case shows.
    EXPECT_EQ(EncodeCodePage(1251, u"a\u4E00b"), "a?b");
    // An unknown code page reads as Latin-1.
    EXPECT_EQ(DecodeCodePage(4711, "\xE9t\xE9"), u"été");
    EXPECT_EQ(DecodeCodePage(1251, ""), u"");
}

// 100000 bytes, each one UTF-16 unit in 1251, so the lengths must match exactly and the round trip
// must give the same bytes.
TEST(SystemCodePage, LongInputConvertsCompletely)
{
    std::string bytes(100000, '\xE0');
    const std::u16string text = DecodeCodePage(1251, bytes);
    ASSERT_EQ(text.size(), bytes.size());
    EXPECT_EQ(text.front(), u'а');
    EXPECT_EQ(text.back(), u'а');
    EXPECT_EQ(EncodeCodePage(1251, text), bytes);
}

// The system code pages are read once per process, so each locale is tried
// in a freshly started copy of this test program.
int SystemChoiceUnder(const char* locale)
{
    // LC_ALL is set before the first call that reads the system pages. They are read once per
    // process, so this runs only inside EXPECT_EXIT children.
    setenv("LC_ALL", locale, 1);
    const bool ok = SystemAnsiCodePage() == AnsiCodePageForLocale(locale)
        && SystemOemCodePage() == OemCodePageForLocale(locale);
    return ok ? 0 : 1;
}

TEST(SystemCodePage, FollowsTheEnvironmentLocale)
{
    // The threadsafe style re-runs this program for each death test, so every child starts with
    // nothing read yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if every check holds. OemToUnicode here goes through the OEM
    // page just chosen, 866.
    EXPECT_EXIT(std::exit(SystemChoiceUnder("ru_RU.UTF-8") == 0 && OemToUnicode("\x8F\xE0") == u"Пр" ? 0 : 1),
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(SystemChoiceUnder("ja_JP.UTF-8") == 0 && SystemOemCodePage() == 932 ? 0 : 1),
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(SystemChoiceUnder("de_DE.UTF-8") == 0 && SystemAnsiCodePage() == 1252 ? 0 : 1),
        testing::ExitedWithCode(0), "");
}

} // namespace
