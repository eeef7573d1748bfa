#pragma once
// What the member dialog does, without the window: the rows with their
// check boxes, the "Select All" box with its grayed state, and the answer
// the dialog closes with. The window owns one, forwards the user's clicks
// to it and mirrors its state; the observers tell it which boxes changed.
//
// A row's box and its member's extract flag always agree. "Select All" is
// ticked when every row is ticked, clear when none is, grayed otherwise; a
// click on it ticks every row (also from grayed) or, when it was ticked,
// clears every row. While the state itself changes boxes, the window's
// change notifications for them are ignored (the re-entry guard).
#include "formats/LumArchive.h"

#include <cstddef>
#include <functional>
#include <vector>

enum class LumCheckState { Unchecked, Checked, Grayed };

class LumMemberDialogState {
public:
    using RowObserver = std::function<void(size_t row, bool checked)>;
    using SelectAllObserver = std::function<void(LumCheckState state)>;

    explicit LumMemberDialogState(LumArchive& members) : members_(members) {}

    void SetRowObserver(RowObserver observer) { rowObserver_ = std::move(observer); }
    void SetSelectAllObserver(SelectAllObserver observer) { selectAllObserver_ = std::move(observer); }

    // The dialog is shown: one row per member, ticked as its flag says.
    void Show();
    // The dialog is closed: the rows are emptied.
    void Close();

    size_t RowCount() const { return rows_.size(); }
    bool RowChecked(size_t row) const { return rows_.at(row); }
    LumCheckState SelectAll() const { return selectAll_; }

    // The user ticked or cleared a row's box.
    void RowClicked(size_t row, bool checked);
    // The user clicked the "Select All" box, or its label.
    void SelectAllClicked();

private:
    void SetRow(size_t row, bool checked);
    void UpdateSelectAll();

    LumArchive& members_;
    std::vector<bool> rows_;
    size_t checkedRows_ = 0;
    LumCheckState selectAll_ = LumCheckState::Unchecked;
    bool updating_ = false;
    RowObserver rowObserver_;
    SelectAllObserver selectAllObserver_;
};
