#pragma once
// The archive password dialog: names the archive and the member that needs
// a password and takes it in a masked edit box; "Show Password" shows it in
// plain text. When the password tried last did not open the member, a line
// above the box says so. After "OK" the typed text is handed over and the
// edit box is emptied, so the next question starts blank; Escape cancels.
#include <QDialog>

class LumInterfaceLanguage;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TAA_Password : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 380;
    static constexpr int kClientHeight = 150;
    // The height with the line that says the last password was wrong.
    static constexpr int kClientHeightWithWarning = 172;

    explicit TAA_Password(LumInterfaceLanguage& language, QWidget* parent = nullptr);

    // Shows the dialog modally. True with the typed text for "OK"; false
    // for "Cancel", Escape or a closed window, `password` then left alone.
    bool Ask(const QString& archive, const QString& member, bool previousWasWrong, QString& password);

    QLineEdit* Edit() const { return passwordEdit_; }
    QCheckBox* ShowPasswordBox() const { return showPassword_; }
    QLabel* ShowPasswordLabel() const { return showPasswordLabel_; }
    QLabel* ArchiveLabel() const { return archive_; }
    QLabel* FileNameLabel() const { return fileName_; }
    QLabel* WrongPasswordLabel() const { return wrongPassword_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The texts of the active language.
    void ApplyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddLabel(const char* name);
    void LayOut(bool warning);
    void ShowPasswordChange();
    static void SetElidedText(QLabel* label, const QString& text);

    LumInterfaceLanguage& language_;
    QLabel* archiveCaption_ = nullptr;
    QLabel* archive_ = nullptr;
    bool forBook_ = false;
    QLabel* fileNameCaption_ = nullptr;
    QLabel* fileName_ = nullptr;
    QLabel* wrongPassword_ = nullptr;
    QLabel* enterPassword_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QCheckBox* showPassword_ = nullptr;
    QLabel* showPasswordLabel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
