#pragma once
// The code pages the import preview offers, built once at start-up: the two
// UTF-16 entries first, then every code page the system can convert, in
// ascending order. The list also remembers which entry is the system's ANSI
// code page (the first default) and which code page the previous import
// used (the next default).
#include "books/LumCodepageObject.h"

#include <functional>
#include <vector>

class LumCodepage {
public:
    static constexpr int kUnicode = -1;
    static constexpr int kUnicodeBigEndian = -2;

    // Called while the list is built, with the entries done and the total,
    // so that a splash window can advance its bar.
    using ProgressCallback = std::function<void(int done, int total)>;

    LumCodepage() = default;
    void Build(const ProgressCallback& progress = {});

    const std::vector<LumCodepageObject>& Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    const LumCodepageObject* At(int index) const;
    // The index of the entry with this id, or -1.
    int IndexOf(int id) const;

    // Index of the system ANSI code page's entry (-1 when ICU lacks it).
    int AnsiIndex() const { return ansiIndex_; }
    // The code page chosen at the previous import; the ANSI code page until
    // the first import.
    int PreviousId() const { return previousId_; }
    void SetPreviousId(int id) { previousId_ = id; }

private:
    std::vector<LumCodepageObject> items_;
    int ansiIndex_ = -1;
    int previousId_ = 0;
};
