#pragma once
// The record types of the stored options and the one table that ties each
// of them to its field, its payload form and its setter. Global.cfg, the
// profiles and the book files all store options through this table, so a
// setting is read, written and applied the same way everywhere.
#include "settings/OptionValues.h"

#include <cstdint>
#include <span>

class LumOpt;
class LumOptions;

namespace OptionRecord {
inline constexpr uint32_t Lps = 0x0100;
inline constexpr uint32_t Cps = 0x0101;
inline constexpr uint32_t SpeedConstant = 0x0102;
inline constexpr uint32_t Antialiasing = 0x0103;
inline constexpr uint32_t TextMovement = 0x0106;
inline constexpr uint32_t TextFormatting = 0x0107;
inline constexpr uint32_t FontWidth = 0x0108;
inline constexpr uint32_t ScrollMode = 0x0109;
inline constexpr uint32_t AntiFlicker = 0x010A;
inline constexpr uint32_t SuperScroll = 0x010B;
inline constexpr uint32_t SuperScrollThreshold = 0x010C;
inline constexpr uint32_t Crop = 0x010D;
inline constexpr uint32_t Automatical = 0x010F;
inline constexpr uint32_t Priority = 0x0110;
inline constexpr uint32_t CachePages = 0x0111;
inline constexpr uint32_t Alignment = 0x0112;
inline constexpr uint32_t Teleprompter = 0x0114;
inline constexpr uint32_t HideToolBar = 0x0115;
inline constexpr uint32_t TextSelection = 0x0116;
inline constexpr uint32_t ScrollTitle = 0x0117;
inline constexpr uint32_t NegativeTime = 0x0118;

// Per-family records: the proportional type; the fixed-width twin is the
// same type + 0x0100.
inline constexpr uint32_t FontName = 0x0200;
inline constexpr uint32_t Margins = 0x0201;
inline constexpr uint32_t LineInterval = 0x0202;
inline constexpr uint32_t Background = 0x0203;
inline constexpr uint32_t FontColour = 0x0204;
inline constexpr uint32_t FontSize = 0x0205;
inline constexpr uint32_t Bold = 0x0207;
inline constexpr uint32_t Italic = 0x0208;
inline constexpr uint32_t Underline = 0x0209;
inline constexpr uint32_t Strikeout = 0x0210;
inline constexpr uint32_t Kerning = 0x0211;
inline constexpr uint32_t ParagraphInterval = 0x0212;  // proportional only
inline constexpr uint32_t AllFontsAllowed = 0x0312;    // fixed width only
inline constexpr uint32_t HeadingColour = 0x0220;
inline constexpr uint32_t FirstLetterColour = 0x0221;
inline constexpr uint32_t kFixedOffset = 0x0100;

constexpr uint32_t ForFamily(uint32_t proportionalType, FontFamily family)
{
    return family == FontFamily::Proportional ? proportionalType : proportionalType + kFixedOffset;
}
}  // namespace OptionRecord

// How a record's payload holds its value.
enum class RecordForm : uint8_t {
    Integer,  // little-endian in the fewest bytes, 0 as an empty payload
    Flag,     // one byte, 0 or 1
    Name,     // the bytes of a narrow string
};

struct OptionRecordInfo {
    uint32_t type;
    RecordForm form;
    FontFamily family;  // the family of a Name record
    int32_t (*get)(const OptionValues&);
    void (*put)(OptionValues&, int32_t);
    // Stores the value through LumOptions' setter for this option.
    void (*apply)(LumOptions&, int32_t);
};

// Every option record, in ascending type.
std::span<const OptionRecordInfo> OptionRecordTable();
// The entry of a record type, or null for a type that is not an option.
const OptionRecordInfo* FindOptionRecord(uint32_t type);

// The flag read rule: on when the payload is not empty and its first byte
// is not 0.
bool ReadFlagPayload(const LumOpt& record);

// Writes one option as a child of `parent`, replacing any payload there.
void WriteOptionRecord(LumOpt& parent, const OptionRecordInfo& info, const OptionValues& values);
// Reads one option from its record into `values`.
void ReadOptionRecord(LumOpt& record, const OptionRecordInfo& info, OptionValues& values);
// Calls the option's setter with the record's value.
void ApplyOptionRecord(LumOpt& record, const OptionRecordInfo& info, LumOptions& options);

// Every option record of the table under `parent`.
void WriteAllOptionRecords(LumOpt& parent, const OptionValues& values);
// Every option record present under `parent`; absent ones keep their value.
void ReadAllOptionRecords(LumOpt& parent, OptionValues& values);
