/*
 * Turns the bytes of an attached file into UTF-16 code units, in one of five modes that Configure
 * picks from the code page: UTF-16 in either byte order, a single-byte code page through a table,
 * or a lead-byte or stateful code page through a CodePageDecoder. Bytes are read through one 64
 * KiB window that Fill moves as needed, and the decoding methods take a position by reference and
 * advance it past what they consumed. DecodeUnits serves runs of table-mapped bytes or byte pairs
 * straight from the window and hands everything else to the unit-by-unit path. Attach resets the
 * window, and each reconfiguration drops a waiting low surrogate and the stateful continuation,
 * since both refer to positions under the old decoding.
 */
#include "books/LumPlainDecoder.h"

#include "books/LumSymbolFont.h"
#include "storage/LumFile.h"

#include <algorithm>

namespace {

// The size of the one read window; Fill reads fewer bytes near the end of the file or below the
// read limit.
constexpr size_t kBufferSize = 64 * 1024;
// Escape-driven code pages may spend several bytes on state changes before
// a character; they are given this many bytes at a time.
constexpr size_t kStatefulWindow = 16;
// Used only to recognize a byte order mark at the start of a UTF-8 file.
constexpr int kUtf8 = 65001;

bool IsReservedUnit(char16_t unit)
{
    // A raw control character must not pass for one of the marks that only
    // decoders put into the text.
    return unit == LumCharSource::kPreformattedEnd || unit == LumCharSource::kPreformattedStart
        || unit == LumCharSource::kHeadingMark;
}

} // namespace

LumPlainDecoder::LumPlainDecoder()
    : buffer_(kBufferSize)
{
    // Builds the mode and the byte table for the initial code page, so the decoder is usable
    // before SetCodePage is called.
    Configure();
}

LumPlainDecoder::~LumPlainDecoder() = default;

void LumPlainDecoder::Attach(LumFile* source)
{
    source_ = source;
    // Bytes and positions of the previous file must not serve the new one: the window is emptied,
    // and no low surrogate or stateful continuation is waiting.
    bufferStart_ = bufferEnd_ = 0;
    pendingPosition_ = pendingEnd_ = -1;
    statefulEnd_ = -1;
}

int LumPlainDecoder::ByteOrderMarkCodePage(LumFile& source)
{
    // Only the two UTF-16 marks are recognized here; 0 means neither was found.
    if (source.MatchesAt("\xFF\xFE", 0))
        return kUnicode;
    if (source.MatchesAt("\xFE\xFF", 0))
        return kUnicodeBigEndian;
    return 0;
}

void LumPlainDecoder::SetCodePage(int id)
{
    codePage_ = id;
    Configure();
}

void LumPlainDecoder::SetAlwaysUnicode(bool alwaysUnicode)
{
    alwaysUnicode_ = alwaysUnicode;
    Configure();
}

void LumPlainDecoder::Configure()
{
    pendingPosition_ = pendingEnd_ = -1;
    statefulEnd_ = -1;
    bytesAreUnits_ = false;
    if (codePage_ == kUnicodeBigEndian) {
        mode_ = Mode::Utf16BigEndian;
        return;
    }
    if (codePage_ == kUnicode || alwaysUnicode_) {
        mode_ = Mode::Utf16LittleEndian;
        return;
    }
    // A decoder for the same nonzero code page is kept; a change of page, or page 0, gets a new
    // one.
    if (decoder_ == nullptr || decoder_->CodePage() != codePage_ || codePage_ == 0)
        decoder_ = std::make_unique<CodePageDecoder>(codePage_);
    const auto& bytes = decoder_->ByteTable();
    for (size_t b = 0; b < table_.size(); ++b) {
        // table_ maps each byte to its unit after the symbol-font remap; reserved marks and lead
        // bytes become kSlowPath, so DecodeUnits stops its fast run there and the unit-by-unit
        // path decides.
        const char16_t unit = RemapSymbolFont(bytes[b]);
        table_[b] = IsReservedUnit(unit) || decoder_->IsLeadByte(uint8_t(b)) ? kSlowPath : unit;
    }
    switch (decoder_->GetKind()) {
    case CodePageDecoder::Kind::SingleByte:
        mode_ = Mode::SingleByte;
        break;
    case CodePageDecoder::Kind::Stateful:
        mode_ = Mode::Stateful;
        break;
    default:
        mode_ = Mode::LeadByte;
        break;
    }
    // Bytes are their own units only in a single-byte page where 10 and 13 map to themselves and
    // every byte from 14 up maps above 13 without the slow mark, so a line end can be found by
    // byte value alone.
    bytesAreUnits_ = mode_ == Mode::SingleByte && table_[10] == 10 && table_[13] == 13;
    for (size_t b = 14; b < table_.size() && bytesAreUnits_; ++b)
        bytesAreUnits_ = table_[b] > 13 && table_[b] != kSlowPath;
}

