#pragma once
// The bridge between Qt's key events and the key codes the shortcut table
// stores (settings/VirtualKey.h): letters, digits, F1 to F24, navigation
// keys, the numeric keypad's / * - + told apart from the main keyboard's,
// and the punctuation keys of a US keyboard (\ is 0xDC). Also the names the
// shortcut grid and the popup menu show for a code.
#include "settings/SurfaceKeyDispatch.h"

#include <QKeyCombination>
#include <QString>
#include <Qt>
#include <cstdint>

class QKeyEvent;

// The code of a key press, 0 when the key has none. Shifted punctuation
// maps to its key's code (| is 0xDC, ! is '1'), because the table stores
// keys, not characters. A key Qt reports as a letter of another alphabet is
// found by its position (`nativeScanCode`, an XKB key code) when it lies on
// the letter, digit or punctuation block.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);
uint16_t VirtualKeyFromEvent(const QKeyEvent& event);

// The Qt key (with the keypad modifier for keypad keys) that produces a
// code, for a menu shortcut; Qt::Key_unknown when there is none.
QKeyCombination QtKeyFromVirtualKey(uint16_t code);

// The display name of a code: the platform's shortcut text ("F5", "PgDown",
// "\"), "Num /" style names for the keypad, an empty text for 0 and the
// hexadecimal code for one Qt has no key for.
QString VirtualKeyName(uint16_t code);

ShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);
