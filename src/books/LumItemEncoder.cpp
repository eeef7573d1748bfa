#include "books/LumItemEncoder.h"

// Space runs needed for n spaces: runs of 255 while 256 or more remain, so
// the last run is never empty (600 spaces are 255, 255 and 90).
static uint64_t SpaceRunCount(uint64_t n)
{
    return n <= LumItemEncoder::kMaxSpaceRun ? 1 : (n - LumItemEncoder::kMaxSpaceRun - 1) / LumItemEncoder::kMaxSpaceRun + 2;
}

void LumItemEncoder::FlushWord()
{
    const uint32_t size = 1 + 2 * length_;
    bytes_ += size;
    if (out_ != nullptr) {
        const size_t at = out_->size();
        out_->resize(at + size);
        uint8_t* p = out_->data() + at;
        *p++ = uint8_t(length_);
        for (uint32_t i = 0; i < length_; ++i) {
            *p++ = uint8_t(word_[i]);
            *p++ = uint8_t(word_[i] >> 8);
        }
    }
    wordUnits_ = 0;
    length_ = 0;
}

void LumItemEncoder::FlushSpaces()
{
    uint64_t n = pendingSpaces_;
    pendingSpaces_ = 0;
    if (out_ == nullptr) {
        bytes_ += 2 * SpaceRunCount(n);
        return;
    }
    while (n > kMaxSpaceRun) {
        out_->push_back(0);
        out_->push_back(uint8_t(kMaxSpaceRun));
        bytes_ += 2;
        n -= kMaxSpaceRun;
    }
    out_->push_back(0);
    out_->push_back(uint8_t(n));
    bytes_ += 2;
}

void LumItemEncoder::EndLine()
{
    if (wordUnits_ != 0)
        FlushWord();
    if (pendingSpaces_ != 0)
        FlushSpaces();
    bytes_ += 2;
    if (out_ != nullptr) {
        out_->push_back(0);
        out_->push_back(0);
    }
}