const uint8_t* LumPlainDecoder::BufferedBytes(int64_t position, size_t& available)
{
    available = 0;
    // Returns null with nothing available when no file is attached or the position is outside the
    // file; otherwise the pointer addresses the window, whose bytes stay those at the position
    // only until the window is refilled.
    if (source_ == nullptr || !Fill(position, 1))
        return nullptr;
    available = size_t(bufferEnd_ - position);
    return buffer_.data() + (position - bufferStart_);
}

int64_t LumPlainDecoder::Size() const
{
    return source_ != nullptr ? source_->Size() : 0;
}

char16_t LumPlainDecoder::NextChar(int64_t& position)
{
    return AsCharacter(DecodePlain(position));
}

char16_t LumPlainDecoder::DecodeSlow(int64_t& position)
{
    for (;;) {
        const int64_t start = position;
        if (source_ == nullptr || start >= source_->Size())
            return kEndOfText;
        const char16_t unit = DecodeOne(position);
        // A decode that consumed nothing would repeat forever, so it counts as the end of the
        // text.
        if (position == start)
            return kEndOfText;
        // Reserved marks coming from the raw text, and a leading byte order mark, are skipped, and
        // decoding goes on with the next character.
        if (IsReservedUnit(unit) || IsLeadingMark(unit, start))
            continue;
        return RemapSymbolFont(unit);
    }
}

bool LumPlainDecoder::IsLeadingMark(char16_t unit, int64_t position) const
{
    // A byte order mark at the start of a UTF-16 or UTF-8 file tells the
    // byte order (or the encoding) and is not part of the text.
    if (unit != kByteOrderMark || position != 0)
        return false;
    return mode_ == Mode::Utf16LittleEndian || mode_ == Mode::Utf16BigEndian || codePage_ == kUtf8;
}

char16_t LumPlainDecoder::DecodeOne(int64_t& position)
{
    switch (mode_) {
    case Mode::Utf16LittleEndian:
        return DecodeUtf16(position, false);
    case Mode::Utf16BigEndian:
        return DecodeUtf16(position, true);
    case Mode::SingleByte:
        if (!Fill(position, 1))
            return kEndOfText;
        // The raw ByteTable is used here, not table_, so the symbol-font remap and the check for
        // reserved marks happen once, in DecodeSlow.
        return decoder_->ByteTable()[buffer_[size_t(position++ - bufferStart_)]];
    case Mode::LeadByte:
    case Mode::Stateful:
        return DecodeMultiByte(position);
    }
    return kEndOfText;
}

char16_t LumPlainDecoder::DecodeUtf16(int64_t& position, bool bigEndian)
{
    if (source_->Size() - position < 2) {
        // A last lone byte is shorter than a character: the text ends.
        position = source_->Size();
        return kEndOfText;
    }
    if (!Fill(position, 2))
        return kEndOfText;
    const auto i = size_t(position - bufferStart_);
    position += 2;
    // Bytes 0x41 then 0x00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    return bigEndian ? char16_t((buffer_[i] << 8) | buffer_[i + 1]) : char16_t(buffer_[i] | (buffer_[i + 1] << 8));
}

char16_t LumPlainDecoder::DecodeMultiByte(int64_t& position)
{
    // After a supplementary character the caller was given the sequence's last byte as its
    // position; asking there yields the low surrogate and moves on to the end of the sequence.
    if (position == pendingPosition_) {
        position = pendingEnd_;
        pendingPosition_ = pendingEnd_ = -1;
        return pendingUnit_;
    }
    const bool stateful = mode_ == Mode::Stateful;
    // Stateful pages get at least 16 bytes per call, so escape sequences and the character that
    // follows them fit in one window.
    const size_t window = stateful ? std::max<size_t>(kStatefulWindow, size_t(decoder_->MaxBytes()))
                                   : size_t(decoder_->MaxBytes());
    char32_t codePoint = CodePageDecoder::kNoCharacter;
    int64_t start = position;
    // A call may consume bytes, such as a state change, without producing a character; decoding
    // then resumes from where it stopped.
    while (codePoint == CodePageDecoder::kNoCharacter) {
        start = position;
        const int64_t left = source_->Size() - start;
        if (left < 1 || !Fill(start, size_t(std::min<int64_t>(left, int64_t(window)))))
            return kEndOfText;
        const size_t available = size_t(std::min<int64_t>(bufferEnd_ - start, int64_t(window)));
        const size_t used = decoder_->Decode(&buffer_[size_t(start - bufferStart_)], available, codePoint,
            start == statefulEnd_);
        position = start + int64_t(used);
        statefulEnd_ = position;
    }
    if (codePoint <= 0xFFFF)
        return char16_t(codePoint);
    const int64_t used = position - start;
    // A one-byte sequence leaves no position inside it at which the low surrogate could wait, so
    // the replacement character stands in its place.
    if (used < 2)
        return CodePageDecoder::kReplacement;
    // The high surrogate now; the low one waits at the sequence's last byte.
    const char32_t offset = codePoint - 0x10000;
    // For U+1F600 from bytes 100 to 103, the offset 0xF600 gives the high surrogate 0xD83D,
    // returned with position 103, and then 0xDE00, returned at 103, which moves the position to
    // 104.
    pendingUnit_ = char16_t(0xDC00 + (offset & 0x3FF));
    pendingEnd_ = position;
    pendingPosition_ = position - 1;
    position = pendingPosition_;
    return char16_t(0xD800 + (offset >> 10));
}

