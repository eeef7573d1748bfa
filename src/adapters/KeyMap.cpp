/*
 * Translates between Qt key values and the stored key codes in both directions through small
 * lookup tables, and adds display names and a modifier conversion. VirtualKeyFromQt tries ranges
 * for letters, digits and F keys, then the common, keypad and main tables in that order, and
 * finally the XKB scan table. QtKeyFromVirtualKey walks a similar order in reverse, and
 * VirtualKeyName builds on it. In every lookup the first match wins, so a Qt key or code listed
 * twice resolves to its earliest row.
 */
#include "adapters/KeyMap.h"

#include "settings/VirtualKey.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <array>

namespace {

// One table row. Several Qt keys may share a code, such as Tab and Backtab, and the reverse lookup
// returns the row listed first.
struct KeyPair {
    int qtKey;
    uint16_t code;
};

// Keys whose code does not depend on the keypad modifier. The first entry
// for a code is the one QtKeyFromVirtualKey returns.
constexpr KeyPair kCommonKeys[] = {
    {Qt::Key_Backspace, VirtualKey::Back},
    {Qt::Key_Tab, VirtualKey::Tab},
    {Qt::Key_Backtab, VirtualKey::Tab},
    {Qt::Key_Clear, VirtualKey::Clear},
    {Qt::Key_Return, VirtualKey::Return},
    {Qt::Key_Enter, VirtualKey::Return},
    {Qt::Key_Shift, VirtualKey::Shift},
    {Qt::Key_Control, VirtualKey::Control},
    {Qt::Key_Alt, VirtualKey::Menu},
    {Qt::Key_AltGr, VirtualKey::Menu},
    {Qt::Key_Pause, VirtualKey::Pause},
    {Qt::Key_CapsLock, VirtualKey::CapsLock},
    {Qt::Key_Escape, VirtualKey::Escape},
    {Qt::Key_Space, VirtualKey::Space},
    {Qt::Key_PageUp, VirtualKey::PageUp},
    {Qt::Key_PageDown, VirtualKey::PageDown},
    {Qt::Key_End, VirtualKey::End},
    {Qt::Key_Home, VirtualKey::Home},
    {Qt::Key_Left, VirtualKey::Left},
    {Qt::Key_Up, VirtualKey::Up},
    {Qt::Key_Right, VirtualKey::Right},
    {Qt::Key_Down, VirtualKey::Down},
    {Qt::Key_Print, VirtualKey::PrintScreen},
    {Qt::Key_Insert, VirtualKey::Insert},
    {Qt::Key_Delete, VirtualKey::Delete},
    {Qt::Key_Meta, VirtualKey::LeftWin},
    {Qt::Key_Super_L, VirtualKey::LeftWin},
    {Qt::Key_Super_R, VirtualKey::RightWin},
    {Qt::Key_Menu, VirtualKey::Apps},
    {Qt::Key_NumLock, VirtualKey::NumLock},
    {Qt::Key_ScrollLock, VirtualKey::ScrollLock},
};

// Keys of the main keyboard, shifted or not (US layout).
constexpr KeyPair kMainKeys[] = {
    {Qt::Key_Semicolon, VirtualKey::Oem1},
    {Qt::Key_Colon, VirtualKey::Oem1},
    {Qt::Key_Equal, VirtualKey::OemPlus},
    {Qt::Key_Plus, VirtualKey::OemPlus},
    {Qt::Key_Comma, VirtualKey::OemComma},
    {Qt::Key_Less, VirtualKey::OemComma},
    {Qt::Key_Minus, VirtualKey::OemMinus},
    {Qt::Key_Underscore, VirtualKey::OemMinus},
    {Qt::Key_Period, VirtualKey::OemPeriod},
    {Qt::Key_Greater, VirtualKey::OemPeriod},
    {Qt::Key_Slash, VirtualKey::Oem2},
    {Qt::Key_Question, VirtualKey::Oem2},
    {Qt::Key_QuoteLeft, VirtualKey::Oem3},
    {Qt::Key_AsciiTilde, VirtualKey::Oem3},
    {Qt::Key_BracketLeft, VirtualKey::Oem4},
    {Qt::Key_BraceLeft, VirtualKey::Oem4},
    {Qt::Key_Backslash, VirtualKey::Oem5},
    {Qt::Key_Bar, VirtualKey::Oem5},
    {Qt::Key_BracketRight, VirtualKey::Oem6},
    {Qt::Key_BraceRight, VirtualKey::Oem6},
    {Qt::Key_Apostrophe, VirtualKey::Oem7},
    {Qt::Key_QuoteDbl, VirtualKey::Oem7},
    {Qt::Key_Exclam, VirtualKey::Digit0 + 1},
    {Qt::Key_At, VirtualKey::Digit0 + 2},
    {Qt::Key_NumberSign, VirtualKey::Digit0 + 3},
    {Qt::Key_Dollar, VirtualKey::Digit0 + 4},
    {Qt::Key_Percent, VirtualKey::Digit0 + 5},
    {Qt::Key_AsciiCircum, VirtualKey::Digit0 + 6},
    {Qt::Key_Ampersand, VirtualKey::Digit0 + 7},
    {Qt::Key_Asterisk, VirtualKey::Digit0 + 8},
    {Qt::Key_ParenLeft, VirtualKey::Digit0 + 9},
    {Qt::Key_ParenRight, VirtualKey::Digit0},
};

// Keys of the numeric keypad with Num Lock on.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VirtualKey::Multiply},
    {Qt::Key_Plus, VirtualKey::Add},
    {Qt::Key_Minus, VirtualKey::Subtract},
    {Qt::Key_Period, VirtualKey::Decimal},
    {Qt::Key_Comma, VirtualKey::Decimal},
    {Qt::Key_Slash, VirtualKey::Divide},
};

