#pragma once
// The fixed numbers of the book file: where the text starts, what the
// header holds, and the record types of the book option node. Everything
// that reads or writes a book takes its numbers from here.
#include <cstdint>
#include <string_view>

class LumFile;
class LumOpt;

// The magic is the program name followed by one NUL byte.
inline constexpr std::string_view kBookMagic{"Lumiscriptorium\0", 16};
inline constexpr uint32_t kBookHeaderSize = 40;
// The text area always starts right after the header.
inline constexpr uint32_t TextStart = kBookHeaderSize;

// Record types of the book option node (children of its root).
inline constexpr uint32_t RecPosition = 1;
inline constexpr uint32_t RecPositionY = 2;
inline constexpr uint32_t RecSourceSize = 7;
inline constexpr uint32_t RecSourceName = 8;
inline constexpr uint32_t RecAuthor = 48;
inline constexpr uint32_t RecTitle = 49;
inline constexpr uint32_t RecFormatting = 263;
inline constexpr uint32_t RecProportional = 264;
inline constexpr uint32_t RecBookmarks = 2048;
inline constexpr uint32_t RecHeadings = 2306;

// The vertical place of the top line, in 1/65536 of the view height, that a
// new book starts with (a quarter of the way down).
inline constexpr int32_t kDefaultPositionY = 16384;
// The vertical place stored when the end of the book has scrolled past the
// top of the view.
inline constexpr int32_t kEndPositionY = 49152;
// Text formatting values of RecFormatting.
inline constexpr int32_t kFormattingFull = 0;
inline constexpr int32_t kFormattingFullHyphen = 1;
inline constexpr int32_t kFormattingOriginal = 2;
// The settings a freshly imported book carries.
inline constexpr int32_t kImportFormatting = kFormattingFullHyphen;
inline constexpr bool kImportProportional = true;

// Replaces the record area of an attached book file with the serialised
// node and its digest: truncate at RecordOffset, save, digest, flush. This
// is the only way a record area is ever replaced. Raises IoFailure.
void RewriteRecords(LumFile& file, LumOpt& node);

// Reads RecordOffset from the header of an attached book file.
uint32_t ReadRecordOffset(LumFile& file);
