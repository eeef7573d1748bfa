/*
 * Builds the import preview dialog and keeps its widgets in step with the LumImportPreview it
 * owns. After each change to the preview, the code page list, check box, hint and scroll bar are
 * re-synced, and syncing_ makes their change signals ignore values set by code. The preview box
 * hands painting, keys, wheel and resize back to this class through callbacks. The import calls
 * Prepare for each source, may preselect a code page or the paragraph flag, then calls Ask. Ask
 * shows the dialog modally and maps the button that closed it to a LumImportAnswer.
 */
#include "view/TAA_Encode.h"

#include "books/LumCodepage.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumScreenFit.h"
#include "view/TLumEncode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

const QColor kPreviewColour(209, 211, 197);
constexpr int kPreviewPoints = 12;
// Eight spaces part the file name from its size, as in the library.
const QString kNameSizeGap(8, u' ');

QFont PreviewFont()
{
    QFont font(QStringLiteral("Courier New"), kPreviewPoints);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont ListFont()
{
    // The list shows the code page names in a fixed-width font, so the
    // numbers line up.
    QFont font(QStringLiteral("Fixedsys"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace

TAA_Encode::TAA_Encode(const LumCodepage& codePages, LumInterfaceLanguage& language, QWidget* parent)
    : QDialog(parent), codePages_(codePages), language_(language), preview_(codePages), previewFont_(PreviewFont())
{
    setObjectName(QStringLiteral("AA_Encode"));
    BuildControls();
    FillCodePages();
    // The height comes from the preview font and is kept at least 1, because the scroll handler
    // and VisibleLines divide by it.
    preview_.SetLineHeight(std::max(1, QFontMetrics(previewFont_).height()));
    ApplyTexts();
}

void TAA_Encode::BuildControls()
{
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth, 460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    LabelFileName = new QLabel(this);
    LabelFileName->setObjectName(QStringLiteral("LabelFileName"));
    LabelFileName->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(LabelFileName);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    PreviewBox = new TLumEncode(this);
    PreviewBox->setObjectName(QStringLiteral("LumEncode"));
    PreviewBox->OnPaint = [this](QPainter& painter) { PaintPreview(painter); };
    PreviewBox->OnKey = [this](QKeyEvent* event) { return PreviewKey(event); };
    PreviewBox->OnWheel = [this](int notches) { PreviewWheel(notches); };
    PreviewBox->OnResize = [this] { SyncScrollBar(); };
    ScrollBarPreview = new QScrollBar(Qt::Vertical, this);
    ScrollBarPreview->setObjectName(QStringLiteral("ScrollBar1"));
    connect(ScrollBarPreview, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_)
            return;
        preview_.ExtendIndex(size_t((int64_t(value) + ViewHeight()) / preview_.LineHeight()));
        preview_.ScrollTo(value, ViewHeight());
        // Writes back the range and position the preview now reports; syncing_ keeps that write
        // from re-entering this handler.
        SyncScrollBar();
        PreviewBox->update();
    });
    middle->addWidget(PreviewBox, 1);
    middle->addWidget(ScrollBarPreview);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    LabelCodepage = new QLabel(this);
    LabelCodepage->setObjectName(QStringLiteral("LabelCodepage"));
    ComboBoxCodepage = new QComboBox(this);
    ComboBoxCodepage->setObjectName(QStringLiteral("ComboBoxCodepage"));
    ComboBoxCodepage->setFont(ListFont());
    ComboBoxCodepage->setMinimumContentsLength(24);
    // Filling the list, Prepare and SelectCodePage set syncing_, so only a user's choice reaches
    // the handler here; SelectCodePage calls it itself.
    connect(ComboBoxCodepage, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!syncing_)
            ComboBoxCodepageChange(index);
    });
    CheckBoxPreformated = new QCheckBox(this);
    CheckBoxPreformated->setObjectName(QStringLiteral("CheckBoxPreformated"));
    // A user's tick goes straight to the preview; ticks written by SyncCheckBox are ignored
    // through syncing_.
    connect(CheckBoxPreformated, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!syncing_)
            preview_.SetEveryLineParagraph(ticked);
    });
    LabelPreformated = new QLabel(this);
    LabelPreformated->setObjectName(QStringLiteral("LabelPreformated"));
    // Clicking the label toggles the box.
    LabelPreformated->installEventFilter(this);
    bottom->addWidget(LabelCodepage);
    bottom->addWidget(ComboBoxCodepage);
    bottom->addSpacing(12);
    bottom->addWidget(CheckBoxPreformated);
    bottom->addWidget(LabelPreformated);
    bottom->addStretch(1);

    // No button is auto-default, so Enter keeps triggering Import, the one default button,
    // whichever button has focus.
    const auto addButton = [&](QPushButton*& button, const char* name, auto handler) {
        button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        bottom->addWidget(button);
    };
    addButton(ButtonImport, "ButtonImport", [this] { accept(); });
    // done() with the custom codes ends exec() with 2 or 3, which Ask maps back to DoNotImport or
    // Abort.
    addButton(ButtonDoNotImport, "ButtonDoNotImport", [this] { done(kResultDoNotImport); });
    addButton(ButtonAbort, "ButtonAbort", [this] { done(kResultAbort); });
    // Import All is an accept with importAll_ set, and Ask tells it from a plain Import by the
    // flag.
    addButton(ButtonImportAll, "ButtonImportAll", [this] {
        importAll_ = true;
        accept();
    });
    ButtonImport->setDefault(true);
    layout->addLayout(bottom);

    auto* hint = new QHBoxLayout;
    hint->setContentsMargins(6, 0, 6, 6);
    LabelHint = new QLabel(this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    ButtonHint = new QPushButton(this);
    ButtonHint->setObjectName(QStringLiteral("ButtonHint"));
    ButtonHint->setAutoDefault(false);
    connect(ButtonHint, &QPushButton::clicked, this, [this] {
        // A suggestion of 0 means none and is not applied; an id missing from the list makes
        // SelectCodePage return false without change.
        if (const int suggested = preview_.SuggestedCodePage(); suggested != 0)
            SelectCodePage(suggested);
    });
    hint->addWidget(LabelHint);
    hint->addWidget(ButtonHint);
    hint->addStretch(1);
    layout->addLayout(hint);
    // Both start hidden; SyncHint shows them only when a suggestion has an entry in the list.
    LabelHint->hide();
    ButtonHint->hide();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar->setSizeGripEnabled(true);
    layout->addWidget(StatusBar);
}

