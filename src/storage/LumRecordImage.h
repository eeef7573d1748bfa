#pragma once
// Records of the serialised tree form (the one LumOpt::SaveTo writes) read
// where they lie in a file image, and written straight into bytes. The
// library catalogue of a large library is over a million records: building
// them as LumOpt objects at start, and again at shutdown, costs far more
// than walking the bytes, so the catalogue never becomes a LumOpt tree.
//
// A view never owns its bytes; LumRecordImage keeps the image alive for
// views that outlive the buffer they were read from.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LumOpt;

// One record inside an image.
class LumRecordView {
public:
    LumRecordView() = default;
    // Parses the record that begins at `at`, checking its whole subtree
    // (sizes inside the bytes, header codes, nesting no deeper than
    // LumOpt::kMaxLoadDepth below `depth`); raises ParseFailure on damage.
    // `at` moves past the record's end byte.
    static LumRecordView ReadAt(std::span<const uint8_t> bytes, size_t& at, size_t depth = 1);

    uint32_t Type() const { return type_; }
    std::span<const uint8_t> Payload() const { return payload_; }
    // The record's bytes from its header to its end byte.
    std::span<const uint8_t> Bytes() const { return bytes_; }
    bool Empty() const { return bytes_.empty(); }

    // The payload as UTF-16 little-endian text, appended; an odd last byte
    // belongs to no unit.
    void AppendWideText(std::u16string& text) const;
    // The same as LumOpt::GetWideText reads it: an odd last byte is a unit
    // of its own.
    std::u16string WideText() const;
    // The whole units of the payload, and the same copied out.
    size_t WideUnits() const { return payload_.size() / 2; }
    void CopyWideText(char16_t* out) const;
    // The payload as LumOpt::GetNumber reads it.
    int32_t Number() const;

    // The children, in stored order; the subtree was checked by ReadAt.
    class Children {
    public:
        explicit Children(const LumRecordView& parent);
        // False at the parent's end byte.
        bool Next(LumRecordView& child);

    private:
        std::span<const uint8_t> bytes_;
        size_t at_ = 0;
        size_t depth_ = 0;
    };
    Children EachChild() const { return Children(*this); }

private:
    uint32_t type_ = 0;
    std::span<const uint8_t> payload_;
    std::span<const uint8_t> bytes_;
    size_t childrenAt_ = 0;
    size_t depth_ = 1;
};

// A record view together with what keeps its bytes alive (a vector, a
// mapped file).
struct LumRecordImage {
    std::shared_ptr<const void> owner;
    LumRecordView record;

    bool Empty() const { return record.Empty(); }
    void Reset() { *this = LumRecordImage(); }
};

// Appends records in the serialised form. Open starts a record whose
// children follow, Close writes its end byte; Leaf is a record without
// children.
class LumRecordWriter {
public:
    explicit LumRecordWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Open(uint32_t type, std::span<const uint8_t> payload = {});
    // Open with UTF-16 little-endian text as the payload.
    void OpenWideText(uint32_t type, std::u16string_view text);
    void Close();
    void Leaf(uint32_t type, std::span<const uint8_t> payload = {});
    // Payload conventions of LumOpt: UTF-16 little-endian text, a number
    // in as few bytes as hold it (none for zero).
    void WideTextLeaf(uint32_t type, std::u16string_view text);
    void NumberLeaf(uint32_t type, int32_t value);
    // Bytes already in the serialised form (a whole record).
    void Raw(std::span<const uint8_t> bytes);
    // A LumOpt record and its subtree, as LumOpt::SaveTo writes a child.
    void Record(LumOpt& record);

    std::vector<uint8_t>& Out() { return out_; }

private:
    void Header(uint32_t type, size_t size);

    std::vector<uint8_t>& out_;
};
