#pragma once
// The rows of the contents window: one per heading, in book order, with
// the columns "Position" (tenths of a percent of the text, as the bookmark
// list writes them) and "Heading" (the first words of the heading).
#include "layout/LumContents.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class LumInterfaceLanguage;

class TAA_ContentsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnPosition = 0, ColumnText = 1, ColumnCount = 2 };

    explicit TAA_ContentsModel(LumInterfaceLanguage& language, QObject* parent = nullptr);

    // Shows `rows` over the text area [textStart, textEnd).
    void Fill(std::vector<LumContentsRow> rows, uint32_t textStart, uint32_t textEnd);
    const std::vector<LumContentsRow>& Rows() const { return rows_; }
    QString PositionText(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The column titles follow the language.
    void ApplyTexts();

private:
    LumInterfaceLanguage& language_;
    std::vector<LumContentsRow> rows_;
    uint32_t textStart_ = 0;
    uint32_t textEnd_ = 0;
    char16_t separator_ = u'.';
    QString titles_[ColumnCount];
};
