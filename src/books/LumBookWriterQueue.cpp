/*
 * Passes pieces between the encoding thread and the writing thread. The encoding side fills
 * current_ through Put, and HandOver moves current_ into full_ and takes a recycled piece from
 * free_. On the writing thread, Run takes pieces from full_ in order, hands each to write_ and
 * puts it back into free_ emptied. free_, full_, last_, done_, abandoned_ and failure_ are changed
 * only under lock_, and each change is signalled through changed_. current_ belongs to the
 * encoding side alone. Finish is the last call; the destructor stops Run whether or not Finish
 * ran.
 */
#include "books/LumBookWriterQueue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Large enough that the hand-over costs nothing next to the work; small
// enough that the pieces in flight stay in the processor's cache between
// the thread that fills them and the one that reads them.
constexpr size_t kPieceSize = size_t(1) << 18;
constexpr size_t kPieceCount = 16;

} // namespace

LumBookWriterQueue::LumBookWriterQueue(WriteFunction write) : write_(std::move(write))
{
    // Fifteen pieces start free and the sixteenth is current_; HandOver swaps pieces rather than
    // making new ones, so kPieceCount pieces circulate.
    for (size_t i = 0; i + 1 < kPieceCount; ++i)
        free_.push_back(LumItemPiece{std::vector<uint8_t>(kPieceSize), 0, {}, {}});
    current_.bytes.resize(kPieceSize);
    // Started last, once free_ and current_ exist, since Run pushes into free_ as soon as a piece
    // is written.
    thread_ = std::thread([this] { Run(); });
}

LumBookWriterQueue::~LumBookWriterQueue()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Run returns at its next wake-up even with pieces still queued; a write_ already running
        // completes first, because join waits for it.
        abandoned_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void LumBookWriterQueue::Run()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        // last_ with an empty full_ means everything handed over has been written.
        changed_.wait(guard, [this] { return abandoned_ || !full_.empty() || last_; });
        if (abandoned_)
            return;
        if (full_.empty()) {
            done_ = true;
            changed_.notify_all();
            return;
        }
        LumItemPiece piece = std::move(full_.front());
        full_.erase(full_.begin());
        // Unlocked while writing, so the encoding side can fill and hand over the next piece
        // meanwhile.
        guard.unlock();
        try {
            write_(piece);
        } catch (...) {
            guard.lock();
            failure_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        guard.lock();
        // Reset for reuse; bytes keeps its size, including a piece that was enlarged for a long
        // item.
        piece.fill = 0;
        piece.paragraphStarts.clear();
        piece.markedParagraphs.clear();
        free_.push_back(std::move(piece));
        changed_.notify_all();
    }
}

void LumBookWriterQueue::RaiseFailure()
{
    // The writing thread has ended with the failure.
    std::rethrow_exception(failure_);
}

void LumBookWriterQueue::HandOver(bool last)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (failure_)
        RaiseFailure();
    // A piece without bytes but with paragraph starts or marked paragraphs is still handed over,
    // so those entries reach the writing side.
    const bool empty = current_.fill == 0 && current_.paragraphStarts.empty() && current_.markedParagraphs.empty();
    if (!empty) {
        full_.push_back(std::move(current_));
        // An empty placeholder until a free piece is taken; after the last hand-over it stays
        // empty.
        current_ = LumItemPiece{};
    }
    if (last) {
        last_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return done_ || failure_ != nullptr; });
        if (failure_)
            RaiseFailure();
        return;
    }
    // Nothing moved, so current_ keeps its own piece and there is nothing to wait for.
    if (empty)
        return;
    changed_.notify_all();
    changed_.wait(guard, [this] { return !free_.empty() || failure_ != nullptr; });
    if (failure_)
        RaiseFailure();
    current_ = std::move(free_.back());
    free_.pop_back();
}

void LumBookWriterQueue::Put(const uint8_t* bytes, size_t length)
{
    // Example: at fill 262000 of 262144, a 200-byte item starts a fresh piece rather than being
    // split. A 300000-byte item enlarges the fresh piece to 300000 bytes.
    if (current_.fill + length > current_.bytes.size()) {
        HandOver(false);
        // Items longer than a piece get a piece of their own size.
        if (length > current_.bytes.size())
            current_.bytes.resize(length);
    }
    std::memcpy(current_.bytes.data() + current_.fill, bytes, length);
    current_.fill += length;
}

void LumBookWriterQueue::Finish()
{
    HandOver(true);
    // Run has already returned after setting done_, so the join does not block for long.
    thread_.join();
}