// XKB key codes (the evdev code + 8) of the letter, digit and punctuation
// block, for layouts whose letters are not Latin.
struct ScanPair {
    quint32 scan;
    uint16_t code;
};

// Positions follow a US keyboard: the key at XKB code 24 types Q there, so whatever letter another
// layout puts on it is stored as 'Q'. Scan code 0 is never listed, so the default scan code of
// VirtualKeyFromQt finds nothing.
constexpr ScanPair kScanKeys[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {20, VirtualKey::OemMinus}, {21, VirtualKey::OemPlus},
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'},
    {34, VirtualKey::Oem4}, {35, VirtualKey::Oem6},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'},
    {47, VirtualKey::Oem1}, {48, VirtualKey::Oem7}, {49, VirtualKey::Oem3}, {51, VirtualKey::Oem5},
    {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
    {59, VirtualKey::OemComma}, {60, VirtualKey::OemPeriod}, {61, VirtualKey::Oem2}, {94, VirtualKey::Oem102},
};

// Linear search. A result of 0 means no row matched, which is what the callers' if-initialisers
// test.
template <size_t N>
uint16_t FindCode(const KeyPair (&pairs)[N], int qtKey)
{
    for (const KeyPair& p : pairs)
        if (p.qtKey == qtKey)
            return p.code;
    return 0;
}

// Returns the Qt key of the first row with this code, or 0 when there is none; VirtualKey::Oem1
// gives Qt::Key_Semicolon rather than Key_Colon.
template <size_t N>
int FindQtKey(const KeyPair (&pairs)[N], uint16_t code)
{
    for (const KeyPair& p : pairs)
        if (p.code == code)
            return p.qtKey;
    return 0;
}

uint16_t CodeFromScan(quint32 scan)
{
    for (const ScanPair& p : kScanKeys)
        if (p.scan == scan)
            return p.code;
    return 0;
}

bool IsLatinLetter(int k)
{
    return k >= Qt::Key_A && k <= Qt::Key_Z;
}

bool IsDigit(int k)
{
    return k >= Qt::Key_0 && k <= Qt::Key_9;
}

}  // namespace

uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt reports letter keys as the uppercase ASCII values Key_A to Key_Z, which are also the
    // stored letter codes, so they pass through unchanged.
    if (IsLatinLetter(qtKey))
        return static_cast<uint16_t>(qtKey);
    // Main-row digits keep their Qt value ('0' to '9'); with the keypad modifier, Key_5 becomes
    // Numpad0 + 5.
    if (IsDigit(qtKey))
        return static_cast<uint16_t>(keypad ? VirtualKey::Numpad0 + (qtKey - Qt::Key_0) : qtKey);
    // Covers F1 to F24 only, because Key_F1 + 24 is excluded; Key_F3 gives Function(3).
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + 24)
        return VirtualKey::Function(qtKey - Qt::Key_F1 + 1);
    if (const uint16_t code = FindCode(kCommonKeys, qtKey))
        return code;
    // The keypad table is tried before the main table because both list *, +, -, ., comma and /.
    // Key_Plus with the keypad modifier gives Add; without it, Key_Plus gives OemPlus.
    if (keypad) {
        if (const uint16_t code = FindCode(kKeypadKeys, qtKey))
            return code;
    }
    if (const uint16_t code = FindCode(kMainKeys, qtKey))
        return code;
    // This is the last resort, for keys outside every table, such as letters of a non-Latin
    // layout. It gives 0 when the scan code lies outside the letter, digit and punctuation block.
    return CodeFromScan(nativeScanCode);
}

uint16_t VirtualKeyFromEvent(const QKeyEvent& event)
{
    return VirtualKeyFromQt(event.key(), event.modifiers(), event.nativeScanCode());
}

QKeyCombination QtKeyFromVirtualKey(uint16_t code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return QKeyCombination(static_cast<Qt::Key>(code));
    // Numpad digits go back as Key_0 to Key_9 with the keypad modifier, so Numpad0 + 7 gives
    // keypad 7.
    if (code >= VirtualKey::Numpad0 && code <= VirtualKey::Numpad0 + 9)
        return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(Qt::Key_0 + (code - VirtualKey::Numpad0)));
    if (code >= VirtualKey::F1 && code <= VirtualKey::F24)
        return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + (code - VirtualKey::F1)));
    // The keypad table is searched before the common and main tables, so a code listed there comes
    // back with the keypad modifier; Decimal gives keypad Period, its first row.
    if (const int key = FindQtKey(kKeypadKeys, code))
        return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(key));
    if (const int key = FindQtKey(kCommonKeys, code))
        return QKeyCombination(static_cast<Qt::Key>(key));
    if (const int key = FindQtKey(kMainKeys, code))
        return QKeyCombination(static_cast<Qt::Key>(key));
    return QKeyCombination(Qt::Key_unknown);
}

QString VirtualKeyName(uint16_t code)
{
    if (code == 0)
        return QString();
    const QKeyCombination key = QtKeyFromVirtualKey(code);
    // A code Qt has no key for is shown in uppercase hex with at least two digits: 7 gives 0x07
    // and 300 gives 0x12C.
    if (key.key() == Qt::Key_unknown)
        return QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    // Qt writes keypad keys as "Num+/"; the grid shows the clearer "Num /".
    if (key.keyboardModifiers().testFlag(Qt::KeypadModifier))
        return QStringLiteral("Num ") + QKeySequence(key.key()).toString(QKeySequence::NativeText);
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

ShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Control and Alt are read from the modifiers; Meta and the keypad modifier do not
    // reach the shift state.
    ShiftState state;
    state.shift = modifiers.testFlag(Qt::ShiftModifier);
    state.ctrl = modifiers.testFlag(Qt::ControlModifier);
    state.alt = modifiers.testFlag(Qt::AltModifier);
    return state;
}
