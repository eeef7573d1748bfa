#pragma once
// Key codes as stored in Global.cfg's shortcut records: the virtual-key
// numbering of the system the configuration format comes from, without
// modifier bits. The Qt key mapping (adapters/KeyMap.h) converts real
// key events into these codes.
#include <cstdint>

namespace VirtualKey {
inline constexpr uint16_t None = 0x00;
inline constexpr uint16_t Back = 0x08;
inline constexpr uint16_t Tab = 0x09;
inline constexpr uint16_t Clear = 0x0C;
inline constexpr uint16_t Return = 0x0D;
inline constexpr uint16_t Shift = 0x10;
inline constexpr uint16_t Control = 0x11;
inline constexpr uint16_t Menu = 0x12;  // Alt
inline constexpr uint16_t Pause = 0x13;
inline constexpr uint16_t CapsLock = 0x14;
inline constexpr uint16_t Escape = 0x1B;
inline constexpr uint16_t Space = 0x20;
inline constexpr uint16_t PageUp = 0x21;
inline constexpr uint16_t PageDown = 0x22;
inline constexpr uint16_t End = 0x23;
inline constexpr uint16_t Home = 0x24;
inline constexpr uint16_t Left = 0x25;
inline constexpr uint16_t Up = 0x26;
inline constexpr uint16_t Right = 0x27;
inline constexpr uint16_t Down = 0x28;
inline constexpr uint16_t PrintScreen = 0x2C;
inline constexpr uint16_t Insert = 0x2D;
inline constexpr uint16_t Delete = 0x2E;
inline constexpr uint16_t Digit0 = 0x30;  // '0' .. '9' are 0x30 .. 0x39
inline constexpr uint16_t LetterA = 0x41;  // 'A' .. 'Z' are 0x41 .. 0x5A
inline constexpr uint16_t LetterC = 0x43;
inline constexpr uint16_t LetterF = 0x46;
inline constexpr uint16_t LetterZ = 0x5A;
inline constexpr uint16_t LeftWin = 0x5B;
inline constexpr uint16_t RightWin = 0x5C;
inline constexpr uint16_t Apps = 0x5D;
inline constexpr uint16_t Numpad0 = 0x60;  // keypad digits 0x60 .. 0x69
inline constexpr uint16_t Multiply = 0x6A;  // keypad *
inline constexpr uint16_t Add = 0x6B;       // keypad +
inline constexpr uint16_t Separator = 0x6C;
inline constexpr uint16_t Subtract = 0x6D;  // keypad -
inline constexpr uint16_t Decimal = 0x6E;   // keypad .
inline constexpr uint16_t Divide = 0x6F;    // keypad /
inline constexpr uint16_t F1 = 0x70;        // F1 .. F24 are 0x70 .. 0x87
inline constexpr uint16_t F3 = 0x72;
inline constexpr uint16_t F5 = 0x74;
inline constexpr uint16_t F6 = 0x75;
inline constexpr uint16_t F7 = 0x76;
inline constexpr uint16_t F8 = 0x77;
inline constexpr uint16_t F9 = 0x78;
inline constexpr uint16_t F24 = 0x87;
inline constexpr uint16_t NumLock = 0x90;
inline constexpr uint16_t ScrollLock = 0x91;
inline constexpr uint16_t Oem1 = 0xBA;       // ; :
inline constexpr uint16_t OemPlus = 0xBB;    // = +
inline constexpr uint16_t OemComma = 0xBC;   // , <
inline constexpr uint16_t OemMinus = 0xBD;   // - _
inline constexpr uint16_t OemPeriod = 0xBE;  // . >
inline constexpr uint16_t Oem2 = 0xBF;       // / ?
inline constexpr uint16_t Oem3 = 0xC0;       // ` ~
inline constexpr uint16_t Oem4 = 0xDB;       // [ {
inline constexpr uint16_t Oem5 = 0xDC;       // \ |
inline constexpr uint16_t Oem6 = 0xDD;       // ] }
inline constexpr uint16_t Oem7 = 0xDE;       // ' "
inline constexpr uint16_t Oem102 = 0xE2;     // the extra key of 102-key keyboards

constexpr uint16_t Function(int n)  // F1 .. F24
{
    return static_cast<uint16_t>(F1 + n - 1);
}
}  // namespace VirtualKey
