/*
 * Lays out a fixed-size modal dialog by hand and turns the user's choice into a width and a
 * height. The table is built first, because the buttons and spin boxes are placed from its
 * geometry, and the presets come last, because they fill both the table and the spin boxes. Ok and
 * a selected tile both call accept, whose signal runs onAccepted; Cancel goes through reject to
 * onRejected. Both handlers store the result before they call close, so the size is settled by the
 * time closeEvent runs.
 */
#include "shell/CNewProjectDialog.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "online/CVersionChecker.h"
#include "shell/CResolutionWidgetItem.h"

namespace {

constexpr int DialogWidth = 750;
constexpr int DialogHeight = 580;

// In the 750 x 580 dialog the table gets 750 - 4 = 746 by 580 - 70 - 30 = 480 pixels: the height
// of three 160 px rows, and a little more than the 720 px of three columns.
constexpr int TableSideMargin = 2;
constexpr int TableTop = 30;
constexpr int TableBottomMargin = 70;
constexpr int ColumnCount = 3;
constexpr int ColumnWidth = 240;
constexpr int RowHeight = 160;

// Below the table: controls start 20 px under its last pixel row, captions
// 24 px, each 100 x 25 (captions and units as wide as their text, at most
// 100, and at least 15 high).
constexpr int ControlGap = 20;
constexpr int CaptionGap = 24;
constexpr int ControlWidth = 100;
constexpr int ControlHeight = 25;
constexpr int LabelHeight = 15;
constexpr int UnitGap = 5;
// Distances from the table's right edge to each button's left edge. With that edge at 747, Ok
// covers 537 to 636 and Cancel 642 to 741, which leaves 5 px between them.
constexpr int OkFromTableRight = 210;
constexpr int CancelFromTableRight = 105;

// The spin boxes clamp to this range, so a preset side below 16 would be shown and returned as 16.
constexpr int MinimumSide = 16;
constexpr int MaximumSide = 160000;

QRect tableRect(const QSize& dialog)
{
    return QRect(TableSideMargin, TableTop, dialog.width() - 2 * TableSideMargin,
                 dialog.height() - TableBottomMargin - TableTop);
}

// As wide as its text (with the program's style sheet), so that a caption
// or unit never lies over the control or caption beside it.
QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y)
{
    QLabel* label = new QLabel(text, parent);
    // The style sheet's font must be applied before sizeHint is asked, or the label would be
    // measured with the wrong font.
    label->ensurePolished();
    label->setGeometry(x, y, qMin(ControlWidth, label->sizeHint().width()), qMax(LabelHeight, label->sizeHint().height()));
    return label;
}

QSpinBox* makeSpinBox(QWidget* parent, int x, int y)
{
    QSpinBox* spinBox = new QSpinBox(parent);
    spinBox->setGeometry(x, y, ControlWidth, ControlHeight);
    // The range must be set before any value: a new QSpinBox stops at 99 and would cut a larger
    // preset down to that.
    spinBox->setRange(MinimumSide, MaximumSide);
    return spinBox;
}

} // namespace

CNewProjectDialog::CNewProjectDialog(QWidget* parent, bool checkVersionOnClose)
    : CBaseWindow(parent), shouldCheckVersionOnClose(checkVersionOnClose)
{
    // Must come before buildTableWidget, which works out the table's place from size().
    setFixedSize(DialogWidth, DialogHeight);
    setWindowTitle(tr("Select a project template"));
    setModal(true);

    buildTableWidget();
    buildButtons();
    buildSpinBoxes();
    buildResolutions();

    connect(this, &QDialog::accepted, this, &CNewProjectDialog::onAccepted);
    connect(this, &QDialog::rejected, this, &CNewProjectDialog::onRejected);
}

QSize CNewProjectDialog::getSize() const
{
    return QSize(selectedWidth, selectedHeight);
}

// False for the -1 x -1 of a cancelled dialog. A size read from the spin boxes passes, as their
// minimum is 16.
bool CNewProjectDialog::isValidSize() const
{
    return selectedWidth > 0 && selectedHeight > 0;
}

// Neither checks the numbers nor calls accept, so the caller has to judge the outcome by
// isValidSize and not by the result of exec.
void CNewProjectDialog::apply(int width, int height)
{
    selectedWidth = width;
    selectedHeight = height;
    close();
}

void CNewProjectDialog::closeEvent(QCloseEvent* event)
{
    // The dialog was accepted or rejected before it closes; QDialog's own
    // close handling would reject it a second time.
    event->accept();
    // Runs on Ok and Cancel alike, since both end in close.
    if (shouldCheckVersionOnClose)
        CVersionChecker::StartForMainWindow();
}

void CNewProjectDialog::buildTableWidget()
{
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName("CNewProjecDialogTable");
    tableWidget->setGeometry(tableRect(size()));
    tableWidget->horizontalHeader()->hide();
    tableWidget->verticalHeader()->hide();
    tableWidget->setShowGrid(false);
    tableWidget->setIconSize(QSize(20, 20));
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells hold tiles, not text: typing must not open an editor over them.
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The handler uses the spin boxes, which do not exist yet. It has no cell to report until
    // buildResolutions adds some, so the spin boxes must be built before that.
    connect(tableWidget, &QTableWidget::currentCellChanged, this, &CNewProjectDialog::onCurrentCellChanged);
}

