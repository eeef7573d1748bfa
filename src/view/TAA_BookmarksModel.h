#pragma once
// The rows of the bookmarks window: one per bookmark of the open book, in
// the list's order, with the columns "Position" (tenths of a percent of the
// text, shortest form, the user's decimal separator) and "Text" (the
// bookmark's name). The model reads the bookmark list directly; the window
// refills it after every change it makes.
#include <QAbstractTableModel>

#include <cstdint>

class LumBookmark;
class LumInterfaceLanguage;

class TAA_BookmarksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnPosition = 0, ColumnText = 1, ColumnCount = 2 };

    explicit TAA_BookmarksModel(LumInterfaceLanguage& language, QObject* parent = nullptr);

    // Shows `bookmarks` over the text area [textStart, textEnd); null
    // empties the list.
    void Attach(const LumBookmark* bookmarks, uint32_t textStart, uint32_t textEnd);
    // Reads the list again.
    void Refill();

    int32_t OffsetAt(int row) const;
    // "50%", "0.1%" ...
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
    const LumBookmark* bookmarks_ = nullptr;
    uint32_t textStart_ = 0;
    uint32_t textEnd_ = 0;
    QString titles_[ColumnCount];
};
