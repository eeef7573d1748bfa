/*
 * Tests the keyboard adapter in both directions. Qt keys with their modifiers go to the stored
 * virtual-key codes, falling back on the native key position when a layout's letter has no Latin
 * key. Stored codes go back to Qt key combinations. The tests also check the display names and the
 * shift state built from Qt modifiers. The expected codes are written as plain numbers and
 * compared as they stand.
 */
#include "adapters/KeyMap.h"
#include "settings/VirtualKey.h"

#include <QInputDevice>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Shorthands for the three modifier sets the case table pairs with keys.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

TEST(KeyMap, QtKeysGiveTheStoredCodes)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        uint16_t code;
    };
    // The keypad modifier can change the code for the same Qt key (Key_7 gives 0x37 plain, 0x67
    // with it), while Shift leaves it alone (Key_PageDown gives 0x22 either way); a key with no
    // mapping gives 0.
    const Case cases[] = {
        {Qt::Key_A, kNone, 0x41},
        {Qt::Key_Z, kShift, 0x5A},
        {Qt::Key_0, kNone, 0x30},
        {Qt::Key_7, kNone, 0x37},
        {Qt::Key_7, kKeypad, 0x67},
        {Qt::Key_F1, kNone, 0x70},
        {Qt::Key_F3, kNone, 0x72},
        {Qt::Key_F24, kNone, 0x87},
        {Qt::Key_Insert, kNone, 0x2D},
        {Qt::Key_PageDown, kNone, 0x22},
        {Qt::Key_PageDown, kShift, 0x22},
        {Qt::Key_PageUp, kNone, 0x21},
        {Qt::Key_Home, kKeypad, 0x24},  // keypad with Num Lock off
        {Qt::Key_End, kNone, 0x23},
        {Qt::Key_Up, kNone, 0x26},
        {Qt::Key_Down, kNone, 0x28},
        {Qt::Key_Space, kNone, 0x20},
        {Qt::Key_Escape, kNone, 0x1B},
        {Qt::Key_Enter, kKeypad, 0x0D},
        // The keypad's operators are not the main keyboard's.
        {Qt::Key_Slash, kKeypad, 0x6F},
        {Qt::Key_Slash, kNone, 0xBF},
        {Qt::Key_Asterisk, kKeypad, 0x6A},
        {Qt::Key_Asterisk, kShift, 0x38},
        {Qt::Key_Minus, kKeypad, 0x6D},
        {Qt::Key_Minus, kNone, 0xBD},
        {Qt::Key_Plus, kKeypad, 0x6B},
        {Qt::Key_Plus, kShift, 0xBB},
        {Qt::Key_Period, kKeypad, 0x6E},
        // Punctuation keys, shifted or not, give their key's code.
        {Qt::Key_Backslash, kNone, 0xDC},
        {Qt::Key_Bar, kShift, 0xDC},
        {Qt::Key_Equal, kNone, 0xBB},
        {Qt::Key_BracketLeft, kNone, 0xDB},
        {Qt::Key_BraceRight, kShift, 0xDD},
        {Qt::Key_Apostrophe, kNone, 0xDE},
        {Qt::Key_QuoteLeft, kNone, 0xC0},
        {Qt::Key_Exclam, kShift, 0x31},
        {Qt::Key_unknown, kNone, 0},
    };
    // The key is printed in hex so that a failing row can be found in the table.
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.key, c.modifiers), c.code) << std::hex << c.key;
}

// A Cyrillic layout reports letters Qt has no Latin key for; their position
// still gives the letter's code, as the table was made with.
TEST(KeyMap, NonLatinLettersAreFoundByPosition)
{
    const int cyrillicEf = 0x0424;  // the letter on the A key of a Russian layout
    // The third argument is the native key position: 38 gives 'A', 54 gives 'C', 34 gives Oem4,
    // and position 0 leaves the non-Latin letter unmapped, giving 0.
    EXPECT_EQ(VirtualKeyFromQt(cyrillicEf, kNone, 38), 'A');
    EXPECT_EQ(VirtualKeyFromQt(cyrillicEf, kNone, 54), 'C');
    EXPECT_EQ(VirtualKeyFromQt(0x0425, kNone, 34), VirtualKey::Oem4);
    EXPECT_EQ(VirtualKeyFromQt(cyrillicEf, kNone, 0), 0);

    // An own device, so that no application-wide keyboard is created.
    const QInputDevice keyboard(QStringLiteral("test keyboard"), 1, QInputDevice::DeviceType::Keyboard);
    // The event carries native scan code 41, and VirtualKeyFromEvent is expected to give 'F' from
    // it, although the same key value with no position maps to 0, as the check above shows.
    QKeyEvent press(QEvent::KeyPress, cyrillicEf, Qt::ControlModifier, 41, 0, 0, QStringLiteral("\u0430"), false, 1,
        &keyboard);
    EXPECT_EQ(VirtualKeyFromEvent(press), 'F');
}

