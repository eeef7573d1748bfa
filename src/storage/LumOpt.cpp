#include "storage/LumOpt.h"

#include <cstring>
#include <vector>

int LumOpt::TypeOrder(void*, const TBTreeItem* a, const TBTreeItem* b)
{
    return static_cast<const LumOpt*>(a)->type_ < static_cast<const LumOpt*>(b)->type_ ? -1 : 1;
}

LumOpt::LumOpt() : searchKey_(this) {}

LumOpt::LumOpt(LumOpt* parent, uint32_t type)
    : parent_(parent), type_(type), searchKey_(parent->searchKey_)
{
    if (parent->childCount_++ == 0)
        parent->children_ = std::make_unique<TBTreeMemory>(0, &LumOpt::TypeOrder, nullptr);
    if (parent->sortedView_)
        parent->sortedView_->Insert(this);
}

LumOpt::~LumOpt()
{
    if (parent_ != nullptr) {
        if (parent_->sortedView_)
            parent_->sortedView_->Remove(this);
        parent_->children_->Remove(this);
        if (--parent_->childCount_ == 0)
            parent_->children_.reset();
        if (type_ < parent_->nextFreeId_)
            parent_->nextFreeId_ = type_;
    }
    Clear();
    sortedView_.reset();
}

void LumOpt::Clear()
{
    // A whole subtree goes at once: its records are not taken out of their
    // parents' trees one by one, since each removal would rebalance a tree
    // that is about to be freed anyway (a catalogue holds over a million
    // records). A list instead of recursion keeps deep trees off the stack.
    std::vector<LumOpt*> pending;
    if (children_) {
        if (sortedView_) {
            // The view stays, empty, with its order for later children.
            sortedView_ = std::make_unique<TBTreeMemory>(1, sortedView_->Compare(), sortedView_->Context());
        }
        TakeChildren(pending);
        nextFreeId_ = 0;
    }
    while (!pending.empty()) {
        LumOpt* victim = pending.back();
        pending.pop_back();
        victim->sortedView_.reset();
        victim->TakeChildren(pending);
        victim->parent_ = nullptr;
        delete victim;
    }
    payload_.reset();
    payloadSize_ = 0;
}

void LumOpt::TakeChildren(std::vector<LumOpt*>& into)
{
    for (LumOpt* c = First(); c != nullptr; c = Next(c))
        into.push_back(c);
    children_.reset();
    childCount_ = 0;
}

// Lookups use the tree's search key (the root) as the key record. Its type
// is put back afterwards, so the root keeps reading as type 0 however many
// lookups ran.
LumOpt* LumOpt::FindFirstAtLeast(uint32_t type)
{
    const uint32_t saved = searchKey_->type_;
    searchKey_->type_ = type;
    auto* found = static_cast<LumOpt*>(children_->Find(searchKey_));
    searchKey_->type_ = saved;
    return found;
}

LumOpt* LumOpt::FindChild(uint32_t type)
{
    if (!children_)
        return nullptr;
    auto* found = static_cast<LumOpt*>(FindFirstAtLeast(type));
    return found != nullptr && found->type_ == type ? found : nullptr;
}

LumOpt* LumOpt::AddChild(uint32_t type)
{
    auto* child = new LumOpt(this, type);
    children_->Insert(child);
    return child;
}

LumOpt* LumOpt::FindOrAddChild(uint32_t type)
{
    LumOpt* found = FindChild(type);
    return found != nullptr ? found : AddChild(type);
}

LumOpt* LumOpt::AddNumbered()
{
    uint32_t id = 0;
    if (children_) {
        id = nextFreeId_;
        for (LumOpt* c = FindFirstAtLeast(id); c != nullptr && c->type_ == id; c = Next(c))
            ++id;
    }
    nextFreeId_ = id + 1;
    return AddChild(id);
}

LumOpt* LumOpt::First()
{
    return children_ ? static_cast<LumOpt*>(children_->First()) : nullptr;
}

LumOpt* LumOpt::Next(const LumOpt* child)
{
    return children_ ? static_cast<LumOpt*>(children_->Next(child)) : nullptr;
}

void LumOpt::ReplacedPayload()
{
    // A caller-given order may depend on the payload (a catalogue sorted by
    // name), so a changed record takes its place in that order again.
    if (parent_ != nullptr && parent_->sortedView_) {
        parent_->sortedView_->Remove(this);
        parent_->sortedView_->Insert(this);
    }
}

