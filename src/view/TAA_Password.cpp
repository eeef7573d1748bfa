/*
 * Builds the password dialog by hand. The constructor creates the labels, the masked edit, the
 * show-password box and the OK and Cancel buttons, and LayOut places them at fixed pixel
 * positions. Ask sets the archive and member texts and picks the archive or book form. It then
 * lays the dialog out with or without the wrong-password line, places it relative to the parent
 * and runs it modally. Texts come from the TAA_Password section of the interface language and are
 * reloaded on each Ask and on a language change.
 */
#include "view/TAA_Password.h"

#include "settings/LumInterfaceLanguage.h"
#include "view/LumScreenFit.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Layout sizes in pixels for LayOut.
constexpr int kMargin = 8;
constexpr int kCaptionWidth = 100;
constexpr int kRowHeight = 22;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
const QColor kWarningColour(192, 0, 0);

QString Text(const LumInterfaceLanguage& language, const char* key)
{
    return QString::fromStdU16String(language.LookupText("TAA_Password", key));
}

}  // namespace

TAA_Password::TAA_Password(LumInterfaceLanguage& language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("AA_Password"));
    setModal(true);
    archiveCaption_ = AddLabel("LabelArchiveCaption");
    archive_ = AddLabel("LabelArchive");
    fileNameCaption_ = AddLabel("LabelFileNameCaption");
    fileName_ = AddLabel("LabelFileName");
    wrongPassword_ = AddLabel("LabelWrongPassword");
    // The wrong-password line is drawn in the warning colour.
    QPalette warning = wrongPassword_->palette();
    warning.setColor(QPalette::WindowText, kWarningColour);
    wrongPassword_->setPalette(warning);
    enterPassword_ = AddLabel("LabelEnterPassword");

    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("Edit1"));
    // The mask character is the asterisk whatever the style would choose.
    passwordEdit_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    passwordEdit_->setEchoMode(QLineEdit::Password);

    showPassword_ = new QCheckBox(this);
    showPassword_->setObjectName(QStringLiteral("CheckBox1"));
    showPasswordLabel_ = AddLabel("LabelShowPassword");
    // The filter lets a click on the label toggle the box.
    showPasswordLabel_->installEventFilter(this);
    connect(showPassword_, &QCheckBox::toggled, this, [this] { ShowPasswordChange(); });

    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    // As the default button, OK is the one that Enter presses.
    ok_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The first layout has no warning line.
    LayOut(false);
    ApplyTexts();
}

QLabel* TAA_Password::AddLabel(const char* name)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The rows from the top: archive, member, the warning when there is one,
// the password, "Show Password"; the buttons at the bottom right.
void TAA_Password::LayOut(bool warning)
{
    // The client is 380 by 150, or 172 with the warning; the extra 22 is one row.
    const int height = warning ? kClientHeightWithWarning : kClientHeight;
    setFixedSize(kClientWidth, height);
    // With the constants the values start at x 108 and are 380 - 108 - 8 = 264 wide.
    const int valueLeft = kMargin + kCaptionWidth;
    const int valueWidth = kClientWidth - valueLeft - kMargin;
    archiveCaption_->setGeometry(kMargin, kMargin, kCaptionWidth, kRowHeight);
    archive_->setGeometry(valueLeft, kMargin, valueWidth, kRowHeight);
    fileNameCaption_->setGeometry(kMargin, kMargin + kRowHeight, kCaptionWidth, kRowHeight);
    fileName_->setGeometry(valueLeft, kMargin + kRowHeight, valueWidth, kRowHeight);
    // The third row starts at 8 + 44 + 4 = 56; with the warning there, the password row moves down
    // to 78.
    int top = kMargin + 2 * kRowHeight + 4;
    wrongPassword_->setGeometry(kMargin, top, kClientWidth - 2 * kMargin, kRowHeight);
    wrongPassword_->setVisible(warning);
    if (warning)
        top += kRowHeight;
    enterPassword_->setGeometry(kMargin, top, kCaptionWidth, kRowHeight);
    passwordEdit_->setGeometry(valueLeft, top, valueWidth, kRowHeight);
    // Without the warning the box row starts at 56 + 22 + 6 = 84.
    const int boxTop = top + kRowHeight + 6;
    showPassword_->setGeometry(valueLeft, boxTop + 2, 18, 18);
    showPasswordLabel_->setGeometry(valueLeft + 22, boxTop, 160, kRowHeight);
    // The buttons sit at y 117, or 139 with the warning; OK is at x 380 - 176 = 204 and Cancel at
    // x 292.
    const int buttonTop = height - kMargin - kButtonHeight;
    ok_->setGeometry(kClientWidth - 2 * (kButtonWidth + kMargin), buttonTop, kButtonWidth, kButtonHeight);
    cancel_->setGeometry(kClientWidth - kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight);
}

void TAA_Password::ApplyTexts()
{
    // A protected book (a PDF) has no archive: the caption says what asks.
    setWindowTitle(Text(language_, forBook_ ? "TextCaptionBook" : "TextCaption"));
    archiveCaption_->setText(Text(language_, "LabelArchiveCaption"));
    fileNameCaption_->setText(Text(language_, "LabelFileNameCaption"));
    enterPassword_->setText(Text(language_, "LabelEnterPassword"));
    showPasswordLabel_->setText(Text(language_, "LabelShowPassword"));
    wrongPassword_->setText(Text(language_, "LabelWrongPassword"));
    ok_->setText(Text(language_, "ButtonOK"));
    cancel_->setText(Text(language_, "ButtonCancel"));
}

bool TAA_Password::Ask(const QString& archive, const QString& member, bool previousWasWrong, QString& password)
{
    // An empty archive name selects the book form, which also hides the archive row.
    forBook_ = archive.isEmpty();
    ApplyTexts();
    archiveCaption_->setVisible(!forBook_);
    archive_->setVisible(!forBook_);
    // Eliding measures the label's current width, which the constructor's LayOut sets and which is
    // the same in both layouts.
    SetElidedText(archive_, archive);
    SetElidedText(fileName_, member);
    LayOut(previousWasWrong);
    LumScreenFit::PlaceDialog(*this, parentWidget(), size());
    // On any rejection, password is left unchanged.
    if (exec() != QDialog::Accepted)
        return false;
    password = passwordEdit_->text();
    passwordEdit_->clear();
    return true;
}

// A long path keeps its beginning and its file name; the whole text is in
// the tool tip.
void TAA_Password::SetElidedText(QLabel* label, const QString& text)
{
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
    label->setToolTip(text);
}

void TAA_Password::ShowPasswordChange()
{
    passwordEdit_->setEchoMode(showPassword_->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TAA_Password::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so typing goes straight into the edit.
    passwordEdit_->setFocus();
}

void TAA_Password::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

bool TAA_Password::eventFilter(QObject* watched, QEvent* event)
{
    // A left release on the label toggles the box and is consumed; every other event takes the
    // base path.
    if (watched == showPasswordLabel_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showPassword_->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
