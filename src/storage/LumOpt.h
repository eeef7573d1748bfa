#pragma once
// The typed record tree: every record has a 32-bit type id, an opaque byte
// payload and children kept in type order. Book metadata and the whole
// configuration file are such trees, saved in a compact serialised form.
#include "storage/TBTreeMemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LumFile;

// Where SaveTo writes its bytes.
class LumOptSink {
public:
    virtual ~LumOptSink() = default;
    virtual void Write(const void* bytes, uint32_t length) = 0;
};

// Where LoadFrom and LoadLegacy read. Raises ParseFailure when fewer than
// `length` bytes remain (the records claim more than there is); with a
// null buffer it only performs that check. A read the file system refuses
// raises IoFailure.
class LumOptSource {
public:
    virtual ~LumOptSource() = default;
    virtual void Read(void* buffer, uint32_t length) = 0;
};

// Writes to a LumFile at a running position.
class FileSink : public LumOptSink {
public:
    FileSink(LumFile& file, int64_t position) : file_(file), position_(position) {}
    void Write(const void* bytes, uint32_t length) override;
    int64_t Position() const { return position_; }

private:
    LumFile& file_;
    int64_t position_;
};

// Reads from a LumFile at a running position, never past its size.
class FileSource : public LumOptSource {
public:
    FileSource(LumFile& file, int64_t position) : file_(file), position_(position) {}
    void Read(void* buffer, uint32_t length) override;
    int64_t Position() const { return position_; }

private:
    LumFile& file_;
    int64_t position_;
};

class LumOpt : public TBTreeItem {
public:
    // LoadFrom and LoadLegacy refuse records nested deeper than this: the
    // program's own trees are a few levels deep, and a crafted file of
    // endless nesting must end in ParseFailure, not in exhausted memory or a
    // consumer's recursion running off the stack.
    static constexpr size_t kMaxLoadDepth = 256;

    // A root record: no parent, its own search key.
    LumOpt();
    ~LumOpt() override;

    uint32_t Type() const { return type_; }
    LumOpt* Parent() const { return parent_; }
    uint32_t ChildCount() const { return childCount_; }

    LumOpt* FindChild(uint32_t type);
    // Adds a child of a type that is not yet used among the children.
    LumOpt* AddChild(uint32_t type);
    // The existing child of that type, or a new one.
    LumOpt* FindOrAddChild(uint32_t type);
    LumOpt* AddNumbered();

    // Children in type order.
    LumOpt* First();
    LumOpt* Next(const LumOpt* child);

    // Payload conventions.
    void SetPayload(const void* bytes, uint32_t size);
    const uint8_t* Payload() const { return payload_.get(); }
    uint32_t PayloadSize() const { return payloadSize_; }
    void SetText(std::string_view text);
    std::string GetText() const;
    void SetWideText(std::u16string_view text);
    std::u16string GetWideText() const;
    void SetNumber(int32_t value);
    int32_t GetNumber() const;

    LumOpt* SetChildText(uint32_t type, std::string_view text);
    LumOpt* SetChildWideText(uint32_t type, std::u16string_view text);
    LumOpt* SetChildNumber(uint32_t type, int32_t value);
    std::string GetChildText(uint32_t type, std::string_view fallback);
    std::u16string GetChildWideText(uint32_t type, std::u16string_view fallback);
    int32_t GetChildNumber(uint32_t type, int32_t fallback);

    // A second index over the children with the given order.
    void SortChildren(TBTreeCompare compare, void* context);
    LumOpt* SortedFirst();
    LumOpt* SortedNext(const LumOpt* child);

    // Destroys every child and frees the payload.
    void Clear();

    void SaveTo(LumOptSink& sink);
    void LoadFrom(LumOptSource& source);
    void LoadLegacy(LumOptSource& source);

private:
    LumOpt(LumOpt* parent, uint32_t type);
    void ReplacedPayload();
    LumOpt* FindFirstAtLeast(uint32_t type);
    void AdoptPayload(std::unique_ptr<uint8_t[]> bytes, uint32_t size);
    static int TypeOrder(void* context, const TBTreeItem* a, const TBTreeItem* b);
    static void ReadPayload(LumOpt& record, LumOptSource& source, uint32_t size);
    // Moves the children into `into` and forgets them, without taking each
    // out of the tree.
    void TakeChildren(std::vector<LumOpt*>& into);

    LumOpt* parent_ = nullptr;
    std::unique_ptr<TBTreeMemory> children_;
    std::unique_ptr<TBTreeMemory> sortedView_;
    uint32_t type_ = 0;
    LumOpt* searchKey_ = nullptr;
    uint32_t childCount_ = 0;
    uint32_t nextFreeId_ = 0;
    std::unique_ptr<uint8_t[]> payload_;
    uint32_t payloadSize_ = 0;
};
