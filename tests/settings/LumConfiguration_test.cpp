/*
 * Tests LumConfiguration, which turns the live options, the interface language and its own fields
 * into a record tree, writes that tree as an image with a trailing digest, and reads images and
 * files back. Each test builds a Session: BuildImage or ImageOf makes an image, LoadImage reads
 * one, and Load and Save work through a file path. Save writes nothing until
 * SetSavingAllowed(true) has been called. Files in the earlier 16-bit format are converted when
 * loaded. The last tests fork child processes that are killed or limited in file size, and watch
 * the folder with inotify, to show that WriteFileAtomically leaves either the old file or the new
 * one.
 */
#include "platform/AtomicFileWrite.h"
#include "platform/SystemCodePage.h"
#include "storage/LumCatalogueWriter.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "settings/OptionRecords.h"
#include "settings/VirtualKey.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/MemorySource.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <chrono>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace R = OptionRecord;
namespace C = ConfigRecord;
constexpr FontFamily kProp = FontFamily::Proportional;
constexpr FontFamily kFixed = FontFamily::FixedWidth;

// The live objects the main window owns around its configuration.
struct Session {
    // Members are built in declaration order, so options and language exist before config binds to
    // them; config must stay the last member.
    LumOptions options;
    LumInterfaceLanguage language;
    LumConfiguration config{options, language};
};

// Copies a record's payload bytes. An absent record gives a one-byte marker, so a missing record
// never passes for an expected empty payload.
std::vector<uint8_t> Payload(LumOpt* record)
{
    if (record == nullptr)
        return {0xEE};  // a marker no expectation uses
    return std::vector<uint8_t>(record->Payload(), record->Payload() + record->PayloadSize());
}

// A file image of a tree written with the given seed.
std::vector<uint8_t> ImageWithSeed(std::vector<uint8_t> body, long double seed)
{
    // The digest is computed over the body with a table built from the given seed and appended to
    // it. The legacy test uses TextSeed and the broken-tree case uses RecordSeed.
    LumCrypt engine;
    engine.BuildTable(seed);
    engine.Begin(kDigestLength, kDigestPasses);
    engine.Update(body.data(), body.size());
    const std::vector<uint8_t> digest = engine.Finish();
    body.insert(body.end(), digest.begin(), digest.end());
    return body;
}

// The earlier 16-bit record format: type, payload size, payload, children,
// end marker 0xFFFF.
struct LegacyRecord {
    uint16_t type;
    std::vector<uint8_t> payload;
    std::vector<LegacyRecord> children;
};

// Little-endian, low byte first: 300 is written as 0x2C 0x01.
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes a record, then its children, then its own 0xFFFF, so a parent's end marker follows all of
// its descendants. For example {0x0100, {0x2C, 0x01}} becomes 00 01 02 00 2C 01 FF FF.
void WriteLegacy(const LegacyRecord& r, std::vector<uint8_t>& out)
{
    PutU16(out, r.type);
    PutU16(out, static_cast<uint16_t>(r.payload.size()));
    out.insert(out.end(), r.payload.begin(), r.payload.end());
    for (const LegacyRecord& child : r.children)
        WriteLegacy(child, out);
    PutU16(out, 0xFFFF);
}

