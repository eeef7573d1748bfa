// The serialised forms of a record tree, and the file sink and source.
//
// Current form, per record: a header byte (type width - 1) * 64 + size
// code, the type in 1 to 4 bytes, the payload size in 0 to 4 bytes, the
// payload, the children, and the end byte 255. Size codes 0 to 58 are the
// size itself; 59 to 62 say that 1 to 4 size bytes follow.
//
// Older form, still read: a 16-bit type, a 16-bit size, the payload, the
// children and the 16-bit end marker 0xFFFF.
//
// Both loaders walk the tree with an explicit stack and refuse nesting
// beyond kMaxLoadDepth, so a crafted file cannot run the stack out.
#include "storage/ParseFailure.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/RecordHeader.h"

#include <vector>

namespace {

using RecordHeader::kEndByte;
using RecordHeader::kLargestInlineSize;
using RecordHeader::kLargestSizeCode;
constexpr uint16_t kLegacyEnd = 0xFFFF;

uint32_t ReadLittleEndian(LumOptSource& source, int count)
{
    uint8_t bytes[4] = {};
    source.Read(bytes, uint32_t(count));
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

uint8_t ReadByte(LumOptSource& source)
{
    uint8_t b = 0;
    source.Read(&b, 1);
    return b;
}

void WriteHeader(LumOptSink& sink, uint32_t type, uint32_t size)
{
    uint8_t header[RecordHeader::kMaxBytes];
    sink.Write(header, uint32_t(RecordHeader::Encode(header, type, size)));
}

struct Header {
    uint32_t type;
    uint32_t size;
};

// Reads the type and size that follow a header byte. A size code of 63
// would announce five size bytes; no writer produces it, so it marks a
// damaged file.
Header ReadTypeAndSize(LumOptSource& source, uint8_t headerByte)
{
    const int typeBytes = headerByte / 64 + 1;
    const int sizeCode = headerByte % 64;
    if (sizeCode > kLargestSizeCode)
        throw ParseFailure("damaged record header");
    Header h{};
    h.type = ReadLittleEndian(source, typeBytes);
    h.size = sizeCode <= kLargestInlineSize ? uint32_t(sizeCode)
                                            : ReadLittleEndian(source, sizeCode - kLargestInlineSize);
    return h;
}

void CheckDepth(size_t depth)
{
    if (depth > LumOpt::kMaxLoadDepth)
        throw ParseFailure("records are nested too deeply");
}

} // namespace

void FileSink::Write(const void* bytes, uint32_t length)
{
    file_.Write(bytes, length, position_);
    position_ += length;
}

void FileSource::Read(void* buffer, uint32_t length)
{
    if (position_ < 0 || position_ + int64_t(length) > file_.Size())
        throw ParseFailure("record runs past the end of the file");
    if (buffer == nullptr)
        return;
    file_.Read(buffer, length, position_);
    position_ += length;
}

// The declared size is checked against the source before anything of that
// size is allocated.
void LumOpt::ReadPayload(LumOpt& record, LumOptSource& source, uint32_t size)
{
    if (size == 0) {
        record.AdoptPayload(nullptr, 0);
        return;
    }
    source.Read(nullptr, size);
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    source.Read(bytes.get(), size);
    record.AdoptPayload(std::move(bytes), size);
}

void LumOpt::SaveTo(LumOptSink& sink)
{
    // The root's type is the whole tree's lookup key and carries nothing.
    if (parent_ == nullptr) {
        type_ = 0;
        payload_.reset();
        payloadSize_ = 0;
    }
    struct Frame {
        LumOpt* record;
        LumOpt* next;
    };
    std::vector<Frame> stack;
    WriteHeader(sink, type_, payloadSize_);
    if (payloadSize_ > 0)
        sink.Write(payload_.get(), payloadSize_);
    stack.push_back({this, First()});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == nullptr) {
            sink.Write(&kEndByte, 1);
            stack.pop_back();
            continue;
        }
        LumOpt* child = top.next;
        top.next = top.record->Next(child);
        WriteHeader(sink, child->type_, child->payloadSize_);
        if (child->payloadSize_ > 0)
            sink.Write(child->payload_.get(), child->payloadSize_);
        stack.push_back({child, child->First()});
    }
}

void LumOpt::LoadFrom(LumOptSource& source)
{
    Clear();
    const Header root = ReadTypeAndSize(source, ReadByte(source));
    ReadPayload(*this, source, root.size);
    std::vector<LumOpt*> stack{this};
    while (!stack.empty()) {
        const uint8_t b = ReadByte(source);
        if (b == kEndByte) {
            stack.pop_back();
            continue;
        }
        const Header h = ReadTypeAndSize(source, b);
        LumOpt* child = stack.back()->FindOrAddChild(h.type);
        ReadPayload(*child, source, h.size);
        stack.push_back(child);
        CheckDepth(stack.size());
    }
    // Lookups by type go through the root's own type field; a loaded
    // root comes back with type 0.
    type_ = 0;
}

void LumOpt::LoadLegacy(LumOptSource& source)
{
    Clear();
    ReadLittleEndian(source, 2);  // the root's type carries nothing
    ReadPayload(*this, source, ReadLittleEndian(source, 2));
    std::vector<LumOpt*> stack{this};
    while (!stack.empty()) {
        const uint32_t type = ReadLittleEndian(source, 2);
        if (type == kLegacyEnd) {
            stack.pop_back();
            continue;
        }
        LumOpt* child = stack.back()->FindOrAddChild(type);
        ReadPayload(*child, source, ReadLittleEndian(source, 2));
        stack.push_back(child);
        CheckDepth(stack.size());
    }
    // Lookups by type go through the root's own type field; a loaded
    // root comes back with type 0.
    type_ = 0;
}
