/*
 * Keeps the member dialog's check boxes in step with the archive members' extract flags. Each
 * change runs under a Guard on updating_, passes every affected row through SetRow and ends with
 * UpdateSelectAll, which derives the Select All state from the tick count and tells its observer.
 * The click handlers return at once while updating_ is set, so an observer that feeds a change
 * back into the state is ignored.
 */
#include "formats/LumMemberDialogState.h"

namespace {

// Sets a flag for the duration of a change and clears it afterwards, also
// when an observer throws.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag) { flag_ = true; }
    ~Guard() { flag_ = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag_;
};

}  // namespace

void LumMemberDialogState::Show()
{
    const Guard guard(updating_);
    // Starting every row clear with a count of zero lets SetRow count each ticked member exactly
    // once as it goes.
    rows_.assign(members_.Count(), false);
    checkedRows_ = 0;
    for (size_t row = 0; row < rows_.size(); ++row)
        SetRow(row, members_.At(row).extract);
    UpdateSelectAll();
}

void LumMemberDialogState::Close()
{
    rows_.clear();
    checkedRows_ = 0;
}

void LumMemberDialogState::RowClicked(size_t row, bool checked)
{
    if (updating_ || row >= rows_.size())
        return;
    const Guard guard(updating_);
    SetRow(row, checked);
    UpdateSelectAll();
}

void LumMemberDialogState::SelectAllClicked()
{
    if (updating_)
        return;
    const Guard guard(updating_);
    // A grayed or clear box becomes ticked; only a ticked one clears.
    const bool checked = selectAll_ != LumCheckState::Checked;
    for (size_t row = 0; row < rows_.size(); ++row)
        SetRow(row, checked);
    UpdateSelectAll();
}

void LumMemberDialogState::SetRow(size_t row, bool checked)
{
    members_.At(row).extract = checked;
    if (rows_[row] != checked) {
        rows_[row] = checked;
        // The count moves only when the box actually flips, so a repeated click with the same
        // value leaves checkedRows_ unchanged; the member's flag and the observer are still
        // updated every time.
        checkedRows_ = checked ? checkedRows_ + 1 : checkedRows_ - 1;
    }
    if (rowObserver_)
        rowObserver_(row, checked);
}

void LumMemberDialogState::UpdateSelectAll()
{
    // With no rows, 0 equals the size and the box shows ticked; with 3 rows and 2 of them ticked
    // it shows grayed.
    if (checkedRows_ == rows_.size())
        selectAll_ = LumCheckState::Checked;
    else if (checkedRows_ == 0)
        selectAll_ = LumCheckState::Unchecked;
    else
        selectAll_ = LumCheckState::Grayed;
    if (selectAllObserver_)
        selectAllObserver_(selectAll_);
}
