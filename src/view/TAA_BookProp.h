#pragma once
// "Book Information": the dialog in which the user sets a book's author
// and title. It shows the book's preview lines; a click on a line takes it
// into the active field (author or title) and moves on to the other field,
// so two clicks in a row fill both. The author field offers the remembered
// authors. The library applies the answer (LumAuthorDetection's
// EditAuthorOrTitle).
#include "books/LumBookPropDialog.h"

#include <QDialog>
#include <QFont>

#include <optional>

class LumInterfaceLanguage;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class TLumBookView;

class TAA_BookProp : public QDialog, public LumBookPropDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 460;
    static constexpr int kTextLeft = 4;

    enum class Field { Author = 0, Title = 1 };

    explicit TAA_BookProp(LumInterfaceLanguage& language, QWidget* parent = nullptr);

    void SetPlacementSource(QWidget* window) { placementSource_ = window; }
    // Replaces the modal showing (tests drive the dialog, then answer).
    std::function<bool(TAA_BookProp& dialog)> OnAsk;

    bool Ask(const LumBrowseFileObject& entry, const std::vector<std::u16string>& authors, std::u16string& author,
        std::u16string& title) override;

    void ApplyTexts();
    Field ActiveField() const { return active_; }
    // A left click on the preview at this height.
    void ClickLine(int y);
    int LineHeight() const { return lineHeight_; }
    int ScrollPosition() const;

    QLabel* LabelFileName = nullptr;
    TLumBookView* BookView = nullptr;
    QScrollBar* ScrollBarPreview = nullptr;
    QLabel* LabelAuthor = nullptr;
    QComboBox* TntComboBoxAuthor = nullptr;
    QLabel* LabelTitle = nullptr;
    QLineEdit* TntEditTitle = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PrepareFor(const LumBrowseFileObject& entry, const std::vector<std::u16string>& authors,
        const std::u16string& author, const std::u16string& title);
    void SetActive(Field field);
    void PaintPreview(QPainter& painter);
    bool PreviewKey(QKeyEvent* event);
    void ScrollLines(int lines);
    int LineAt(int y) const;
    QString Text(const char* key) const;

    LumInterfaceLanguage& language_;
    const LumBrowseFileObject* entry_ = nullptr;
    QWidget* placementSource_ = nullptr;
    QFont previewFont_;
    int lineHeight_ = 16;
    Field active_ = Field::Author;
    std::optional<int> hoverY_;
};
