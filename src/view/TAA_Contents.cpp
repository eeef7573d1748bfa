/*
 * Shows a book's table of contents as a modal list and gives back the text offset of the row the
 * user picks. ShowContents hands the rows to Fill, which clears the last result, loads the model
 * and selects the heading at or before the reading position, and then runs the dialog. Only
 * ChooseSelected, reached by a double click or Enter, sets result_, so closing the dialog any
 * other way returns an empty optional. When there are no rows a centred label takes the list's
 * place. The window title, the label and the model's texts come from the interface language and
 * are applied again on a language change.
 */
#include "view/TAA_Contents.h"

#include "settings/LumInterfaceLanguage.h"
#include "view/LumListTextDelegate.h"
#include "view/LumRecordList.h"
#include "view/LumScreenFit.h"
#include "view/TAA_ContentsModel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTreeView>

TAA_Contents::TAA_Contents(LumInterfaceLanguage& language, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint),
      language_(language)
{
    setObjectName(QStringLiteral("AA_Contents"));
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kWidth, kHeight);

    model_ = new TAA_ContentsModel(language_, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setModel(model_);
    SetUpRecordList(*list_);
    list_->header()->setStretchLastSection(true);
    // The position column has a fixed width and the text column stretches to fill the rest.
    list_->setColumnWidth(TAA_ContentsModel::ColumnPosition, kPositionWidth);
    list_->setItemDelegateForColumn(TAA_ContentsModel::ColumnText, new LumListTextDelegate(list_));
    connect(list_, &QTreeView::doubleClicked, this, [this] { ChooseSelected(); });

    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("LabelEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    // Hidden until Fill finds no rows.
    empty_->hide();

    // Enter chooses; the list itself would only move the selection.
    list_->installEventFilter(this);

    ApplyTexts();
    // Both widgets are given the whole client area; Fill shows only one of them.
    LayoutControls();
}

TAA_Contents::~TAA_Contents() = default;

void TAA_Contents::ApplyTexts()
{
    const auto text = [this](const char* key) {
        return QString::fromStdU16String(language_.LookupText("TAA_Contents", key));
    };
    setWindowTitle(text("TextCaption"));
    empty_->setText(text("TextEmpty"));
    model_->ApplyTexts();
}

bool TAA_Contents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAA_Contents::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

// RowAtOrBefore must read rows before they are moved into the model, since the moved-from vector
// is left without its rows.
void TAA_Contents::Fill(std::vector<LumContentsRow> rows, uint32_t textStart, uint32_t textEnd, uint32_t position)
{
    result_.reset();
    const int at = LumContents::RowAtOrBefore(rows, position);
    model_->Fill(std::move(rows), textStart, textEnd);
    const bool none = RowCount() == 0;
    list_->setVisible(!none);
    empty_->setVisible(none);
    if (none)
        return;
    // Before the first heading the first one is the way in.
    const QModelIndex index = model_->index(at < 0 ? 0 : at, 0);
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

std::optional<uint32_t> TAA_Contents::ShowContents(std::vector<LumContentsRow> rows, uint32_t textStart,
    uint32_t textEnd, uint32_t position)
{
    Fill(std::move(rows), textStart, textEnd, position);
    exec();
    return result_;
}

void TAA_Contents::ChooseSelected()
{
    const int row = SelectedRow();
    // With nothing selected the dialog stays open and no result is set.
    if (row < 0)
        return;
    // The selected row indexes the model's rows directly, and its offset becomes the dialog's
    // result.
    result_ = model_->Rows()[size_t(row)].offset;
    accept();
}

int TAA_Contents::RowCount() const
{
    return model_->rowCount();
}

int TAA_Contents::SelectedRow() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void TAA_Contents::showEvent(QShowEvent* event)
{
    // The dialog is placed over the window that owns it, unless it is maximized, so that size is
    // kept.
    if (!isMaximized())
        LumScreenFit::PlaceDialog(*this, LumScreenFit::ShownOwner(*this), size());
    // The focus goes to the list so the arrows and Enter work at once.
    list_->setFocus();
    QDialog::showEvent(event);
}

void TAA_Contents::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void TAA_Contents::LayoutControls()
{
    list_->setGeometry(rect());
    // The empty-list label keeps 8 px from every edge.
    empty_->setGeometry(rect().adjusted(8, 8, -8, -8));
}
