/*
 * Shows a book's author and title for editing next to a scrollable text preview of the book's
 * lines. Ask places the dialog, PrepareFor fills the fields and scroll range, then it runs modally
 * (or through OnAsk) and writes the fields back on acceptance. TLumBookView sends its paint, key,
 * wheel, mouse and resize events to this class through callbacks. The preview scrolls in pixels by
 * the scroll bar value, and LineAt and PaintPreview share the same line arithmetic. active_ names
 * the field that a click on a preview line fills; the focus filter and ClickLine keep it in step
 * with the focus. entry_ is set only while Ask runs.
 */
#include "view/TAA_BookProp.h"

#include "books/LumBrowseFileObject.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumScreenFit.h"
#include "view/TLumBookView.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

const QColor kPreviewColour(209, 211, 197);
const QColor kLime(0, 255, 0);
constexpr int kPreviewPoints = 12;
// Eight spaces that separate the file name from the file size on the top label.
const QString kNameSizeGap(8, u' ');

QFont PreviewFont()
{
    QFont font(QStringLiteral("Courier New"), kPreviewPoints);
    // The TypeWriter hint makes the fallback a monospaced font when Courier New is missing.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void SetFieldColours(QWidget* field, bool active)
{
    // Starting from the style's standard palette also removes the lime from a field that is no
    // longer active.
    QPalette palette = field->style()->standardPalette();
    if (active) {
        palette.setColor(QPalette::Base, kLime);
        palette.setColor(QPalette::Text, Qt::black);
    }
    field->setPalette(palette);
}

} // namespace

TAA_BookProp::TAA_BookProp(LumInterfaceLanguage& language, QWidget* parent)
    : QDialog(parent), language_(language), previewFont_(PreviewFont())
{
    setObjectName(QStringLiteral("AA_BookProp"));
    // At least 1, because LineAt, PaintPreview and PreviewKey divide by it.
    lineHeight_ = std::max(1, QFontMetrics(previewFont_).height());
    BuildControls();
    ApplyTexts();
}

void TAA_BookProp::BuildControls()
{
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth, kMinHeight);
    auto* layout = new QVBoxLayout(this);
    LabelFileName = new QLabel(this);
    LabelFileName->setObjectName(QStringLiteral("LabelFileName"));
    layout->addWidget(LabelFileName);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    BookView = new TLumBookView(this);
    BookView->setObjectName(QStringLiteral("BookView"));
    BookView->OnPaint = [this](QPainter& painter) { PaintPreview(painter); };
    BookView->OnKey = [this](QKeyEvent* event) { return PreviewKey(event); };
    BookView->OnWheel = [this](int notches) { ScrollLines(notches); };
    BookView->OnMouseDown = [this](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::LeftButton)
            ClickLine(pos.y());
    };
    // Taking the focus on hover lets the arrow and page keys reach PreviewKey without a click.
    BookView->OnMouseMove = [this](QPoint pos) {
        hoverY_ = pos.y();
        BookView->setFocus(Qt::MouseFocusReason);
        BookView->update();
    };
    BookView->OnMouseLeave = [this] {
        hoverY_.reset();
        BookView->update();
    };
    // The scroll value is in pixels, so one page is the view's height in pixels.
    BookView->OnResize = [this] { ScrollBarPreview->setPageStep(std::max(1, BookView->height())); };
    ScrollBarPreview = new QScrollBar(Qt::Vertical, this);
    ScrollBarPreview->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBarPreview->setSingleStep(lineHeight_);
    // A new scroll value only repaints; PaintPreview reads the position back from the bar.
    connect(ScrollBarPreview, &QScrollBar::valueChanged, BookView, qOverload<>(&QWidget::update));
    middle->addWidget(BookView, 1);
    middle->addWidget(ScrollBarPreview);
    layout->addLayout(middle, 1);

    auto* fields = new QGridLayout;
    LabelAuthor = new QLabel(this);
    LabelAuthor->setObjectName(QStringLiteral("LabelAuthor"));
    TntComboBoxAuthor = new QComboBox(this);
    TntComboBoxAuthor->setObjectName(QStringLiteral("TntComboBoxAuthor"));
    TntComboBoxAuthor->setEditable(true);
    TntComboBoxAuthor->setInsertPolicy(QComboBox::NoInsert);
    TntComboBoxAuthor->installEventFilter(this);
    // An editable combo box's focus lands on its line edit, so both are watched for FocusIn.
    TntComboBoxAuthor->lineEdit()->installEventFilter(this);
    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    TntEditTitle = new QLineEdit(this);
    TntEditTitle->setObjectName(QStringLiteral("TntEditTitle"));
    TntEditTitle->installEventFilter(this);
    fields->addWidget(LabelAuthor, 0, 0);
    fields->addWidget(TntComboBoxAuthor, 0, 1);
    fields->addWidget(LabelTitle, 1, 0);
    fields->addWidget(TntEditTitle, 1, 1);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Without auto-default, Enter in a field triggers OK, the default button, rather than Cancel.
    ButtonCancel->setAutoDefault(false);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    ButtonOK = new QPushButton(this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonOK);
    layout->addLayout(buttons);
}

