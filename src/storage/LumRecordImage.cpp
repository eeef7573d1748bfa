/*
 * Reads and writes records of the serialised tree form directly in byte buffers. ReadAt decodes a
 * header with ReadHeader, then walks the whole subtree header by header, counting open records
 * until their end bytes balance, so a view's Bytes span exactly one record. Children then reads
 * each child with ReadAt at the next depth. LumRecordWriter appends headers from
 * RecordHeader::Encode, plus payloads, to the caller's vector and leaves the pairing of Open and
 * Close to the caller. Record sends a LumOpt's own serialisation into the same vector through
 * AppendSink.
 */
#include "storage/LumRecordImage.h"

#include "storage/LumCatalogueWriter.h"
#include "storage/LumOpt.h"
#include "storage/ParseFailure.h"
#include "storage/RecordHeader.h"

#include <bit>
#include <cstring>

namespace {

using RecordHeader::kEndByte;
using RecordHeader::kLargestInlineSize;
using RecordHeader::kLargestSizeCode;

struct Header {
    uint32_t type = 0;
    size_t payloadAt = 0;
    uint32_t size = 0;
};

// Assembles `count` bytes, least significant first, for a count of 0 to 4; a count of 0 gives 0.
// For example, bytes 34 12 with count 2 give 0x1234.
uint32_t LittleEndian(const uint8_t* p, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint32_t(p[i]) << (8 * i);
    return value;
}

// The header at `at` (which is not an end byte), its payload checked to lie
// inside the bytes.
Header ReadHeader(std::span<const uint8_t> bytes, size_t at)
{
    const uint8_t code = bytes[at];
    // The top two bits hold the type width minus one and the low six bits hold the size code. For
    // example, code 69 gives 2 type bytes and an inline size of 5.
    const int typeBytes = code / 64 + 1;
    const int sizeCode = code % 64;
    if (sizeCode > kLargestSizeCode)
        throw ParseFailure("damaged record header");
    // Size codes 59 to 62 mean that 1 to 4 size bytes follow, so code 60 gives 2.
    const int sizeBytes = sizeCode <= kLargestInlineSize ? 0 : sizeCode - kLargestInlineSize;
    // The caller has already read the byte at `at`, so at < bytes.size() and this subtraction
    // cannot wrap.
    if (bytes.size() - at - 1 < size_t(typeBytes + sizeBytes))
        throw ParseFailure("record runs past its end");
    Header h;
    h.type = LittleEndian(bytes.data() + at + 1, typeBytes);
    h.size = sizeBytes == 0 ? uint32_t(sizeCode) : LittleEndian(bytes.data() + at + 1 + typeBytes, sizeBytes);
    h.payloadAt = at + 1 + size_t(typeBytes + sizeBytes);
    // After the check above, payloadAt is at most bytes.size(), so this difference is the room
    // left for the payload.
    if (bytes.size() - h.payloadAt < h.size)
        throw ParseFailure("record runs past its end");
    return h;
}

// Any read past the span raises ParseFailure, so a missing end byte counts as damage instead of an
// out-of-range read.
uint8_t ByteAt(std::span<const uint8_t> bytes, size_t at)
{
    if (at >= bytes.size())
        throw ParseFailure("record runs past its end");
    return bytes[at];
}

// Lets LumOpt::SaveTo append straight into the writer's vector.
class AppendSink : public LumOptSink {
public:
    explicit AppendSink(std::vector<uint8_t>& out) : out_(out) {}
    void Write(const void* bytes, uint32_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        out_.insert(out_.end(), p, p + length);
    }

private:
    std::vector<uint8_t>& out_;
};

} // namespace

LumRecordView LumRecordView::ReadAt(std::span<const uint8_t> bytes, size_t& at, size_t depth)
{
    const size_t start = at;
    // A record must begin with a header; an end byte here means the enclosing children have
    // already ended.
    if (ByteAt(bytes, at) == kEndByte)
        throw ParseFailure("end byte where a record was expected");
    const Header h = ReadHeader(bytes, at);
    LumRecordView view;
    view.type_ = h.type;
    view.payload_ = bytes.subspan(h.payloadAt, h.size);
    // Stored relative to start, because Children walks bytes_, which begins at this record's
    // header.
    view.childrenAt_ = h.payloadAt + h.size - start;
    view.depth_ = depth;
    // The subtree is walked once without building anything, to find its end
    // and to refuse what LumOpt::LoadFrom would refuse.
    size_t p = h.payloadAt + h.size;
    // `open` counts the records begun and not yet closed, this one included. Each child header
    // adds one and each end byte removes one. For a record with one leaf child (header, child
    // header, end, end), open goes 1, 2, 1, 0.
    size_t open = 1;
    while (open > 0) {
        if (ByteAt(bytes, p) == kEndByte) {
            ++p;
            --open;
            continue;
        }
        const Header child = ReadHeader(bytes, p);
        p = child.payloadAt + child.size;
        ++open;
        // depth + open - 1 is the depth of the child just read. With depth 1 and a first child, it
        // is 2.
        if (depth + open - 1 > LumOpt::kMaxLoadDepth)
            throw ParseFailure("records are nested too deeply");
    }
    // p now lies just past the record's own end byte.
    view.bytes_ = bytes.subspan(start, p - start);
    at = p;
    return view;
}