std::vector<uint8_t> Bytes(const char* text)
{
    // Copies the text without its terminating NUL, as the FontName payload stores it.
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

// Every record type of the file with values that differ from the defaults.
void MakeEverythingNonDefault(Session& s)
{
    LumOptions& o = s.options;
    for (FontFamily f : {kProp, kFixed}) {
        // k sets the two families apart, so a value that lands in the other family's record shows
        // up in the round trip. Proportional margins are 300 and fixed margins are 600.
        const int k = f == kProp ? 1 : 2;
        o.SetFontName(f, f == kProp ? "Georgia" : "DejaVu Sans Mono");
        o.SetFontSize(f, 30 + k);
        o.SetBold(f, true);
        o.SetItalic(f, true);
        o.SetUnderline(f, true);
        o.SetStrikeout(f, true);
        o.SetMargins(f, 300 * k);
        // Negative values here and in kerning check that signs survive the four-byte payloads.
        o.SetLineInterval(f, -5 * k);
        o.SetKerning(f, -1000 + k);
        o.SetBackground(f, 0x010203 * k);
        o.SetFontColour(f, 0xFFFFFF - k);
        o.SetHeadingColour(f, 0x80 + k);
        o.SetFirstLetterColour(f, 0x808000 + k);
    }
    o.SetParagraphInterval(0);
    o.SetAllFontsAllowed(true);
    o.SetTextFormatting(TextFormatting::Original);
    o.SetAlignment(Alignment::Center);
    o.SetSpeedConstant(false);
    o.SetLps(500);
    o.SetCps(1);
    o.SetSuperScrollThreshold(100);
    o.SetAutomatical(AutoMotion::Wave);
    o.SetScrollMode(ScrollMode::DirectX);
    o.SetAntialiasing(Antialiasing::X4);
    o.SetAntiFlicker(4);
    o.SetSuperScroll(3);
    o.SetTextMovementScroll(false);
    o.SetCrop(false);
    o.SetCacheIndex(15);
    o.SetTeleprompter(true);
    o.SetHideToolBar(true);
    o.SetTextSelection(false);
    o.SetScrollTitle(false);
    o.SetNegativeTime(true);
    o.SetProportional(false);
    o.SetPriorityQuality(false);  // stored values are written, not the fallbacks

    LumConfiguration& c = s.config;
    c.importCodePage = 1251;
    c.lastBook = u"\u041A\u043D\u0438\u0433\u0430.book";
    c.placement = {2, -7, 33, 1111, 777};
    c.previewLines = 24;
    s.language.SelectEntry(3);
    // Adding one profile to the presets gives the 11 profiles the round trip expects.
    c.Profiles().CreatePresetProfiles();
    c.Profiles().Add("Mine", AllProfileBoxes(), o);
    // Covers an empty name and a negative id as well as non-ASCII text.
    c.Authors() = {{0, u"Tolstoy"}, {2, u""}, {-1, u"\u0427\u0435\u0445\u043E\u0432"}};
    ShortcutKeys keys = c.Shortcuts().Keys();
    // One key is moved to F24 and another is cleared to 0, so that both a changed slot and an
    // emptied slot are saved.
    keys[0][1] = VirtualKey::Function(24);
    keys[13][0] = 0;
    c.Shortcuts().SetKeys(keys);
}

// A catalogue writer that adds one entry. The counters show that Save calls each hook once per
// save.
class Catalogue : public LumCatalogueWriter {
public:
    void SaveCatalogue(LumOpt& catalogue) override
    {
        ++saved;
        LumOpt* entry = catalogue.AddChild(0);
        entry->SetChildWideText(1, u"a.book");
        entry->SetChildNumber(2, 4096);
    }
    void CatalogueWritten() override { ++written; }
    int saved = 0;
    int written = 0;
};

// Numbers take the shortest little-endian width. Zero is an empty payload, 300 takes two bytes and
// 255 takes one. The negative -5 takes four bytes, FB FF FF FF. Fixed-width family records sit at
// the proportional type plus 0x100.
TEST(LumConfiguration, NumberPayloadWidths)
{
    Session s;
    s.options.SetKerning(kProp, 0);
    s.options.SetMargins(kProp, 300);
    s.options.SetKerning(kFixed, -5);
    s.options.SetLps(255);
    s.options.SetBackground(kProp, 0x010000);
    // BuildImage fills Tree(), which the FindChild checks below read, so it must run before them.
    s.config.BuildImage();
    LumOpt& tree = s.config.Tree();
    EXPECT_EQ(Payload(tree.FindChild(R::Kerning)), std::vector<uint8_t>{});
    EXPECT_EQ(Payload(tree.FindChild(R::Margins)), (std::vector<uint8_t>{0x2C, 0x01}));
    EXPECT_EQ(Payload(tree.FindChild(R::Kerning + 0x100)), (std::vector<uint8_t>{0xFB, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Payload(tree.FindChild(R::Lps)), (std::vector<uint8_t>{0xFF}));
    // 0x010000 needs three bytes: 00 00 01.
    EXPECT_EQ(Payload(tree.FindChild(R::Background)), (std::vector<uint8_t>{0x00, 0x00, 0x01}));
    EXPECT_EQ(Payload(tree.FindChild(R::Bold)), (std::vector<uint8_t>{0x00}));      // flags: one byte
    EXPECT_EQ(Payload(tree.FindChild(R::Crop)), (std::vector<uint8_t>{0x01}));
    // The default font name is stored as plain bytes without a terminator.
    EXPECT_EQ(Payload(tree.FindChild(R::FontName)), Bytes("Comic Sans MS"));

    // Reloading the image shows that the four-byte -5 comes back negative and the empty kerning
    // payload comes back as 0.
    std::vector<uint8_t> image = s.config.BuildImage();
    Session t;
    ASSERT_EQ(t.config.LoadImage(image), ConfigurationLoad::Loaded);
    EXPECT_EQ(t.config.Defaults().Family(kFixed).kerning, -5);
    EXPECT_EQ(t.config.Defaults().Family(kProp).margins, 300);
    EXPECT_EQ(t.config.Defaults().Family(kProp).kerning, 0);
}

TEST(LumConfiguration, PayloadsAreReadZeroExtendedAndInPart)
{
    LumOpt tree;
    const uint8_t one[] = {0x80};
    // A single byte 0x80 is read as 128, not -128, because payloads are zero-extended.
    tree.AddChild(R::Lps)->SetPayload(one, 1);
    const uint8_t wide[] = {0x10, 0x00, 0x00, 0x00, 0x99, 0x99};
    // Of the six bytes only the first four are read, giving 16. The trailing 0x99 bytes are
    // ignored.
    tree.AddChild(R::Cps)->SetPayload(wide, sizeof wide);
    const uint8_t flagWide[] = {0x00, 0x01};
    // A flag is read from its first byte only, so 00 01 is off.
    tree.AddChild(R::Teleprompter)->SetPayload(flagWide, 2);
    tree.AddChild(R::TextSelection);  // an empty flag is off
    const uint8_t flagTwo[] = {0x02};
    // Any non-zero flag byte counts as on.
    tree.AddChild(R::NegativeTime)->SetPayload(flagTwo, 1);
    // The value 30 is over the limit and is clamped to 24 when read; -3 is clamped to 0 below.
    tree.SetChildNumber(C::PreviewLines, 30);
    // ImageOf serialises an arbitrary tree with its digest, so a test can feed LoadImage records
    // that BuildImage never writes.
    std::vector<uint8_t> image = LumConfiguration::ImageOf(tree);

    Session s;
    ASSERT_EQ(s.config.LoadImage(image), ConfigurationLoad::Loaded);
    const OptionValues& d = s.config.Defaults();
    EXPECT_EQ(d.lps, 128);
    EXPECT_EQ(d.cps, 16);
    EXPECT_FALSE(d.teleprompter);
    EXPECT_FALSE(d.textSelection);
    EXPECT_TRUE(d.negativeTime);
    EXPECT_EQ(d.Family(kProp).fontName, "Comic Sans MS");  // absent: the default stays
    EXPECT_EQ(s.config.previewLines, 24);                    // clamped when read

    LumOpt negative;
    negative.SetChildNumber(C::PreviewLines, -3);
    image = LumConfiguration::ImageOf(negative);
    Session t;
    ASSERT_EQ(t.config.LoadImage(image), ConfigurationLoad::Loaded);
    EXPECT_EQ(t.config.previewLines, 0);
}

TEST(LumConfiguration, RoundTripOfEveryRecordIsByteIdentical)
{
    TempDir dir;
    const std::u16string path = dir.File("Global.cfg");
    Session a;
    MakeEverythingNonDefault(a);
    Catalogue catalogue;
    a.config.SetCatalogueWriter(&catalogue);
    // Without this call Save returns false and writes nothing.
    a.config.SetSavingAllowed(true);
    ASSERT_TRUE(a.config.Save(path));
    EXPECT_EQ(catalogue.saved, 1);
    EXPECT_EQ(catalogue.written, 1);
    // These first bytes become the reference for the second save below.
    const std::vector<uint8_t> first = ReadAllBytes(dir.Path() / "Global.cfg");

    Session b;
    ASSERT_EQ(b.config.Load(path), ConfigurationLoad::Loaded);
    EXPECT_EQ(b.config.Defaults(), a.options.Stored());
    EXPECT_EQ(b.config.lastBook, a.config.lastBook);
    EXPECT_EQ(b.config.importCodePage, 1251);
    EXPECT_EQ(b.config.placement.left, -7);
    EXPECT_EQ(b.config.placement.width, 1111);
    EXPECT_EQ(b.config.previewLines, 24);
    EXPECT_EQ(b.language.SelectedEntry(), 3);
    EXPECT_EQ(b.config.Authors(), a.config.Authors());
    EXPECT_EQ(b.config.Shortcuts().Keys(), a.config.Shortcuts().Keys());
    // The ten presets plus "Mine".
    EXPECT_EQ(b.config.Profiles().Count(), 11u);
    ASSERT_FALSE(b.config.Catalogue().Empty());
    EXPECT_EQ(b.config.Catalogue().record.Type(), C::Catalogue);

    // The live options of the second run come from the defaults it read;
    // without a library the catalogue it read is written back unchanged.
    b.config.ApplyDefaults();
    b.config.SetSavingAllowed(true);
    ASSERT_TRUE(b.config.Save(path));
    // Byte identity proves that every record, including the catalogue read back without a writer,
    // is written exactly as it was read.
    EXPECT_EQ(ReadAllBytes(dir.Path() / "Global.cfg"), first);

    // The stored digest is the one LumFile checks.
    LumFile file;
    // Opens the saved file again to check its digest directly.
    file.Attach(WideOpenFile(path, false), 22, 4);
    // The digest covers everything but the last 16 bytes of the file.
    EXPECT_FALSE(file.VerifyDigest(kDigestLength, kDigestPasses, RecordSeed, 0, file.Size() - 16));
}

TEST(LumConfiguration, SpeedPriorityStoresTheStoredValues)
{
    Session s;
    s.options.SetAntialiasing(Antialiasing::X3);
    s.options.SetScrollMode(ScrollMode::Software);
    s.options.SetPriorityQuality(false);
    // With speed priority, the effective values differ from the stored ones.
    EXPECT_EQ(s.options.EffectiveAntialiasing(), Antialiasing::None);
    EXPECT_EQ(s.options.EffectiveScrollMode(), ScrollMode::Hardware);
    std::vector<uint8_t> image = s.config.BuildImage();
    // The image still holds the stored antialiasing and scroll mode, not the effective ones.
    // Software is stored as an empty payload.
    EXPECT_EQ(Payload(s.config.Tree().FindChild(R::Antialiasing)), std::vector<uint8_t>{2});
    EXPECT_EQ(Payload(s.config.Tree().FindChild(R::ScrollMode)), std::vector<uint8_t>{});
    EXPECT_EQ(Payload(s.config.Tree().FindChild(R::Priority)), std::vector<uint8_t>{0});

    Session t;
    ASSERT_EQ(t.config.LoadImage(image), ConfigurationLoad::Loaded);
    t.config.ApplyDefaults();
    EXPECT_EQ(t.options.EffectiveAntialiasing(), Antialiasing::None);
    // Loading and applying keep the stored X3 even though X3 is not in effect.
    EXPECT_EQ(t.options.Stored().antialiasing, Antialiasing::X3);
    t.options.SetPriorityQuality(true);
    // Switching to quality priority brings the stored choices back into effect.
    EXPECT_EQ(t.options.EffectiveAntialiasing(), Antialiasing::X3);
    EXPECT_EQ(t.options.EffectiveScrollMode(), ScrollMode::Software);
}

TEST(LumConfiguration, PresetsOnlyWithoutAProfilesRecord)
{
    LumOpt without;
    without.SetChildNumber(R::Lps, 60);
    std::vector<uint8_t> image = LumConfiguration::ImageOf(without);
    Session a;
    ASSERT_EQ(a.config.LoadImage(image), ConfigurationLoad::Loaded);
    // With no profiles record the ten presets are created.
    EXPECT_EQ(a.config.Profiles().Count(), 10u);

    LumOpt withEmpty;
    withEmpty.AddChild(C::Profiles);
    image = LumConfiguration::ImageOf(withEmpty);
    Session b;
    ASSERT_EQ(b.config.LoadImage(image), ConfigurationLoad::Loaded);
    // An empty profiles record means the user removed every profile, so no presets are added.
    EXPECT_EQ(b.config.Profiles().Count(), 0u);

    // Deleting every profile stores an empty record, so the presets stay
    // away after a restart.
    Session c;
    c.config.Profiles().CreatePresetProfiles();
    c.config.Profiles().DeleteAll();
    image = c.config.BuildImage();
    Session d;
    ASSERT_EQ(d.config.LoadImage(image), ConfigurationLoad::Loaded);
    EXPECT_EQ(d.config.Profiles().Count(), 0u);
}

TEST(LumConfiguration, LoadsProfilesAuthorsShortcutsAndTheLastBook)
{
    LumOpt tree;
    LumOpt* profiles = tree.AddChild(C::Profiles);
    // The child's type, 7, becomes the profile's id for Find.
    LumOpt* p = profiles->AddChild(7);
    p->SetText("Seven");
    p->SetChildNumber(R::FontSize, 40);
    p->SetChildNumber(0x7777, 1);  // not an option: kept, ignored by Apply
    LumOpt* authors = tree.AddChild(C::Authors);
    const uint8_t shortOne[] = {1, 0, 0};
    // A payload shorter than a four-byte id is skipped, so this author is dropped.
    authors->AddChild(0)->SetPayload(shortOne, 3);
    const uint8_t fiveBytes[] = {2, 0, 0, 0, 'x'};
    // The id is 2. The single byte left over is not a full UTF-16 unit, so the name is empty.
    authors->AddChild(1)->SetPayload(fiveBytes, 5);
    const uint8_t named[] = {3, 0, 0, 0, 'A', 0, 'b', 0};
    // The id is 3, followed by the name "Ab" in UTF-16LE. Each author's id comes from the payload,
    // not from the child's type.
    authors->AddChild(2)->SetPayload(named, 8);
    LumOpt* keys = tree.AddChild(C::Shortcuts);
    // Per the expectations below, type 0x0400 + 2 * 6 addresses the PageDown row's first key.
    keys->AddChild(0x0400 + 2 * 6)->SetNumber(VirtualKey::F3);
    // The narrow last-book record is used only while no wide LastBook record exists; the second
    // half of the test shows the wide one winning.
    tree.SetChildText(C::LegacyLastBook, "old.book");
    tree.SetChildNumber(C::LanguageEntry, 9);  // outside the list: ignored
    std::vector<uint8_t> image = LumConfiguration::ImageOf(tree);

    Session s;
    MenuShortcutKeys menu{};
    // The menu callback fires during loading. menu[0] stays 0 because its slot is absent from the
    // record.
    s.config.Shortcuts().OnMenuShortcuts = [&](const MenuShortcutKeys& k) { menu = k; };
    ASSERT_EQ(s.config.LoadImage(image), ConfigurationLoad::Loaded);
    EXPECT_EQ(s.config.Profiles().Count(), 1u);
    LumOpt* seven = s.config.Profiles().Find(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->GetText(), "Seven");
    EXPECT_EQ(seven->GetChildNumber(0x7777, 0), 1);
    // Apply ignores the unknown 0x7777 child and sets the font size from the profile.
    s.config.Profiles().Apply(*seven, s.options);
    EXPECT_EQ(s.options.Family(kProp).fontSize, 40);
    EXPECT_EQ(s.config.Authors(), (std::vector<AuthorRecord>{{2, u""}, {3, u"Ab"}}));
    // A present shortcut record gives no key for every absent slot.
    EXPECT_EQ(s.config.Shortcuts().Key(ShortcutRow::PageDown, 0), VirtualKey::F3);
    EXPECT_EQ(s.config.Shortcuts().Key(ShortcutRow::PageDown, 1), 0);
    EXPECT_EQ(s.config.Shortcuts().Key(ShortcutRow::AutoScrollStartStop, 0), 0);
    EXPECT_EQ(menu[0].key, 0);
    EXPECT_EQ(s.config.lastBook, u"old.book");
    EXPECT_EQ(s.language.SelectedEntry(), 0);
    // Width and height missing from a read file: the screen's size.
    EXPECT_FALSE(s.config.placement.width.has_value());

    tree.SetChildWideText(C::LastBook, u"new.book");
    image = LumConfiguration::ImageOf(tree);
    Session t;
    ASSERT_EQ(t.config.LoadImage(image), ConfigurationLoad::Loaded);
    EXPECT_EQ(t.config.lastBook, u"new.book");
}

TEST(LumConfiguration, EarlierFormatIsConvertedWithTheOldLastBookEmptied)
{
    // In the root, 0x0006 holds the last book, 0x0100 holds 300, which is read as lps, and 0x0900
    // holds profile 3 named "Legacy" with child 0x0205 = 22.
    const LegacyRecord root{0, {}, {
        {0x0006, Bytes("old.book"), {}},
        {0x0100, {0x2C, 0x01}, {}},
        {0x0900, {}, {{3, Bytes("Legacy"), {{0x0205, {22}, {}}}}}},
    }};
    std::vector<uint8_t> body;
    WriteLegacy(root, body);
    const std::vector<uint8_t> legacy = ImageWithSeed(body, TextSeed);

    TempDir dir;
    WriteAllBytes(dir.Path() / "Global.cfg", legacy);
    Session s;
    // Converted means the file was read in the old format and rewritten in the present one.
    ASSERT_EQ(s.config.Load(dir.File("Global.cfg")), ConfigurationLoad::Converted);
    EXPECT_EQ(s.config.Defaults().lps, 300);
    // The converted last book is emptied rather than carried over.
    EXPECT_EQ(s.config.lastBook, u"");
    ASSERT_NE(s.config.Profiles().Find(3), nullptr);
    EXPECT_EQ(s.config.Profiles().Find(3)->GetChildNumber(0x0205, 0), 22);

    // The file on disk is now in the present format, 0x0006 present and empty.
    std::vector<uint8_t> converted = ReadAllBytes(dir.Path() / "Global.cfg");
    EXPECT_NE(converted, legacy);
    Session t;
    // The rewritten file loads as a normal present-format image.
    ASSERT_EQ(t.config.LoadImage(converted), ConfigurationLoad::Loaded);
    LumOpt* lastBook = t.config.Tree().FindChild(C::LegacyLastBook);
    ASSERT_NE(lastBook, nullptr);
    EXPECT_EQ(lastBook->PayloadSize(), 0u);
    EXPECT_EQ(t.config.Defaults().lps, 300);
}

TEST(LumConfiguration, UnusableFilesReadNothingAndStayUntouched)
{
    LumOpt tree;
    tree.SetChildNumber(R::Lps, 99);
    std::vector<uint8_t> good = LumConfiguration::ImageOf(tree);
    std::vector<uint8_t> badDigest = good;
    // Flipping one bit of the digest must be enough for rejection.
    badDigest.back() ^= 1;
    // The digest is valid, but the bytes do not form a complete tree.
    std::vector<uint8_t> brokenTree = ImageWithSeed({0x00, 0x00, 0x3F}, RecordSeed);
    // The cases are an empty file, sixteen zero bytes, a digest with no body, a corrupted digest
    // and a broken tree.
    const std::vector<std::vector<uint8_t>> files = {
        {},
        std::vector<uint8_t>(16, 0),
        std::vector<uint8_t>(good.end() - 16, good.end()),
        badDigest,
        brokenTree,
    };
    for (const auto& bytes : files) {
        TempDir dir;
        WriteAllBytes(dir.Path() / "Global.cfg", bytes);
        Session s;
        EXPECT_EQ(s.config.Load(dir.File("Global.cfg")), ConfigurationLoad::Rejected) << bytes.size();
        // A rejected file leaves every default at its factory value and still gets the presets.
        EXPECT_EQ(s.config.Defaults(), FactoryOptionValues());
        EXPECT_EQ(s.config.Profiles().Count(), 10u);
        // A rejected file is never rewritten.
        EXPECT_EQ(ReadAllBytes(dir.Path() / "Global.cfg"), bytes);
    }
    TempDir empty;
    Session s;
    // A missing file is reported apart from a rejected one. Placement then takes its defaults of
    // width 640 and mode 0.
    EXPECT_EQ(s.config.Load(empty.File("Global.cfg")), ConfigurationLoad::NoFile);
    EXPECT_EQ(s.config.Profiles().Count(), 10u);
    EXPECT_EQ(s.config.placement.width, 640);
    EXPECT_EQ(s.config.placement.mode, 0);
}

TEST(LumConfiguration, NothingIsSavedBeforeTheFirstShowing)
{
    TempDir dir;
    const std::vector<uint8_t> old = {1, 2, 3};
    WriteAllBytes(dir.Path() / "Global.cfg", old);
    Session s;
    // The three-byte file is rejected when loaded; only the unchanged bytes are checked
    // afterwards.
    s.config.Load(dir.File("Global.cfg"));
    // Saving has not been allowed, so Save refuses and the file stays as it was.
    EXPECT_FALSE(s.config.Save(dir.File("Global.cfg")));
    EXPECT_EQ(ReadAllBytes(dir.Path() / "Global.cfg"), old);
}

TEST(LumConfiguration, BookOptionsTakeOnlyFontWidthAndFormatting)
{
    Session s;
    s.config.Defaults().proportional = true;
    s.config.Defaults().textFormatting = TextFormatting::FullHyphen;
    s.config.Defaults().Family(kProp).kerning = 4;
    // The defaults are copied into the live options, kerning included.
    s.config.ApplyDefaults();
    EXPECT_EQ(s.options.Family(kProp).kerning, 4);

    s.options.SetKerning(kProp, -7);  // the user's change in this run
    s.options.SetAutoScrollRunning(true);
    std::vector<std::string> events;
    s.options.OnViewReset = [&](bool clear) { events.push_back(clear ? "reset+clear" : "reset"); };
    s.options.OnChange = [&] { events.push_back("change"); };
    s.options.OnLayoutChange = [&] { events.push_back("layout"); };
    LumOpt book;
    const uint8_t fixedWidth = 0;
    // A FontWidth byte of 0 selects fixed width.
    book.AddChild(R::FontWidth)->SetPayload(&fixedWidth, 1);
    // By the expectation below, formatting value 2 reads as Original.
    book.SetChildNumber(R::TextFormatting, 2);
    int titleReads = 0;
    // The callback is called once while the book options are applied.
    s.config.ApplyBookOptions(&book, [&] { ++titleReads; });
    EXPECT_FALSE(s.options.Proportional());
    EXPECT_EQ(s.options.Formatting(), TextFormatting::Original);
    // Kerning is not a book option, so the user's -7 survives.
    EXPECT_EQ(s.options.Family(kProp).kerning, -7);
    // Applying book options stops auto-scroll and leaves raw access off.
    EXPECT_FALSE(s.options.AutoScrollRunning());
    EXPECT_FALSE(s.options.RawAccess());
    EXPECT_EQ(titleReads, 1);
    // The view is reset without clearing, then the change and layout notifications follow, in that
    // order.
    EXPECT_EQ(events, (std::vector<std::string>{"reset", "change", "layout"}));

    // A book without the records takes the defaults.
    s.config.ApplyBookOptions(nullptr);
    EXPECT_TRUE(s.options.Proportional());
    EXPECT_EQ(s.options.Formatting(), TextFormatting::FullHyphen);
}

TEST(LumConfiguration, ApplyDefaultsStoresQualityOnlySettingsUnderSpeed)
{
    Session s;
    OptionValues& d = s.config.Defaults();
    d.priorityQuality = false;
    d.antialiasing = Antialiasing::X2;
    // ApplyDefaults keeps this out-of-list index rather than correcting it.
    d.cacheIndex = 20;  // out of the list: kept as stored
    s.options.SetPriorityQuality(false);
    s.config.ApplyDefaults();
    // Every default, the speed-only antialiasing choice included, becomes a stored option
    // unchanged.
    EXPECT_EQ(s.options.Stored(), d);
}

TEST(LumConfiguration, CatalogueIsKeptWithoutALibrary)
{
    LumOpt tree;
    LumOpt* catalogue = tree.AddChild(C::Catalogue);
    LumOpt* entry = catalogue->AddChild(5);
    entry->SetChildText(1, "x.book");
    // The nested children test that the whole subtree is kept, not just the top level.
    entry->AddChild(2)->AddChild(3)->SetNumber(77);
    std::vector<uint8_t> image = LumConfiguration::ImageOf(tree);
    Session s;
    ASSERT_EQ(s.config.LoadImage(image), ConfigurationLoad::Loaded);
    // The catalogue stays in the image it came in, and goes into the next
    // one as it was.
    const std::vector<uint8_t> saved = s.config.BuildImage();
    LumOpt written;
    // LoadFrom reads only the tree, so the digest is cut off first.
    MemorySource source(std::span<const uint8_t>(saved).first(saved.size() - LumConfiguration::kDigestSize));
    written.LoadFrom(source);
    LumOpt* kept = written.FindChild(C::Catalogue);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->FindChild(5), nullptr);
    EXPECT_EQ(kept->FindChild(5)->GetChildText(1, ""), "x.book");
    EXPECT_EQ(kept->FindChild(5)->FindChild(2)->GetChildNumber(3, 0), 77);
}

// ---- Saving cannot lose the configuration ----

size_t LeftoverTemporaries(const std::filesystem::path& dir)
{
    // Counts every entry except Global.cfg, that is, the temporary files of writes that were
    // interrupted.
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != "Global.cfg")
            ++n;
    return n;
}

// A configuration of about 700 KB, so that writing it takes a while.
void MakeLarge(Session& s, char16_t mark)
{
    std::vector<AuthorRecord>& authors = s.config.Authors();
    // 20000 authors with 12-character names. The mark makes the two images differ in content.
    for (int i = 0; i < 20000; ++i)
        authors.push_back({i, std::u16string(12, mark)});
    s.config.SetSavingAllowed(true);
}

// Waits until a file is created in the watched folder, or 10 seconds.
bool WaitForCreation(int watch)
{
    pollfd p{watch, POLLIN, 0};
    // Waits at most 10000 ms for the IN_CREATE event.
    if (poll(&p, 1, 10000) != 1)
        return false;
    alignas(inotify_event) char buffer[4096];
    // The watch is non-blocking, so this loop drains every queued event and then stops, leaving
    // the next round to wait for a fresh creation.
    while (read(watch, buffer, sizeof buffer) > 0) {
    }
    return true;
}

// A child saves two configurations in turn until it is killed. Most kills
// are aimed at the write itself (just after the new file appears, within
// the time a write takes); the rest land at any moment.
TEST(LumConfigurationSave, KilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    const std::u16string path = dir.File("Global.cfg");
    Session a;
    MakeLarge(a, u'a');
    Session b;
    MakeLarge(b, u'b');
    b.options.SetLps(77);
    const std::vector<uint8_t> imageA = a.config.BuildImage();
    const std::vector<uint8_t> imageB = b.config.BuildImage();
    // Times one full save and one bare atomic write to scale the kill delays. The second write
    // also leaves A's image on disk as the starting file.
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(a.config.Save(path));
    const auto saveMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(WriteFileAtomically(path, imageA.data(), imageA.size()));
    const auto writeMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    std::printf("save %lld us, of which writing %lld us\n", static_cast<long long>(saveMicroseconds),
        static_cast<long long>(writeMicroseconds));

    // IN_CREATE on the folder fires when the save creates its new file, which marks the start of a
    // write.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
    std::mt19937 random(12345);
    // Random kills fall anywhere within three save durations.
    std::uniform_int_distribution<int> anyMoment(0, static_cast<int>(3 * saveMicroseconds));
    // The new file exists only until the rename, which comes before the
    // folder is synced, so the early part of the write is aimed at.
    std::uniform_int_distribution<int> withinWrite(0, static_cast<int>(writeMicroseconds / 2));
    constexpr int kKills = 40;
    bool seenB = false;
    for (int round = 0; round < kKills; ++round) {
        alignas(inotify_event) char drain[4096];
        // Drains events left over from earlier rounds, so WaitForCreation reacts only to this
        // child's files.
        while (read(watch, drain, sizeof drain) > 0) {
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child inherits a and b through fork and saves them alternately until it is killed.
        // It never leaves this loop.
        if (child == 0) {
            for (;;) {
                b.config.Save(path);
                a.config.Save(path);
            }
        }
        // Rounds 3, 7, 11 and so on, ten of the forty, use a random moment; the rest are timed
        // from the file's creation.
        if (round % 4 == 3) {
            usleep(static_cast<useconds_t>(anyMoment(random)));
        } else {
            EXPECT_TRUE(WaitForCreation(watch)) << round;
            usleep(static_cast<useconds_t>(withinWrite(random)));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Confirms that the child died from the kill and did not exit on its own.
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::vector<uint8_t> now = ReadAllBytes(dir.Path() / "Global.cfg");
        // The file must equal one of the two images exactly, never a mix of them or a truncated
        // copy.
        ASSERT_TRUE(now == imageA || now == imageB) << "round " << round << ": " << now.size() << " bytes";
        // Shows that the child got through at least one save of B, so the checks saw both images.
        seenB = seenB || now == imageB;
    }
    EXPECT_TRUE(seenB) << "the child never completed a save";
    // Both possible files load cleanly.
    for (const auto* image : {&imageA, &imageB}) {
        std::vector<uint8_t> copy = *image;
        Session check;
        ASSERT_EQ(check.config.LoadImage(copy), ConfigurationLoad::Loaded);
        // A keeps the factory lps of 50; B was set to 77.
        EXPECT_EQ(check.config.Defaults().lps, image == &imageA ? 50 : 77);
        EXPECT_EQ(check.config.Authors().size(), 20000u);
    }
    close(watch);
    // Kills that landed inside a write leave their unfinished temporary file
    // beside Global.cfg; some must have, or the test proved nothing.
    const size_t interrupted = LeftoverTemporaries(dir.Path());
    std::printf("kills inside a write: %zu of %d\n", interrupted, kKills);
    // At least three temporaries must show that kills really landed inside a write.
    EXPECT_GE(interrupted, 3u);
}

TEST(LumConfigurationSave, FullDiskKeepsTheOldFile)
{
    TempDir dir;
    const std::u16string path = dir.File("Global.cfg");
    Session old;
    old.config.SetSavingAllowed(true);
    ASSERT_TRUE(old.config.Save(path));
    const std::vector<uint8_t> before = ReadAllBytes(dir.Path() / "Global.cfg");

    Session big;
    MakeLarge(big, u'z');
    // A child process is used so that the file-size limit and the ignored signal do not affect the
    // test runner.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may grow to 64 KiB only: the save's write fails part way,
        // as it would on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code is 0 only if Save reported the failure by throwing IoFailure. _exit leaves
        // the child without running the test framework's teardown.
        int code = 1;
        try {
            big.config.Save(path);
        } catch (const IoFailure&) {
            code = 0;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported";
    // The old file is left exactly as it was.
    EXPECT_EQ(ReadAllBytes(dir.Path() / "Global.cfg"), before);
    // The failed write removes its temporary file.
    EXPECT_EQ(LeftoverTemporaries(dir.Path()), 0u);
}

TEST(AtomicFileWrite, ReplacesThroughASymbolicLink)
{
    TempDir dir;
    const auto real = dir.Path() / "real.cfg";
    WriteAllBytes(real, {1});
    std::filesystem::create_symlink(real, dir.Path() / "Global.cfg");
    const uint8_t bytes[] = {7, 8, 9};
    // The write replaces the target's contents and leaves the link itself in place.
    ASSERT_TRUE(WriteFileAtomically(dir.File("Global.cfg"), bytes, 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "Global.cfg"));
    EXPECT_EQ(ReadAllBytes(real), (std::vector<uint8_t>{7, 8, 9}));
    // A folder that does not exist makes the write return false.
    EXPECT_FALSE(WriteFileAtomically(dir.File("missing/Global.cfg"), bytes, 3));
}

}  // namespace
