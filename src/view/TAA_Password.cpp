#include "view/TAA_Password.h"

#include "settings/LumInterfaceLanguage.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr int kMargin = 8;
constexpr int kCaptionWidth = 100;
constexpr int kRowHeight = 22;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;

QString Text(const LumInterfaceLanguage& language, const char* key)
{
    return QString::fromStdU16String(language.LookupText("TAA_Password", key));
}

}  // namespace

TAA_Password::TAA_Password(LumInterfaceLanguage& language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("AA_Password"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    const int valueLeft = kMargin + kCaptionWidth;
    const int valueWidth = kClientWidth - valueLeft - kMargin;
    archiveCaption_ = AddLabel("LabelArchiveCaption", kMargin, kMargin, kCaptionWidth);
    archive_ = AddLabel("LabelArchive", valueLeft, kMargin, valueWidth);
    fileNameCaption_ = AddLabel("LabelFileNameCaption", kMargin, kMargin + kRowHeight, kCaptionWidth);
    fileName_ = AddLabel("LabelFileName", valueLeft, kMargin + kRowHeight, valueWidth);
    enterPassword_ = AddLabel("LabelEnterPassword", kMargin, kMargin + 2 * kRowHeight + 4, kCaptionWidth);

    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("Edit1"));
    passwordEdit_->setGeometry(valueLeft, kMargin + 2 * kRowHeight + 4, valueWidth, kRowHeight);
    // The mask character is the asterisk whatever the style would choose.
    passwordEdit_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    passwordEdit_->setEchoMode(QLineEdit::Password);

    const int boxTop = kMargin + 3 * kRowHeight + 10;
    showPassword_ = new QCheckBox(this);
    showPassword_->setObjectName(QStringLiteral("CheckBox1"));
    showPassword_->setGeometry(valueLeft, boxTop + 2, 18, 18);
    showPasswordLabel_ = AddLabel("LabelShowPassword", valueLeft + 22, boxTop, 160);
    showPasswordLabel_->installEventFilter(this);
    connect(showPassword_, &QCheckBox::toggled, this, [this] { ShowPasswordChange(); });

    const int buttonTop = kClientHeight - kMargin - kButtonHeight;
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    ok_->setGeometry(kClientWidth - 2 * (kButtonWidth + kMargin), buttonTop, kButtonWidth, kButtonHeight);
    ok_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    cancel_->setGeometry(kClientWidth - kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    ApplyTexts();
}

QLabel* TAA_Password::AddLabel(const char* name, int left, int top, int width)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, width, kRowHeight);
    return label;
}

void TAA_Password::ApplyTexts()
{
    setWindowTitle(Text(language_, "TextCaption"));
    archiveCaption_->setText(Text(language_, "LabelArchiveCaption"));
    fileNameCaption_->setText(Text(language_, "LabelFileNameCaption"));
    enterPassword_->setText(Text(language_, "LabelEnterPassword"));
    showPasswordLabel_->setText(Text(language_, "LabelShowPassword"));
    ok_->setText(Text(language_, "ButtonOK"));
    cancel_->setText(Text(language_, "ButtonCancel"));
}

bool TAA_Password::Ask(const QString& archive, const QString& member, QString& password)
{
    SetElidedText(archive_, archive);
    SetElidedText(fileName_, member);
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
    if (watched == showPasswordLabel_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showPassword_->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
