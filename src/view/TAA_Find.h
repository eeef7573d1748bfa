#pragma once
// The search dialog: the label "Search Text", a text box with a drop-down
// of the phrases searched in this run of the program, "OK" and "Cancel".
// Enter in the text box presses "OK". Whenever the dialog closes, with OK
// or Cancel, the text (blanks at its ends trimmed) is added to the end of
// the history when it is not empty, even when the history holds it
// already; the history is not stored.
#include <QDialog>

class LumInterfaceLanguage;
class QComboBox;
class QLabel;
class QPushButton;

class TAA_Find : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 368;
    static constexpr int kClientHeight = 95;

    explicit TAA_Find(LumInterfaceLanguage& language, QWidget* parent = nullptr);

    // The text box's text as typed (the search trims it itself).
    QString Text() const;
    void SetText(const QString& text);
    QStringList History() const;

    QComboBox* ComboBox() const { return combo_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The texts of the active language.
    void ApplyTexts();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    LumInterfaceLanguage& language_;
    QLabel* label_ = nullptr;
    QComboBox* combo_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