bool LumPlainDecoder::Fill(int64_t position, size_t length)
{
    if (position >= bufferStart_ && position + int64_t(length) <= bufferEnd_)
        return true;
    const int64_t size = source_->Size();
    if (position < 0 || position >= size)
        return false;
    int64_t count = std::min<int64_t>(int64_t(kBufferSize), size - position);
    // LumFile refuses any read that reaches past its limit; stop the buffer
    // there so the bytes below the limit can still be read.
    if (position < LumFile::kReadLimit)
        count = std::min(count, LumFile::kReadLimit - position);
    // The window is emptied before the read replaces the buffer, so no stale range ever describes
    // bytes that are being overwritten.
    bufferStart_ = bufferEnd_ = 0;
    source_->Read(buffer_.data(), uint32_t(count), position);
    bufferStart_ = position;
    bufferEnd_ = position + count;
    return bufferEnd_ - position >= 1;
}

// Decodes up to capacity units before end, stopping right after a unit equal to stopA or stopB,
// which is included in the count; position ends after the last unit taken.
size_t LumPlainDecoder::DecodeUnits(int64_t& position, int64_t end, char16_t* units, size_t capacity,
    char16_t stopA, char16_t stopB)
{
    const char16_t highestStop = std::max(stopA, stopB);
    const auto stops = [&](char16_t unit) {
        // A zero stop never matches, so one stop can be switched off by passing 0.
        return unit <= highestStop && unit != 0 && (unit == stopA || unit == stopB);
    };
    size_t count = 0;
    int64_t at = position;
    while (count < capacity && at < end) {
        // The run the table or the byte pairs can serve, up to the end of
        // the buffer, of the range and of the room; in a lead-byte code
        // page also up to a waiting second half.
        if (at >= bufferStart_ && at < bufferEnd_) {
            // In a lead-byte page the table serves only single bytes, since lead bytes map to
            // kSlowPath; a position where a low surrogate waits must go through DecodeMultiByte.
            const bool tableMode = mode_ == Mode::SingleByte || (mode_ == Mode::LeadByte && at != pendingPosition_);
            if (tableMode) {
                int64_t stop = std::min(std::min(bufferEnd_, end), at + int64_t(capacity - count));
                if (mode_ == Mode::LeadByte && pendingPosition_ > at)
                    stop = std::min(stop, pendingPosition_);
                const uint8_t* bytes = buffer_.data() + (at - bufferStart_);
                const auto length = size_t(stop - at);
                size_t i = 0;
                bool stopped = false;
                for (; i < length; ++i) {
                    const char16_t unit = table_[bytes[i]];
                    units[count] = unit;
                    // Units above the stops and below the slow mark, nearly
                    // all of them, are told apart by one comparison.
                    if (char16_t(unit - highestStop - 1) < char16_t(kSlowPath - highestStop - 1)) {
                        ++count;
                        continue;
                    }
                    if (unit == kSlowPath)
                        break;
                    ++count;
                    if (stops(unit)) {
                        ++i;
                        stopped = true;
                        break;
                    }
                }
                at += int64_t(i);
                if (stopped)
                    break;
                // The whole run was served: refill the window, or end at the range or capacity
                // limit.
                if (i == length)
                    continue;
            } else if (mode_ == Mode::Utf16LittleEndian) {
                const int64_t stop = std::min(end, at + 2 * int64_t(capacity - count));
                bool stopped = false;
                bool slow = false;
                while (at < stop && at + 1 < bufferEnd_) {
                    const auto i = size_t(at - bufferStart_);
                    const auto unit = char16_t(buffer_[i] | (buffer_[i + 1] << 8));
                    // Reserved marks, a byte order mark and units from 0xF020 to 0xF0FF go to the
                    // unit-by-unit path, where DecodeSlow drops or remaps them.
                    if (unit <= kHeadingMark || unit == kByteOrderMark || (unit >= 0xF020 && unit <= 0xF0FF)) {
                        slow = true;
                        break;
                    }
                    units[count++] = AsCharacter(unit);
                    at += 2;
                    if (stops(unit)) {
                        stopped = true;
                        break;
                    }
                }
                if (stopped)
                    break;
                // A reserved unit, or a pair that runs past the buffer, is
                // read the slow way below.
                if (!slow && at >= stop)
                    continue;
            }
        }
        if (count >= capacity || at >= end)
            break;
        const int64_t before = at;
        const char16_t unit = AsCharacter(DecodePlain(at));
        // A position that does not advance jumps to the end of the range, so a caller that reads
        // until it reaches the end always finishes.
        if (at <= before) {
            at = end;
            break;
        }
        units[count++] = unit;
        if (stops(unit))
            break;
    }
    position = at;
    return count;
}