QString TAA_BookProp::Text(const char* key) const
{
    return QString::fromStdU16String(language_.LookupText("TAA_BookProp", key));
}

void TAA_BookProp::ApplyTexts()
{
    setWindowTitle(Text("TextCaption"));
    LabelAuthor->setText(Text("LabelAuthor"));
    LabelTitle->setText(Text("LabelTitle"));
    ButtonCancel->setText(Text("ButtonCancel"));
    ButtonOK->setText(Text("ButtonOK"));
}

// ---- Showing ------------------------------------------------------------------------

void TAA_BookProp::PrepareFor(const LumBrowseFileObject& entry, const std::vector<std::u16string>& authors,
    const std::u16string& author, const std::u16string& title)
{
    entry_ = &entry;
    hoverY_.reset();
    LabelFileName->setText(QString::fromStdU16String(language_.LookupText("TAA_Main", "Filename")) +
        QString::fromStdU16String(entry.sourceName) + kNameSizeGap +
        QString::fromStdU16String(language_.LookupText("TAA_Main", "FileSize")) + QString::number(entry.sourceSize));
    TntComboBoxAuthor->clear();
    for (const std::u16string& name : authors)
        TntComboBoxAuthor->addItem(QString::fromStdU16String(name));
    TntComboBoxAuthor->setEditText(QString::fromStdU16String(author));
    TntEditTitle->setText(QString::fromStdU16String(title));
    // Range in pixels: 100 lines of 16 pixels in a 400-pixel view give 0..1200; text that fits
    // gives 0..0.
    ScrollBarPreview->setRange(0, std::max(0, entry.LineCount() * lineHeight_ - BookView->height()));
    ScrollBarPreview->setValue(0);
    TntComboBoxAuthor->setFocus();
    // Whichever field gets the focus, the first click on the preview fills the author.
    SetActive(Field::Author);
}

bool TAA_BookProp::Ask(const LumBrowseFileObject& entry, const std::vector<std::u16string>& authors,
    std::u16string& author, std::u16string& title)
{
    // The library's size, as far as the screen has room, centred on it.
    LumScreenFit::PlaceDialog(*this, placementSource_, placementSource_ != nullptr ? placementSource_->size() : size());
    PrepareFor(entry, authors, author, title);
    // OnAsk, when set, replaces the modal run and decides acceptance itself.
    const bool ok = OnAsk ? OnAsk(*this) : exec() == QDialog::Accepted;
    if (ok) {
        author = TntComboBoxAuthor->currentText().toStdU16String();
        title = TntEditTitle->text().toStdU16String();
    }
    // Cleared so a later paint or click finds no entry and does nothing.
    entry_ = nullptr;
    return ok;
}

