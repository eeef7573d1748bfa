#include "books/LumPlainDecoder.h"

#include "books/LumSymbolFont.h"
#include "storage/LumFile.h"

#include <algorithm>

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// Escape-driven code pages may spend several bytes on state changes before
// a character; they are given this many bytes at a time.
constexpr size_t kStatefulWindow = 16;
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
    Configure();
}

LumPlainDecoder::~LumPlainDecoder() = default;

void LumPlainDecoder::Attach(LumFile* source)
{
    source_ = source;
    bufferStart_ = bufferEnd_ = 0;
    pendingPosition_ = pendingEnd_ = -1;
    statefulEnd_ = -1;
}

int LumPlainDecoder::ByteOrderMarkCodePage(LumFile& source)
{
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
    if (codePage_ == kUnicodeBigEndian) {
        mode_ = Mode::Utf16BigEndian;
        return;
    }
    if (codePage_ == kUnicode || alwaysUnicode_) {
        mode_ = Mode::Utf16LittleEndian;
        return;
    }
    if (decoder_ == nullptr || decoder_->CodePage() != codePage_ || codePage_ == 0)
        decoder_ = std::make_unique<CodePageDecoder>(codePage_);
    const auto& bytes = decoder_->ByteTable();
    for (size_t b = 0; b < table_.size(); ++b) {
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
        if (position == start)
            return kEndOfText;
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
    return bigEndian ? char16_t((buffer_[i] << 8) | buffer_[i + 1]) : char16_t(buffer_[i] | (buffer_[i + 1] << 8));
}

char16_t LumPlainDecoder::DecodeMultiByte(int64_t& position)
{
    if (position == pendingPosition_) {
        position = pendingEnd_;
        pendingPosition_ = pendingEnd_ = -1;
        return pendingUnit_;
    }
    const bool stateful = mode_ == Mode::Stateful;
    const size_t window = stateful ? std::max<size_t>(kStatefulWindow, size_t(decoder_->MaxBytes()))
                                   : size_t(decoder_->MaxBytes());
    char32_t codePoint = CodePageDecoder::kNoCharacter;
    int64_t start = position;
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
    if (used < 2)
        return CodePageDecoder::kReplacement;
    // The high surrogate now; the low one waits at the sequence's last byte.
    const char32_t offset = codePoint - 0x10000;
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
    bufferStart_ = bufferEnd_ = 0;
    source_->Read(buffer_.data(), uint32_t(count), position);
    bufferStart_ = position;
    bufferEnd_ = position + count;
    return bufferEnd_ - position >= 1;
}
