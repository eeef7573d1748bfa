// The member dialog without its window: rows mirror the members' extract
// flags, "Select All" follows them (ticked, clear or grayed), a click on it
// sets every row, and the state's own changes do not feed back into it.
#include "formats/LumMemberDialogState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LumArchive MembersWith(const std::vector<bool>& flags)
{
    LumArchive members;
    for (size_t i = 0; i < flags.size(); ++i)
        members.Add(u"member" + std::u16string(1, char16_t(u'0' + i)), uint32_t(i)).extract = flags[i];
    return members;
}

std::vector<bool> Flags(const LumArchive& members)
{
    std::vector<bool> flags;
    for (const LumArchiveFile& file : members)
        flags.push_back(file.extract);
    return flags;
}

TEST(LumMemberDialogState, SelectAllFollowsTheRows)
{
    struct Case {
        std::vector<bool> flags;
        LumCheckState selectAll;
    };
    const std::vector<Case> cases = {
        {{true, true, true}, LumCheckState::Checked},
        {{false, false}, LumCheckState::Unchecked},
        {{true, false, true}, LumCheckState::Grayed},
        {{false, true}, LumCheckState::Grayed},
    };
    for (const Case& c : cases) {
        LumArchive members = MembersWith(c.flags);
        LumMemberDialogState state(members);
        state.Show();
        ASSERT_EQ(state.RowCount(), c.flags.size());
        for (size_t row = 0; row < c.flags.size(); ++row)
            EXPECT_EQ(state.RowChecked(row), c.flags[row]);
        EXPECT_EQ(state.SelectAll(), c.selectAll);
    }
}

TEST(LumMemberDialogState, TickingRowsChangesMembersAndSelectAll)
{
    LumArchive members = MembersWith({true, true, true});
    LumMemberDialogState state(members);
    state.Show();
    state.RowClicked(1, false);
    EXPECT_EQ(Flags(members), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(state.SelectAll(), LumCheckState::Grayed);
    state.RowClicked(0, false);
    state.RowClicked(2, false);
    EXPECT_EQ(state.SelectAll(), LumCheckState::Unchecked);
    state.RowClicked(1, true);
    EXPECT_EQ(state.SelectAll(), LumCheckState::Grayed);
    EXPECT_EQ(Flags(members), (std::vector<bool>{false, true, false}));
    // A row the dialog does not have changes nothing.
    state.RowClicked(7, true);
    EXPECT_EQ(Flags(members), (std::vector<bool>{false, true, false}));
}

TEST(LumMemberDialogState, SelectAllClicksTickFromGrayedAndClearFromTicked)
{
    LumArchive members = MembersWith({true, false, true});
    LumMemberDialogState state(members);
    state.Show();
    ASSERT_EQ(state.SelectAll(), LumCheckState::Grayed);
    state.SelectAllClicked();
    EXPECT_EQ(state.SelectAll(), LumCheckState::Checked);
    EXPECT_EQ(Flags(members), (std::vector<bool>{true, true, true}));
    state.SelectAllClicked();
    EXPECT_EQ(state.SelectAll(), LumCheckState::Unchecked);
    EXPECT_EQ(Flags(members), (std::vector<bool>{false, false, false}));
    state.SelectAllClicked();
    EXPECT_EQ(Flags(members), (std::vector<bool>{true, true, true}));
    for (size_t row = 0; row < state.RowCount(); ++row)
        EXPECT_TRUE(state.RowChecked(row));
}

TEST(LumMemberDialogState, ItsOwnChangesDoNotFeedBack)
{
    // The window reports every box the state changes as a click of its
    // own; those reports must be ignored, or a Select All click would be
    // undone row by row.
    LumArchive members = MembersWith({false, true, false, true});
    LumMemberDialogState state(members);
    std::vector<size_t> rowsChanged;
    std::vector<LumCheckState> selectAllShown;
    state.SetRowObserver([&](size_t row, bool checked) {
        rowsChanged.push_back(row);
        state.RowClicked(row, !checked);
        state.SelectAllClicked();
    });
    state.SetSelectAllObserver([&](LumCheckState shown) { selectAllShown.push_back(shown); });
    state.Show();
    EXPECT_EQ(Flags(members), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(selectAllShown, std::vector<LumCheckState>{LumCheckState::Grayed});
    rowsChanged.clear();
    state.SelectAllClicked();
    EXPECT_EQ(Flags(members), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(rowsChanged, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(selectAllShown.back(), LumCheckState::Checked);

    // Closing empties the rows; showing again mirrors the flags anew.
    state.Close();
    EXPECT_EQ(state.RowCount(), 0u);
    members.At(2).extract = false;
    state.SetRowObserver(nullptr);
    state.Show();
    EXPECT_FALSE(state.RowChecked(2));
    EXPECT_EQ(state.SelectAll(), LumCheckState::Grayed);
}

}  // namespace
