#pragma once
// Carries the text area of a book being written from the thread that
// decodes and encodes it to a thread of its own that writes, digests and
// reads it for headings, so an import keeps two cores busy. The bytes
// travel in pieces of whole items, each with the paragraph starts and the
// marked headings entered before it; only a few pieces exist, so a slow
// disk holds the encoding back instead of letting memory grow.
//
// A failure on the writing side (a write error, a full disk) is kept and
// raised, as it was thrown, on the encoding side at its next Put or at
// Finish. Destroying the queue before Finish (the encoding side failed)
// stops the writing thread and waits for it, so nothing touches the file
// after the queue is gone.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// What the writing side gets, in order: the items of a piece, and the
// paragraph starts and marked paragraphs entered since the piece before.
struct LumItemPiece {
    std::vector<uint8_t> bytes;
    size_t fill = 0;
    std::vector<uint32_t> paragraphStarts;
    std::vector<uint32_t> markedParagraphs;
};

class LumBookWriterQueue {
public:
    using WriteFunction = std::function<void(const LumItemPiece& piece)>;

    // Starts the writing thread, which hands every piece to `write` in
    // order. Raises std::system_error when no thread can be started.
    explicit LumBookWriterQueue(WriteFunction write);
    ~LumBookWriterQueue();
    LumBookWriterQueue(const LumBookWriterQueue&) = delete;
    LumBookWriterQueue& operator=(const LumBookWriterQueue&) = delete;

    // Entered before the items they concern are put.
    void AddParagraphStart(uint32_t position) { current_.paragraphStarts.push_back(position); }
    void AddMarkedParagraph(uint32_t paragraph) { current_.markedParagraphs.push_back(paragraph); }
    // Appends whole items, which stay together in one piece; waits while
    // every piece is in flight.
    void Put(const uint8_t* bytes, size_t length);
    // Hands over what is left and waits until all of it is written.
    void Finish();

private:
    void Run();
    void HandOver(bool last);
    [[noreturn]] void RaiseFailure();

    WriteFunction write_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<LumItemPiece> free_;
    std::vector<LumItemPiece> full_;  // in order, the first to write first
    LumItemPiece current_;
    bool last_ = false;
    bool done_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