TEST(KeyMap, EveryMappedCodeComesBackFromItsQtKey)
{
    int mapped = 0;
    // Every code from 1 to 255 that has a Qt key must map back to itself through VirtualKeyFromQt
    // with the returned modifiers; codes without one are skipped.
    for (int code = 1; code <= 0xFF; ++code) {
        const QKeyCombination key = QtKeyFromVirtualKey(static_cast<uint16_t>(code));
        if (key.key() == Qt::Key_unknown)
            continue;
        ++mapped;
        EXPECT_EQ(VirtualKeyFromQt(key.key(), key.keyboardModifiers()), code) << std::hex << code;
    }
    // Letters, digits, keypad digits and operators, F1-F24, navigation and
    // punctuation must all have a Qt key.
    for (uint16_t code : {0x41, 0x5A, 0x30, 0x60, 0x69, 0x6A, 0x6B, 0x6D, 0x6E, 0x6F, 0x70, 0x87, 0x21, 0x22, 0x23,
             0x24, 0x25, 0x28, 0x2D, 0x2E, 0xBA, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE})
        EXPECT_NE(QtKeyFromVirtualKey(code).key(), Qt::Key_unknown) << std::hex << code;
    // In this direction too, the keypad modifier is what keeps the two slash codes apart.
    EXPECT_EQ(QtKeyFromVirtualKey(VirtualKey::Divide), QKeyCombination(Qt::KeypadModifier, Qt::Key_Slash));
    EXPECT_EQ(QtKeyFromVirtualKey(VirtualKey::Oem2), QKeyCombination(Qt::Key_Slash));
    // A code with no Qt key comes back as Key_unknown.
    EXPECT_EQ(QtKeyFromVirtualKey(0xE7).key(), Qt::Key_unknown);
}

TEST(KeyMap, NamesForDisplay)
{
    // Code 0 has an empty name, and a code without a name of its own is shown as its hex value,
    // e.g. 0xE7 as "0xE7".
    EXPECT_EQ(VirtualKeyName(0), QString());
    EXPECT_EQ(VirtualKeyName(VirtualKey::F5), QStringLiteral("F5"));
    EXPECT_EQ(VirtualKeyName('A'), QStringLiteral("A"));
    EXPECT_EQ(VirtualKeyName(VirtualKey::Oem5), QStringLiteral("\\"));
    EXPECT_EQ(VirtualKeyName(VirtualKey::Divide), QStringLiteral("Num /"));
    EXPECT_EQ(VirtualKeyName(VirtualKey::Multiply), QStringLiteral("Num *"));
    EXPECT_EQ(VirtualKeyName(VirtualKey::Subtract), QStringLiteral("Num -"));
    EXPECT_EQ(VirtualKeyName(VirtualKey::Add), QStringLiteral("Num +"));
    EXPECT_EQ(VirtualKeyName(0xE7), QStringLiteral("0xE7"));
    // Navigation keys have a name of their own, distinct from each other.
    EXPECT_FALSE(VirtualKeyName(VirtualKey::PageDown).isEmpty());
    EXPECT_NE(VirtualKeyName(VirtualKey::PageDown), VirtualKeyName(VirtualKey::PageUp));
    EXPECT_NE(VirtualKeyName(VirtualKey::Insert), VirtualKeyName(VirtualKey::Delete));
}

TEST(KeyMap, ShiftStateFromModifiers)
{
    // The keypad flag does not count as a shift key, so only Ctrl is set here.
    const ShiftState s = ShiftStateFromQt(Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(s.ctrl);
    EXPECT_FALSE(s.shift);
    EXPECT_FALSE(s.alt);
    const ShiftState t = ShiftStateFromQt(Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(t.shift && t.alt && !t.ctrl);
}

}  // namespace