void TAA_BookProp::SetActive(Field field)
{
    active_ = field;
    SetFieldColours(TntComboBoxAuthor, field == Field::Author);
    SetFieldColours(TntEditTitle, field == Field::Title);
}

bool TAA_BookProp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Keeps the active field, and its lime colour, in step with where the user puts the focus.
        if (watched == TntEditTitle)
            SetActive(Field::Title);
        else if (watched == TntComboBoxAuthor || watched == TntComboBoxAuthor->lineEdit())
            SetActive(Field::Author);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The preview ------------------------------------------------------------------------

int TAA_BookProp::ScrollPosition() const
{
    return ScrollBarPreview->value();
}

int TAA_BookProp::LineAt(int y) const
{
    return ScrollPosition() / lineHeight_ + y / lineHeight_;
}

void TAA_BookProp::ClickLine(int y)
{
    // A click below the last line, or with no entry, is ignored.
    if (entry_ == nullptr || !entry_->HasLine(LineAt(y)))
        return;
    const QString text(QString::fromStdU16String(std::u16string(entry_->Line(LineAt(y)).text)));
    // Each click fills the active field and hands the focus to the other one, so two clicks fill
    // both fields. Setting the focus also runs the filter; SetActive is still called so the state
    // holds even when the focus does not move.
    if (active_ == Field::Title) {
        TntEditTitle->setText(text);
        TntComboBoxAuthor->setFocus(Qt::OtherFocusReason);
        SetActive(Field::Author);
    } else {
        TntComboBoxAuthor->setEditText(text);
        // Deselects the inserted text so the next keystroke does not replace it.
        TntComboBoxAuthor->lineEdit()->deselect();
        TntEditTitle->setFocus(Qt::OtherFocusReason);
        SetActive(Field::Title);
        TntEditTitle->deselect();
    }
}

void TAA_BookProp::PaintPreview(QPainter& painter)
{
    painter.fillRect(BookView->rect(), kPreviewColour);
    if (entry_ == nullptr)
        return;
    painter.setFont(previewFont_);
    const QFontMetrics metrics(previewFont_);
    const int first = ScrollPosition() / lineHeight_;
    // -1 never matches a line index, so no line is highlighted while the mouse is outside.
    const int hover = hoverY_ ? LineAt(*hoverY_) : -1;
    // Drawing stops at the last line or at the view's bottom edge, whichever comes first.
    for (int i = first, y = 0; i < entry_->LineCount() && y < BookView->height(); ++i, y += lineHeight_) {
        const LumBrowseFileText& line = entry_->Line(i);
        // Empty lines are not highlighted, which matches ClickLine ignoring nothing but missing
        // lines.
        if (i == hover && !line.Empty())
            painter.fillRect(0, y, BookView->width(), lineHeight_, kLime);
        painter.setPen(Qt::black);
        painter.drawText(kTextLeft, y + metrics.ascent(), QString::fromStdU16String(std::u16string(line.text)));
    }
}

void TAA_BookProp::ScrollLines(int lines)
{
    // QScrollBar clamps the value to its range, so scrolling past either end stops there.
    ScrollBarPreview->setValue(ScrollBarPreview->value() + lines * lineHeight_);
}

bool TAA_BookProp::PreviewKey(QKeyEvent* event)
{
    // One page is the number of whole lines that fit, at least 1.
    const int page = std::max(1, BookView->height() / lineHeight_);
    switch (event->key()) {
    case Qt::Key_Up:
        ScrollLines(-1);
        return true;
    case Qt::Key_Down:
        ScrollLines(1);
        return true;
    case Qt::Key_PageUp:
        ScrollLines(-page);
        return true;
    case Qt::Key_PageDown:
        ScrollLines(page);
        return true;
    default:
        return false;
    }
}