void TAA_Encode::FillCodePages()
{
    syncing_ = true;
    ComboBoxCodepage->clear();
    for (const LumCodepageObject& entry : codePages_.Items())
        ComboBoxCodepage->addItem(QString::fromStdU16String(entry.name), entry.id);
    // No entry is selected after filling, so no code page applies until the user or SelectCodePage
    // picks one.
    ComboBoxCodepage->setCurrentIndex(-1);
    syncing_ = false;
}

QString TAA_Encode::Text(const char* key) const
{
    return QString::fromStdU16String(language_.LookupText("TAA_Encode", key));
}

void TAA_Encode::ApplyTexts()
{
    setWindowTitle(Text("TextCaption"));
    LabelCodepage->setText(Text("LabelCodepage"));
    LabelPreformated->setText(Text("LabelPreformated"));
    ButtonImport->setText(Text("ButtonImport"));
    ButtonDoNotImport->setText(Text("ButtonDoNotImport"));
    ButtonAbort->setText(Text("ButtonAbort"));
    ButtonImportAll->setText(Text("ButtonImportAll"));
    ButtonHint->setText(Text("ButtonHint"));
    SyncHint();
    QFont arial(QStringLiteral("Arial"));
    StatusBar->setFont(arial);
    StatusBar->showMessage(Text("TextCaption"));
}

// ---- LumImportDialog --------------------------------------------------------------