void LumOpt::AdoptPayload(std::unique_ptr<uint8_t[]> bytes, uint32_t size)
{
    payload_ = std::move(bytes);
    payloadSize_ = payload_ ? size : 0;
    ReplacedPayload();
}

void LumOpt::SetPayload(const void* bytes, uint32_t size)
{
    std::unique_ptr<uint8_t[]> copy;
    if (size > 0) {
        copy = std::make_unique_for_overwrite<uint8_t[]>(size);
        std::memcpy(copy.get(), bytes, size);
    }
    AdoptPayload(std::move(copy), size);
}

void LumOpt::SetText(std::string_view text)
{
    SetPayload(text.data(), uint32_t(text.size()));
}

std::string LumOpt::GetText() const
{
    return std::string(reinterpret_cast<const char*>(payload_.get()), payloadSize_);
}

void LumOpt::SetWideText(std::u16string_view text)
{
    std::unique_ptr<uint8_t[]> bytes;
    const auto size = uint32_t(text.size() * 2);
    if (size > 0) {
        bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
        for (size_t i = 0; i < text.size(); ++i) {
            bytes[2 * i] = uint8_t(text[i]);
            bytes[2 * i + 1] = uint8_t(text[i] >> 8);
        }
    }
    AdoptPayload(std::move(bytes), size);
}

std::u16string LumOpt::GetWideText() const
{
    // An odd last byte becomes a unit of its own with a zero high byte.
    std::u16string text((payloadSize_ + 1) / 2, u'\0');
    for (uint32_t i = 0; i < payloadSize_; ++i)
        text[i / 2] = char16_t(text[i / 2] | (payload_[i] << (i % 2 == 0 ? 0 : 8)));
    return text;
}

void LumOpt::SetNumber(int32_t value)
{
    const auto v = uint32_t(value);
    const uint32_t size = v == 0 ? 0 : v < 0x100 ? 1 : v < 0x10000 ? 2 : v < 0x1000000 ? 3 : 4;
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    SetPayload(bytes, size);
}

int32_t LumOpt::GetNumber() const
{
    uint32_t v = 0;
    const uint32_t size = payloadSize_ < 4 ? payloadSize_ : 4;
    for (uint32_t i = 0; i < size; ++i)
        v |= uint32_t(payload_[i]) << (8 * i);
    return int32_t(v);
}

LumOpt* LumOpt::SetChildText(uint32_t type, std::string_view text)
{
    LumOpt* child = FindOrAddChild(type);
    child->SetText(text);
    return child;
}

LumOpt* LumOpt::SetChildWideText(uint32_t type, std::u16string_view text)
{
    LumOpt* child = FindOrAddChild(type);
    child->SetWideText(text);
    return child;
}

LumOpt* LumOpt::SetChildNumber(uint32_t type, int32_t value)
{
    LumOpt* child = FindOrAddChild(type);
    child->SetNumber(value);
    return child;
}

std::string LumOpt::GetChildText(uint32_t type, std::string_view fallback)
{
    const LumOpt* child = FindChild(type);
    return child != nullptr ? child->GetText() : std::string(fallback);
}

std::u16string LumOpt::GetChildWideText(uint32_t type, std::u16string_view fallback)
{
    const LumOpt* child = FindChild(type);
    return child != nullptr ? child->GetWideText() : std::u16string(fallback);
}

int32_t LumOpt::GetChildNumber(uint32_t type, int32_t fallback)
{
    const LumOpt* child = FindChild(type);
    return child != nullptr ? child->GetNumber() : fallback;
}

void LumOpt::SortChildren(TBTreeCompare compare, void* context)
{
    // The old view is emptied first: destroying a container releases only
    // its nodes, and the children must not keep pointing into them.
    if (sortedView_)
        for (LumOpt* c = First(); c != nullptr; c = Next(c))
            sortedView_->Remove(c);
    sortedView_ = std::make_unique<TBTreeMemory>(1, compare, context);
    for (LumOpt* c = First(); c != nullptr; c = Next(c))
        sortedView_->Insert(c);
}

LumOpt* LumOpt::SortedFirst()
{
    return sortedView_ ? static_cast<LumOpt*>(sortedView_->First()) : nullptr;
}

LumOpt* LumOpt::SortedNext(const LumOpt* child)
{
    return sortedView_ ? static_cast<LumOpt*>(sortedView_->Next(child)) : nullptr;
}
