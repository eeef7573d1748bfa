/*
 * Shows an archive's members for the import run. A TAA_FilesModel renders rows from a
 * LumMemberDialogState that Choose creates for each archive, and this window forwards clicks to
 * that state. The state reports back through two observers, a changed row to the model and a new
 * Select All state to the box, so the check logic stays in one place. Choose runs exec(). done
 * detaches the model and closes and drops the state before the window closes, so the model never
 * reads a state that is gone.
 */
#include "view/TAA_Files.h"

#include "formats/LumArchive.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumScreenFit.h"
#include "view/TAA_FilesModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;

QString Text(const LumInterfaceLanguage& language, const char* key)
{
    return QString::fromStdU16String(language.LookupText("TAA_Files", key));
}

Qt::CheckState ToQt(LumCheckState state)
{
    switch (state) {
    case LumCheckState::Checked:
        return Qt::Checked;
    case LumCheckState::Grayed:
        return Qt::PartiallyChecked;
    case LumCheckState::Unchecked:
        break;
    }
    return Qt::Unchecked;
}

}  // namespace

TAA_Files::TAA_Files(LumInterfaceLanguage& language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("AA_Files"));
    setModal(true);
    resize(kClientWidth, kClientHeight);
    BuildList();
    BuildButtons();
    ApplyTexts();
    // The list takes whatever room the user gives the window; the row of
    // buttons keeps its height.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(selectAll_);
    bottom->addWidget(selectAllLabel_);
    bottom->addStretch(1);
    for (QPushButton* button : {ok_, doNotImport_, importAll_, abort_})
        bottom->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);
}

TAA_Files::~TAA_Files()
{
    // The model must not be left pointing at a state that is gone.
    model_->Attach(nullptr, nullptr);
}

void TAA_Files::BuildList()
{
    model_ = new TAA_FilesModel(language_, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    // Uniform rows let the view lay out ten thousand members without
    // measuring each of them.
    list_->setUniformRowHeights(true);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setModel(model_);
    QHeaderView* header = list_->header();
    // Stretching is off so the fixed widths of 80, 100 and 430 (610 in all) hold inside the
    // 650-wide window less its 8-pixel margins.
    header->setStretchLastSection(false);
    header->resizeSection(TAA_FilesModel::ColumnExtract, kExtractWidth);
    header->resizeSection(TAA_FilesModel::ColumnSize, kSizeWidth);
    header->resizeSection(TAA_FilesModel::ColumnFilename, kFilenameWidth);
}

void TAA_Files::BuildButtons()
{
    selectAll_ = new QCheckBox(this);
    selectAll_->setObjectName(QStringLiteral("CheckBox1"));
    // Tristate so the box can show Grayed as PartiallyChecked when only some rows are ticked.
    selectAll_->setTristate(true);
    selectAllLabel_ = new QLabel(this);
    selectAllLabel_->setObjectName(QStringLiteral("LabelSelectAll"));
    // The label passes a left click on to the box through eventFilter.
    selectAllLabel_->installEventFilter(this);
    connect(selectAll_, &QCheckBox::clicked, this, [this] { SelectAllClick(); });

    const auto add = [this](const char* name, LumMemberAnswer answer) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumSize(kButtonWidth, kButtonHeight);
        // Each button captures its answer, and all four end the dialog through Answer.
        connect(button, &QPushButton::clicked, this, [this, answer] { Answer(answer); });
        return button;
    };
    ok_ = add("ButtonOK", LumMemberAnswer::Extract);
    doNotImport_ = add("ButtonDoNotImport", LumMemberAnswer::DoNotImport);
    importAll_ = add("ButtonImportAll", LumMemberAnswer::ImportAll);
    abort_ = add("ButtonAbort", LumMemberAnswer::Abort);
    ok_->setDefault(true);
}

void TAA_Files::ApplyTexts()
{
    model_->ApplyTexts();
    selectAllLabel_->setText(Text(language_, "LabelSelectAll"));
    ok_->setText(Text(language_, "ButtonOK"));
    doNotImport_->setText(Text(language_, "ButtonDoNotImport"));
    importAll_->setText(Text(language_, "ButtonImportAll"));
    abort_->setText(Text(language_, "ButtonAbort"));
}

void TAA_Files::SetCaptionText(const QString& text)
{
    setWindowTitle(text);
}

LumMemberAnswer TAA_Files::Choose(LumArchive& members)
{
    // DoNotImport is preset, so closing by Esc or the close button, which bypass Answer, returns
    // it.
    answer_ = LumMemberAnswer::DoNotImport;
    state_ = std::make_unique<LumMemberDialogState>(members);
    // The observer ignores the bool and only tells the model which row to refresh.
    state_->SetRowObserver([this](size_t row, bool) { model_->RowChanged(row); });
    state_->SetSelectAllObserver([this](LumCheckState state) {
        model_->Flush();
        ShowSelectAll(state);
    });
    state_->Show();
    model_->Attach(&members, state_.get());
    LumScreenFit::PlaceDialog(*this, parentWidget(), size());
    // exec() returns only after done, and by then answer_ holds the clicked button's answer.
    exec();
    return answer_;
}

void TAA_Files::done(int result)
{
    // Closing the form empties the list; the members keep their flags.
    model_->Attach(nullptr, nullptr);
    // state_ is null when done runs outside Choose or a second time, so it is checked before
    // Close.
    if (state_)
        state_->Close();
    state_.reset();
    QDialog::done(result);
}

void TAA_Files::Answer(LumMemberAnswer answer)
{
    answer_ = answer;
    // Only DoNotImport rejects; Extract, ImportAll and Abort all accept, and Choose returns
    // answer_ rather than the result code.
    done(answer == LumMemberAnswer::DoNotImport ? QDialog::Rejected : QDialog::Accepted);
}

LumCheckState TAA_Files::SelectAllState() const
{
    // Outside Choose there is no state, and the box reads as Unchecked.
    return state_ ? state_->SelectAll() : LumCheckState::Unchecked;
}

int TAA_Files::RowCount() const
{
    return model_->rowCount();
}

bool TAA_Files::RowChecked(int row) const
{
    // A row out of range, or any row while no state exists, reads as unticked.
    return state_ && row >= 0 && size_t(row) < state_->RowCount() && state_->RowChecked(size_t(row));
}

void TAA_Files::ShowSelectAll(LumCheckState state)
{
    selectAll_->setCheckState(ToQt(state));
}

void TAA_Files::SelectAllClick()
{
    // The box has already moved to its own next state; the dialog state
    // decides what the click means and the box is set to match it.
    if (state_)
        state_->SelectAllClicked();
    else
        ShowSelectAll(LumCheckState::Unchecked);
}

void TAA_Files::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set after the base show so it lands on OK and Enter or Space acts on it.
    ok_->setFocus();
}

void TAA_Files::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

bool TAA_Files::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release, as with a normal click; click() emits clicked, which runs
    // SelectAllClick.
    if (watched == selectAllLabel_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        selectAll_->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
