#pragma once
// The go-to-percent dialog: asks for a place in the open book as a
// percentage of its text. It only collects and checks the number; the
// caller turns it into a text offset. "OK" is enabled exactly while the
// edit box holds a number from 0 to 100 written with the user's decimal
// separator; Enter in the edit box closes the dialog with OK only then.
#include <QDialog>

class LumInterfaceLanguage;
class QLabel;
class QLineEdit;
class QPushButton;

class TAA_Percent : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 294;
    static constexpr int kClientHeight = 66;

    explicit TAA_Percent(LumInterfaceLanguage& language, QWidget* parent = nullptr);

    // The value read from the edit box: a number, or -1 when it is none.
    double Percent() const { return percent_; }
    // What the caller shows before opening (the gauge's current position);
    // the box keeps its text between showings.
    void SetEditText(const QString& text);
    QString EditText() const;
    bool OkEnabled() const;

    // The number of a text under the user's locale, or -1.
    static double ReadPercent(const QString& text);
    // "(0.0% - 100.0%)" with the user's decimal separator.
    static QString RangeText();

    // The texts of the active language.
    void ApplyTexts();

    QLineEdit* Edit() const { return percentEdit_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void EditChange();
    void EditReturn();

    LumInterfaceLanguage& language_;
    QLabel* caption_ = nullptr;
    QLabel* range_ = nullptr;
    QLineEdit* percentEdit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    double percent_ = 0;
};