void CNewProjectDialog::buildButtons()
{
    const QRect table = tableWidget->geometry();
    // QRect::bottom is the last row inside the table, 30 + 480 - 1 = 509, so the buttons start at
    // 529.
    const int y = table.bottom() + ControlGap;

    okButton = new QPushButton(tr("Ok"), this);
    okButton->setGeometry(table.right() - OkFromTableRight, y, ControlWidth, ControlHeight);
    connect(okButton, &QPushButton::clicked, this, &CNewProjectDialog::onOkButtonClick);

    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setGeometry(table.right() - CancelFromTableRight, y, ControlWidth, ControlHeight);
    connect(cancelButton, &QPushButton::clicked, this, &CNewProjectDialog::onCancelButtonClick);
}

void CNewProjectDialog::buildSpinBoxes()
{
    const QRect table = tableWidget->geometry();
    const int controlY = table.bottom() + ControlGap;
    const int captionY = table.bottom() + CaptionGap;

    widthCaption = makeLabel(this, tr("Width:"), 10, captionY);
    widthSpinBox = makeSpinBox(this, 70, controlY);
    // The box covers x = 70 to 169, so the unit starts at 174.
    widthUnit = makeLabel(this, tr("px"), widthSpinBox->geometry().right() + UnitGap, captionY);

    heightCaption = makeLabel(this, tr("Height:"), 220, captionY);
    heightSpinBox = makeSpinBox(this, 290, controlY);
    heightUnit = makeLabel(this, tr("px"), heightSpinBox->geometry().right() + UnitGap, captionY);
}

QVector<CResolution> CNewProjectDialog::fillTableWithResolutions() const
{
    return CResolution::Resolutions;
}

void CNewProjectDialog::buildResolutions()
{
    const QVector<CResolution> resolutions = fillTableWithResolutions();
    // Without presets the table keeps no cells, and Ok then finds no tile and reports -1 x -1.
    if (resolutions.isEmpty()) {
        qWarning("CNewProjectDialog: no page-size presets to offer");
        return;
    }

    // Gives the boxes a preset's size even before a cell becomes current; the casts drop any
    // fraction.
    widthSpinBox->setValue(int(resolutions.first().width));
    heightSpinBox->setValue(int(resolutions.first().height));

    // A last row that is not full still shows its presets.
    const int rowCount = (resolutions.size() + ColumnCount - 1) / ColumnCount;
    // Seven presets give (7 + 2) / 3 = 3 rows, six give 8 / 3 = 2.
    tableWidget->setRowCount(rowCount);
    tableWidget->setColumnCount(ColumnCount);
    for (int row = 0; row < rowCount; ++row)
        tableWidget->setRowHeight(row, RowHeight);
    for (int column = 0; column < ColumnCount; ++column)
        tableWidget->setColumnWidth(column, ColumnWidth);

    for (int k = 0; k < resolutions.size(); ++k) {
        const CResolution& resolution = resolutions.at(k);
        auto* tile = new CResolutionWidgetItem(int(resolution.width), int(resolution.height), resolution.name);
        connect(tile, &CResolutionWidgetItem::onSelected, this, &CNewProjectDialog::onItemSelected);
        // Row by row: preset 4 lands in row 1, column 1. The table takes ownership of the tile,
        // which was created without a parent. Cells after the last preset stay without a widget.
        tableWidget->setCellWidget(k / ColumnCount, k % ColumnCount, tile);
    }
}

void CNewProjectDialog::onItemSelected(int, int)
{
    // The double-click's press already made the tile current.
    accept();
}

void CNewProjectDialog::onOkButtonClick(bool)
{
    accept();
}

void CNewProjectDialog::onCancelButtonClick(bool)
{
    reject();
}

// Reads the size from the spin boxes and not from the tile, because onCurrentCellChanged has
// already copied the tile's size there and the user may have edited it for the first cell.
void CNewProjectDialog::onAccepted()
{
    const int row = tableWidget->currentRow();
    const int column = tableWidget->currentColumn();
    // Null when no cell is current (row and column are then -1) or when the cell lies after the
    // last preset; both count as no choice.
    if (!qobject_cast<CResolutionWidgetItem*>(tableWidget->cellWidget(row, column))) {
        selectedWidth = -1;
        selectedHeight = -1;
        close();
        return;
    }
    // Only the first cell has editable numbers, so only its size is handed to CResolution. Whole
    // numbers up to 160000 convert to float without rounding.
    if (row == 0 && column == 0)
        CResolution::RedefineUserDefinedResolution(QString(""), float(widthSpinBox->value()),
                                                   float(heightSpinBox->value()), 0);
    selectedWidth = widthSpinBox->value();
    selectedHeight = heightSpinBox->value();
    close();
}

void CNewProjectDialog::onRejected()
{
    // Overwrites any earlier choice, so a dialog that is run again and cancelled does not report
    // the old size.
    selectedWidth = -1;
    selectedHeight = -1;
    close();
}

void CNewProjectDialog::onCurrentCellChanged(int currentRow, int currentColumn, int, int)
{
    const bool userDefined = currentRow == 0 && currentColumn == 0;
    widthSpinBox->setEnabled(userDefined);
    heightSpinBox->setEnabled(userDefined);
    // A cell without a tile leaves the previous numbers in the disabled boxes; onAccepted tests
    // for the tile again, so they are not taken as a choice.
    if (auto* tile = qobject_cast<CResolutionWidgetItem*>(tableWidget->cellWidget(currentRow, currentColumn))) {
        widthSpinBox->setValue(tile->getResolutionWidth());
        heightSpinBox->setValue(tile->getResolutionHeight());
    }
}