void LumRecordView::AppendWideText(std::u16string& text) const
{
    // An odd trailing byte is dropped here; WideText adds it back.
    const size_t units = payload_.size() / 2;
    const size_t start = text.size();
    text.resize(start + units);
    const uint8_t* bytes = payload_.data();
    // Where the units are stored as the machine holds them, the bytes are
    // copied as they are: a library's previews are a hundred megabytes.
    if constexpr (std::endian::native == std::endian::little) {
        // memcpy needs valid pointers even for zero bytes, and an empty payload span may hold a
        // null pointer.
        if (units > 0)
            std::memcpy(text.data() + start, bytes, units * 2);
    } else {
        for (size_t i = 0; i < units; ++i)
            text[start + i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
}

void LumRecordView::CopyWideText(char16_t* out) const
{
    // `out` must have room for WideUnits() units.
    const size_t units = WideUnits();
    const uint8_t* bytes = payload_.data();
    if constexpr (std::endian::native == std::endian::little) {
        if (units > 0)
            std::memcpy(out, bytes, units * 2);
    } else {
        for (size_t i = 0; i < units; ++i)
            out[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
}

std::u16string LumRecordView::WideText() const
{
    std::u16string text;
    AppendWideText(text);
    // The odd trailing byte becomes a unit of its own. For example, payload 41 00 42 gives 'A'
    // followed by unit 0x42.
    if (payload_.size() % 2 != 0)
        text.push_back(char16_t(payload_.back()));
    return text;
}

int32_t LumRecordView::Number() const
{
    // Uses at most the first four bytes. A shorter payload is zero-extended, so payload FF gives
    // 255, and an empty one gives 0.
    return int32_t(LittleEndian(payload_.data(), int(payload_.size() < 4 ? payload_.size() : 4)));
}

LumRecordView::Children::Children(const LumRecordView& parent)
    : bytes_(parent.bytes_), at_(parent.childrenAt_), depth_(parent.depth_ + 1)
{
}

bool LumRecordView::Children::Next(LumRecordView& child)
{
    // A default view has empty bytes, so it has no children instead of indexing out of range.
    if (at_ >= bytes_.size() || bytes_[at_] == kEndByte)
        return false;
    // ReadAt moves at_ past the child's end byte, so the next call starts at the following
    // sibling.
    child = ReadAt(bytes_, at_, depth_);
    return true;
}

void LumRecordWriter::Header(uint32_t type, size_t size)
{
    uint8_t header[RecordHeader::kMaxBytes];
    // Encode picks the smallest widths. For example, type 300 with size 10 gives three bytes: code
    // 74, then 2C 01.
    const int length = RecordHeader::Encode(header, type, uint32_t(size));
    out_.insert(out_.end(), header, header + length);
}

void LumRecordWriter::Open(uint32_t type, std::span<const uint8_t> payload)
{
    Header(type, payload.size());
    out_.insert(out_.end(), payload.begin(), payload.end());
}

void LumRecordWriter::Close()
{
    // Every Open needs exactly one Close, or a reader's open count never returns to zero.
    out_.push_back(kEndByte);
}

void LumRecordWriter::Leaf(uint32_t type, std::span<const uint8_t> payload)
{
    Open(type, payload);
    Close();
}

void LumRecordWriter::WideTextLeaf(uint32_t type, std::u16string_view text)
{
    OpenWideText(type, text);
    Close();
}

void LumRecordWriter::OpenWideText(uint32_t type, std::u16string_view text)
{
    Header(type, text.size() * 2);
    const size_t at = out_.size();
    // The payload is sized in the vector first and then filled in place.
    out_.resize(at + text.size() * 2);
    uint8_t* p = out_.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
        if (!text.empty())
            std::memcpy(p, text.data(), text.size() * 2);
    } else {
        for (const char16_t c : text) {
            *p++ = uint8_t(c);
            *p++ = uint8_t(c >> 8);
        }
    }
}

void LumRecordWriter::NumberLeaf(uint32_t type, int32_t value)
{
    const auto v = uint32_t(value);
    // Uses the fewest bytes that hold the unsigned value: 300 takes two bytes (2C 01) and 0 takes
    // none. A negative value takes four, which Number reads back to the same int32.
    const size_t size = v == 0 ? 0 : v < 0x100 ? 1 : v < 0x10000 ? 2 : v < 0x1000000 ? 3 : 4;
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Leaf(type, std::span<const uint8_t>(bytes, size));
}

void LumRecordWriter::Raw(std::span<const uint8_t> bytes)
{
    // Appended unchecked; the caller must supply whole records with balanced end bytes.
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void LumRecordWriter::Record(LumOpt& record)
{
    AppendSink sink(out_);
    record.SaveTo(sink);
}

void LumCatalogueWriter::WriteCatalogue(LumRecordWriter& out, uint32_t type)
{
    // Only the child is written, so the temporary root adds no bytes to `out`.
    LumOpt root;
    LumOpt* catalogue = root.AddChild(type);
    SaveCatalogue(*catalogue);
    out.Record(*catalogue);
}