void TAA_Encode::Prepare(LumFile& source, const std::u16string& fileName, int64_t fileSize, SourceKind kind)
{
    // Cleared for each source, so an earlier Import All click does not carry over.
    importAll_ = false;
    preview_.Prepare(source, kind);
    LabelFileName->setText(QString::fromStdU16String(language_.LookupText("TAA_Main", "Filename")) +
        QString::fromStdU16String(fileName) + kNameSizeGap +
        QString::fromStdU16String(language_.LookupText("TAA_Main", "FileSize")) + QString::number(fileSize));
    // The selection is cleared for the new source without firing the handler, so the last source's
    // code page is not reapplied here.
    syncing_ = true;
    ComboBoxCodepage->setCurrentIndex(-1);
    syncing_ = false;
    SyncScrollBar();
    SyncHint();
    PreviewBox->update();
}

bool TAA_Encode::SelectCodePage(int codePage)
{
    const int index = codePages_.IndexOf(codePage);
    if (index < 0)
        return false;
    syncing_ = true;
    ComboBoxCodepage->setCurrentIndex(index);
    syncing_ = false;
    // The signal was blocked by syncing_, so the handler is called once by hand; an id not in the
    // list returns false and leaves the box as it was.
    ComboBoxCodepageChange(index);
    return true;
}

void TAA_Encode::ComboBoxCodepageChange(int index)
{
    // The refresh sees the box as it stands, and may tick it when the text
    // turns out to be HTML.
    preview_.SetEveryLineParagraph(CheckBoxPreformated->isChecked());
    preview_.SelectEntry(codePages_.At(index));
    // The refresh may change the paragraph flag, the suggestion and the line count, so all three
    // views of them are synced afterwards.
    SyncCheckBox();
    SyncHint();
    SyncScrollBar();
    PreviewBox->update();
}

void TAA_Encode::SetEveryLineParagraph(bool ticked)
{
    preview_.SetEveryLineParagraph(ticked);
    SyncCheckBox();
}

void TAA_Encode::ShowCodePageChoice(bool shown)
{
    LabelCodepage->setVisible(shown);
    ComboBoxCodepage->setVisible(shown);
    codePageShown_ = shown;
    SyncHint();
}

void TAA_Encode::SyncHint()
{
    // The hint names a code page of the list, so it goes with the list.
    const int suggested = codePageShown_ ? preview_.SuggestedCodePage() : 0;
    // The hint shows only when there is a suggestion and At gives an entry for it; otherwise label
    // and button both hide.
    const LumCodepageObject* entry = codePages_.At(codePages_.IndexOf(suggested));
    const bool shown = suggested != 0 && entry != nullptr;
    if (shown)
        LabelHint->setText(Text("LabelHint") + QString::fromStdU16String(entry->name).trimmed());
    LabelHint->setVisible(shown);
    ButtonHint->setVisible(shown);
}

LumImportAnswer TAA_Encode::Ask()
{
    // With OnAsk set, the dialog is neither placed nor shown, and the callback's answer is
    // returned as it is.
    if (OnAsk)
        return OnAsk(*this);
    // The size of the window it comes up over, as far as the screen has
    // room, centred on it.
    LumScreenFit::PlaceDialog(*this, placementSource_, placementSource_ != nullptr ? placementSource_->size() : size());
    // Focus goes to the preview so the arrow and page keys scroll the text at once.
    PreviewBox->setFocus();
    importAll_ = false;
    const int result = exec();
    if (result == QDialog::Accepted)
        return importAll_ ? LumImportAnswer::ImportAll : LumImportAnswer::Import;
    if (result == kResultDoNotImport)
        return LumImportAnswer::DoNotImport;
    if (result == kResultAbort)
        return LumImportAnswer::Abort;
    // Any other result, such as Rejected from Esc or the close button, counts as Closed.
    return LumImportAnswer::Closed;
}

// ---- The preview ----------------------------------------------------------------------

int TAA_Encode::ViewHeight() const
{
    return PreviewBox->height();
}

