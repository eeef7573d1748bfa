#pragma once
// Saves the open book's reading state (position, bookmarks, font width and
// text formatting) while the book is read, not only when it is closed, so
// that a crash or a power cut loses at most a minute of reading. The state
// is written when it has changed since it was last saved and
//   - a minute has passed since then (checked on every pass of the
//     reading loop, against the loop's clock),
//   - automatic scrolling has stopped,
//   - a modal dialog is about to take over the program.
// Writing goes through the book's journaled record rewrite, so an
// interruption leaves the old state or the new one.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LumReadingView;

// What a save writes into the book, to tell whether anything changed.
struct LumSavedState {
    std::u16string book;
    int32_t position = 0;
    int32_t positionY = 0;
    int32_t formatting = 0;
    bool proportional = true;
    std::vector<std::pair<int32_t, std::u16string>> bookmarks;

    bool operator==(const LumSavedState&) const = default;
};

class LumStateSaver {
public:
    static constexpr int kIntervalSeconds = 60;

    explicit LumStateSaver(LumReadingView& reading);

    // A book was opened (or closed): what it holds now is saved already.
    void BookOpened();
    // One pass of the reading loop: saves when the interval has passed
    // with a change, or automatic scrolling stopped since the last pass.
    void Poll();
    // A modal dialog opens: saves at once when anything changed.
    void BeforeModal();
    // Saves when the state differs from the one saved last. False when
    // the save failed; a failure is reported once per book on stderr and
    // tried again at the next occasion, never raised.
    bool SaveIfChanged();

    // The state the open book would be given now; none without a book.
    std::optional<LumSavedState> Current();
    int SavesMade() const { return saves_; }

private:
    LumReadingView& reading_;
    std::optional<LumSavedState> saved_;
    int64_t lastCheck_ = 0;
    bool wasScrolling_ = false;
    bool failureReported_ = false;
    int saves_ = 0;
};
