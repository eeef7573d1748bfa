/*
 * Builds the go-to-percent dialog and keeps its OK button tied to the edit box. Every text change,
 * SetEditText and each showing run EditChange, which parses the text with ReadPercent, stores the
 * result in percent_ and enables OK only for values from 0 to 100. Neither button is a default, so
 * Enter in the box reaches EditReturn, which accepts only while OK is enabled. Texts come from the
 * TAA_Percent section of the language table and are reapplied on a language change, while the
 * range label is rebuilt from the current locale at each showing.
 */
#include "view/TAA_Percent.h"

#include "settings/LumInterfaceLanguage.h"
#include "view/LumScreenFit.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// Looks the key up in this dialog's section of the language table and turns the UTF-16 result into
// a QString.
QString Text(const LumInterfaceLanguage& language, const char* key)
{
    return QString::fromStdU16String(language.LookupText("TAA_Percent", key));
}

}  // namespace

TAA_Percent::TAA_Percent(LumInterfaceLanguage& language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("AA_Percent"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("LabelPercentCaption"));
    caption_->setGeometry(8, 10, 60, 20);
    // The box starts at "0", which is in range, so OK is enabled straight after construction.
    percentEdit_ = new QLineEdit(QStringLiteral("0"), this);
    percentEdit_->setObjectName(QStringLiteral("Edit1"));
    percentEdit_->setGeometry(72, 8, 100, 22);
    range_ = new QLabel(this);
    range_->setObjectName(QStringLiteral("LabelPercent"));
    range_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    range_->setGeometry(176, 10, 110, 20);
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    ok_->setGeometry(116, 38, 80, 24);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    cancel_->setGeometry(206, 38, 80, 24);
    // Enter is handled by the edit box alone: no button takes it over.
    for (QPushButton* button : {ok_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(percentEdit_, &QLineEdit::textChanged, this, [this] { EditChange(); });
    connect(percentEdit_, &QLineEdit::returnPressed, this, [this] { EditReturn(); });
    ApplyTexts();
    // The initial "0" was set before textChanged was connected, so this call is what first fills
    // percent_ and sets OK.
    EditChange();
}

void TAA_Percent::ApplyTexts()
{
    setWindowTitle(Text(language_, "TextCaption"));
    caption_->setText(Text(language_, "LabelPercentCaption"));
    ok_->setText(Text(language_, "ButtonOK"));
    cancel_->setText(Text(language_, "ButtonCancel"));
}

void TAA_Percent::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

void TAA_Percent::SetEditText(const QString& text)
{
    percentEdit_->setText(text);
    // Called directly because setText emits textChanged only when the text differs; this keeps
    // percent_ current even when the same text is set again.
    EditChange();
}

QString TAA_Percent::EditText() const
{
    return percentEdit_->text();
}

bool TAA_Percent::OkEnabled() const
{
    return ok_->isEnabled();
}

double TAA_Percent::ReadPercent(const QString& text)
{
    QLocale locale;
    // Only the decimal separator counts: "37,5" must not read as 375 where
    // the comma groups thousands.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // Surrounding spaces are ignored, and empty or partly numeric text fails; for example "abc"
    // gives -1, which lies outside 0..100 and so disables OK.
    const double value = locale.toDouble(text.trimmed(), &ok);
    return ok ? value : -1;
}

QString TAA_Percent::RangeText()
{
    const QLocale locale;
    return u'(' + locale.toString(0.0, 'f', 1) + QStringLiteral("% - ") + locale.toString(100.0, 'f', 1) +
           QStringLiteral("%)");
}

void TAA_Percent::showEvent(QShowEvent* event)
{
    LumScreenFit::PlaceDialog(*this, parentWidget(), size());
    // Built here rather than in the constructor so it follows whatever locale is current at this
    // showing.
    range_->setText(RangeText());
    // Re-read because ReadPercent depends on the locale, so the same text may parse differently
    // than when it was typed.
    EditChange();
    percentEdit_->setFocus();
    QDialog::showEvent(event);
}

void TAA_Percent::EditChange()
{
    percent_ = ReadPercent(percentEdit_->text());
    // For example "100" enables OK, while "100.1" or the failure value -1 disables it.
    ok_->setEnabled(percent_ >= 0 && percent_ <= 100);
}

void TAA_Percent::EditReturn()
{
    if (ok_->isEnabled())
        accept();
}
