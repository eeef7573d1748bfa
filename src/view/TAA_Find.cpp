#include "view/TAA_Find.h"

#include "layout/LumFindText.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumScreenFit.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TAA_Find::TAA_Find(LumInterfaceLanguage& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      language_(language)
{
    setObjectName(QStringLiteral("AA_Find"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("LabelSearch"));
    label_->setGeometry(8, 6, 352, 18);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("ComboBox1"));
    combo_->setEditable(true);
    // The history is kept by the closing rule alone, and no completion
    // changes what the reader typed before Enter takes it.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCompleter(nullptr);
    combo_->setGeometry(8, 26, 352, 24);
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    ok_->setGeometry(196, 62, 80, 25);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    cancel_->setGeometry(280, 62, 80, 25);
    // Enter anywhere in the dialog, the text box included, presses "OK".
    cancel_->setAutoDefault(false);
    ok_->setAutoDefault(false);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    ApplyTexts();
}

void TAA_Find::ApplyTexts()
{
    const auto text = [this](
                          const char* key) { return QString::fromStdU16String(language_.LookupText("TAA_Find", key)); };
    setWindowTitle(text("TextCaption"));
    label_->setText(text("LabelSearch"));
    ok_->setText(text("ButtonOK"));
    cancel_->setText(text("ButtonCancel"));
}

void TAA_Find::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

QString TAA_Find::Text() const
{
    return combo_->currentText();
}

void TAA_Find::SetText(const QString& text)
{
    combo_->setEditText(text);
}

QStringList TAA_Find::History() const
{
    QStringList items;
    for (int i = 0; i < combo_->count(); ++i)
        items << combo_->itemText(i);
    return items;
}

void TAA_Find::showEvent(QShowEvent* event)
{
    // Centred on the main window (or the screen without one).
    LumScreenFit::PlaceDialog(*this, LumScreenFit::ShownOwner(*this), size());
    combo_->setFocus();
    combo_->lineEdit()->selectAll();
    QDialog::showEvent(event);
}

void TAA_Find::done(int result)
{
    const std::u16string trimmed = LumFindText::TrimBlanks(combo_->currentText().toStdU16String());
    if (!trimmed.empty()) {
        // Adding the first item would put it into the text box; what the
        // reader typed stays as it was.
        const QString typed = combo_->currentText();
        combo_->addItem(QString::fromStdU16String(trimmed));
        combo_->setEditText(typed);
    }
    QDialog::done(result);
}
