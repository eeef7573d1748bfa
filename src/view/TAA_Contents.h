#pragma once
// The contents window: the headings of the open book, one row each with
// its place in the book and its first words. Enter or a double click goes
// to the heading and closes the window; Esc closes it without moving. When
// it opens, the heading the reader is in (the last one at or before the
// reading position) is selected. A book without headings gets one line
// saying so instead of an empty list.
#include "layout/LumContents.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

class LumInterfaceLanguage;
class QLabel;
class QTreeView;
class TAA_ContentsModel;

class TAA_Contents : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 460;
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 240;
    static constexpr int kPositionWidth = 80;

    explicit TAA_Contents(LumInterfaceLanguage& language, QWidget* parent = nullptr);
    ~TAA_Contents() override;

    // Fills the window for a book with the text area [textStart, textEnd)
    // read at `position`, then shows it modally; the offset of the chosen
    // heading when one was chosen.
    std::optional<uint32_t> ShowContents(std::vector<LumContentsRow> rows, uint32_t textStart, uint32_t textEnd,
        uint32_t position);
    // The filling alone (ShowContents does it first).
    void Fill(std::vector<LumContentsRow> rows, uint32_t textStart, uint32_t textEnd, uint32_t position);
    // Closes the window with the selected heading, if one is selected.
    void ChooseSelected();

    QTreeView* List() const { return list_; }
    QLabel* EmptyLabel() const { return empty_; }
    TAA_ContentsModel& Model() const { return *model_; }
    int RowCount() const;
    // The selected row, -1 without one.
    int SelectedRow() const;
    std::optional<uint32_t> Result() const { return result_; }

    // The texts of the active language.
    void ApplyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();

    LumInterfaceLanguage& language_;
    TAA_ContentsModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
    QLabel* empty_ = nullptr;
    std::optional<uint32_t> result_;
};