void TAA_Encode::SyncCheckBox()
{
    syncing_ = true;
    // Written under syncing_ so the toggle is not fed back into the preview.
    CheckBoxPreformated->setChecked(preview_.EveryLineParagraph());
    syncing_ = false;
}

void TAA_Encode::SyncScrollBar()
{
    // The estimate grows as lines are indexed; the bar follows it.
    const int64_t highest = std::max<int64_t>(0, preview_.ScrollRange() - ViewHeight());
    syncing_ = true;
    // QScrollBar takes int while the preview's range is 64-bit, so the maximum and value are
    // capped at INT_MAX. A range of 1000 with a view of 400 gives a maximum of 600; a range
    // smaller than the view gives 0.
    ScrollBarPreview->setRange(0, int(std::min<int64_t>(highest, INT_MAX)));
    ScrollBarPreview->setSingleStep(preview_.LineHeight());
    ScrollBarPreview->setPageStep(std::max(1, ViewHeight()));
    ScrollBarPreview->setValue(int(std::min<int64_t>(preview_.ScrollPosition(), INT_MAX)));
    syncing_ = false;
}

QStringList TAA_Encode::VisibleLines()
{
    QStringList lines;
    // Nothing is drawn before a source is prepared or while no code page is chosen (id 0).
    if (preview_.Source() == nullptr || preview_.CodePageId() == 0)
        return lines;
    const int lineHeight = preview_.LineHeight();
    const size_t first = preview_.FirstVisibleLine();
    // There is one line for each line-height step that starts inside the view, so a partly visible
    // last line is drawn too. For example, a view of 410 with height 20 gives 21 lines. Each line
    // is indexed on demand, and the loop stops past the known lines.
    for (int y = 0; y < ViewHeight(); y += lineHeight) {
        const size_t k = first + size_t(y / lineHeight);
        preview_.ExtendIndex(k);
        if (k >= preview_.KnownLineCount())
            break;
        lines.push_back(QString::fromStdU16String(preview_.LineText(k)));
    }
    return lines;
}

void TAA_Encode::PaintPreview(QPainter& painter)
{
    painter.fillRect(PreviewBox->rect(), kPreviewColour);
    painter.setFont(previewFont_);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(previewFont_);
    const int lineHeight = preview_.LineHeight();
    const QStringList lines = VisibleLines();
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(kTextLeft, i * lineHeight + metrics.ascent(), lines[i]);
    // Painting may have indexed further, which refines the range.
    SyncScrollBar();
}

bool TAA_Encode::PreviewKey(QKeyEvent* event)
{
    const int view = ViewHeight();
    switch (event->key()) {
    case Qt::Key_Up:
        preview_.LineUp(view);
        break;
    case Qt::Key_Down:
        preview_.LineDown(view);
        break;
    case Qt::Key_PageUp:
        preview_.PageUp(view);
        break;
    case Qt::Key_PageDown:
        preview_.PageDown(view);
        break;
    case Qt::Key_Home:
        preview_.Home(view);
        break;
    case Qt::Key_End:
        preview_.End(view);
        break;
    default:
        // Other keys are reported as unhandled and leave the preview and bar as they are.
        return false;
    }
    SyncScrollBar();
    PreviewBox->update();
    return true;
}

void TAA_Encode::PreviewWheel(int notches)
{
    // Each notch moves one line, positive counts down and negative up. For example, -3 makes three
    // LineUp calls.
    for (int i = 0; i < std::abs(notches); ++i) {
        if (notches > 0)
            preview_.LineDown(ViewHeight());
        else
            preview_.LineUp(ViewHeight());
    }
    SyncScrollBar();
    PreviewBox->update();
}

bool TAA_Encode::eventFilter(QObject* watched, QEvent* event)
{
    // toggle() fires toggled, which reaches the preview through the check box's handler; the press
    // itself is consumed.
    if (watched == LabelPreformated && event->type() == QEvent::MouseButtonPress) {
        CheckBoxPreformated->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
