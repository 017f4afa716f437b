/*
 * Builds a frameless modal dialog at fixed coordinates, keeps its two colour controls in step and
 * checks the file name before handing the work to a canvas. A choice in the colour list is pushed
 * to the swatch; a colour picked on the swatch is looked up in the list or stored there as the
 * Custom item. Export passes the dialog itself along with the name, so the canvas can ask it for
 * the filter and content choices. A left press in the top band starts a window drag, moves follow
 * it and a release ends it.
 */
#include "export/CDrawnExporterDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "canvas/CRenderArea.h"
#include "colour/CColorListEditor.h"
#include "colour/CSimpleColorSelector.h"
#include "prompt/CPromptService.h"
#include "shell/CRenderWindow.h"

namespace {

// Presses in this top band start moving the window.
constexpr int DragBandHeight = 30;
constexpr int TitleStripHeight = 25;

// The canvas that exports for a dialog parented to the main window (or,
// without one, the program's canvas).
CRenderArea* canvasFor(QWidget* parent)
{
    // A window without a canvas falls through to the later choices instead of giving null.
    if (auto* window = qobject_cast<CRenderWindow*>(parent))
        if (window->getRenderArea())
            return window->getRenderArea();
    if (auto* canvas = qobject_cast<CRenderArea*>(parent))
        return canvas;
    return CRenderArea::renderArea;
}

void warn(QWidget* parent, const QString& title, const QString& text)
{
    CPromptService::instance().showMessage(parent, QMessageBox::Warning, title, text);
}

QLabel* label(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* widget = new QLabel(text, parent);
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

CDrawnExporterDialog::CDrawnExporterDialog(QWidget* parent, QString path, QColor colour, bool onlySelection)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
{
    setModal(true);
    setWindowTitle("Render");

    label(this, "Background color", QRect(10, 40, 230, 30));
    colorList = new CColorListEditor(this);
    colorList->setGeometry(100, 70, 260, 30);
    colorList->setColor(colour);
    colorSelector = new CSimpleColorSelector(colour, this);
    colorSelector->setGeometry(colorList->x() + colorList->width() + 1, 70, 130, 30);

    label(this, "Export to", QRect(10, 120, 100, 30));
    pathEdit = new QLineEdit(path, this);
    pathEdit->setGeometry(100, 150, 360, 30);
    browseButton = new QPushButton("...", this);
    // QRect::right() is x + width - 1, so the + 1 puts the button flush against the field, at 100
    // + 360 = 460.
    browseButton->setGeometry(pathEdit->geometry().right() + 1, pathEdit->geometry().top(), 30, 30);

    label(this, tr("Filters:"), QRect(10, 180, 200, 24));
    ssaaCheckBox = new QCheckBox(tr("Super Sampling Anti-Aliasing"), this);
    ssaaCheckBox->setGeometry(80, 210, 300, 24);
    ssaaCheckBox->setChecked(true);
    alphaAACheckBox = new QCheckBox(tr("Improve Alpha Anti-Aliasing"), this);
    alphaAACheckBox->setGeometry(80, 240, 300, 24);
    alphaAACheckBox->setChecked(false);

    label(this, tr("Content:"), QRect(10, 260, 200, 24));
    allRadioButton = new QRadioButton(tr("All"), this);
    allRadioButton->setGeometry(80, 290, 200, 24);
    selectionRadioButton = new QRadioButton(tr("Selection"), this);
    selectionRadioButton->setGeometry(80, 320, 200, 24);
    // Sibling radio buttons exclude each other, so one of the two is on from the start and
    // isExportOnlySelection() needs to test only one of them.
    allRadioButton->setChecked(!onlySelection);
    selectionRadioButton->setChecked(onlySelection);

    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setGeometry(290, 390, 100, 25);
    exportButton = new QPushButton("Export", this);
    exportButton->setGeometry(390, 390, 100, 25);
    exportButton->setFocus();

    statusLabel = label(this, QString(), QRect(10, 395, 300, 20));
    progressBar = new QProgressBar(this);
    progressBar->setGeometry(10, 420, 490, 24);
    progressBar->hide();

    // The signals are connected after the controls have their starting values, so filling them in
    // runs none of these slots.
    connect(colorList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDrawnExporterDialog::onColorComboBoxCurrentIndexChanged);
    connect(colorSelector, &CSimpleColorSelector::onColorChange, this,
            &CDrawnExporterDialog::onSimpleColorSelectorChanged);
    connect(browseButton, &QPushButton::clicked, this, &CDrawnExporterDialog::onBrowseButtonClicked);
    connect(exportButton, &QPushButton::clicked, this, &CDrawnExporterDialog::onExportButtonClicked);
    connect(cancelButton, &QPushButton::clicked, this, &CDrawnExporterDialog::onCancelButtonClicked);
}

bool CDrawnExporterDialog::isExportOnlySelection() const
{
    return selectionRadioButton->isChecked();
}

bool CDrawnExporterDialog::isFilterSSAAOn() const
{
    return ssaaCheckBox->isChecked();
}

bool CDrawnExporterDialog::isFilterAlphaAAOn() const
{
    return alphaAACheckBox->isChecked();
}

// Takes the colour from the item's decoration, not its text, because the text Custom names no
// colour. With no current item (index -1), or a decoration that is not a colour, the selector gets
// an invalid QColor.
void CDrawnExporterDialog::onColorComboBoxCurrentIndexChanged(int index)
{
    const QVariant data = index >= 0 ? colorList->itemData(index, Qt::DecorationRole) : QVariant();
    colorSelector->setColor(data.canConvert<QColor>() ? qvariant_cast<QColor>(data) : QColor());
}

// Prefers an item whose text names the same colour. The comparison includes alpha: with an item
// "red", opaque #ff0000 selects it, while a half-transparent red matches nothing there and becomes
// the Custom item.
void CDrawnExporterDialog::onSimpleColorSelectorChanged(QColor color)
{
    for (int i = 0; i < colorList->count(); ++i) {
        if (QColor(colorList->itemText(i)) == color) {
            colorList->setCurrentIndex(i);
            return;
        }
    }
    const int count = colorList->count();
    if (count == 0)
        return;
    // Custom is added once, at the end, and its decoration is overwritten by later colours, so the
    // list does not grow with each pick. This relies on Custom staying the last item.
    if (colorList->itemText(count - 1) != "Custom")
        colorList->addItem("Custom");
    const int last = colorList->count() - 1;
    colorList->setItemData(last, color, Qt::DecorationRole);
    // The swatch takes the colour back through the index change; a Custom
    // item that was current already needs it pushed.
    if (colorList->currentIndex() == last)
        onColorComboBoxCurrentIndexChanged(last);
    else
        colorList->setCurrentIndex(last);
}

void CDrawnExporterDialog::onResolutionChanged(CResolution)
{
}

void CDrawnExporterDialog::onBrowseButtonClicked()
{
    const QString start = !pathEdit->text().isEmpty()
                              ? pathEdit->text()
                              : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString chosen =
        CPromptService::instance().askSaveFile(this, tr("Export project"), start, tr("Png image file (*.png)"));
    // An empty answer means no file was chosen, and the field keeps its text.
    if (!chosen.isEmpty())
        pathEdit->setText(chosen);
}

void CDrawnExporterDialog::onExportButtonClicked()
{
    QString text = pathEdit->text();
    // The test ignores case: photo becomes photo.png, while photo.PNG stays as typed.
    if (!text.toLower().endsWith(".png"))
        text += ".png";
    const QFileInfo info(text);
    // baseName() ends at the first dot, so an empty field, which has become .png by now, is
    // refused here, and so is .a.png.
    if (info.baseName().trimmed().isEmpty()) {
        warn(this, tr("Export File Name"), tr("Invalid file name"));
        return;
    }
    // A bare file name has the path ".", the current folder, and passes. A missing folder is
    // refused, not created.
    const QString folder = info.path().trimmed();
    if (!folder.isEmpty() && !QDir(folder).exists()) {
        warn(this, tr("Export File Name"), tr("Invalid file path"));
        return;
    }
    if (CRenderArea* canvas = canvasFor(parentWidget()))
        canvas->exportDrawnToFile(text, this);
}

void CDrawnExporterDialog::onCancelButtonClicked()
{
    close();
}

void CDrawnExporterDialog::mousePressEvent(QMouseEvent* event)
{
    // Set anew on each press, so a press below the band or with another button also ends a drag.
    // The band reaches 5 pixels below the painted strip (30 against 25).
    dragging = event->button() == Qt::LeftButton && event->localPos().toPoint().y() <= DragBandHeight;
    // The offset is kept in screen coordinates from the frame's corner, which is what move()
    // places. With the window at (100, 50), a press at (150, 60) gives (50, 10); dragging to (250,
    // 160) then moves the window to (200, 150).
    if (dragging)
        dragOffset = event->globalPos() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void CDrawnExporterDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->globalPos() - dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CDrawnExporterDialog::mouseReleaseEvent(QMouseEvent* event)
{
    dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void CDrawnExporterDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient strip(0, 0, 0, TitleStripHeight);
    strip.setColorAt(0, QColor(1, 1, 1));
    strip.setColorAt(1, QColor(64, 64, 64));
    painter.fillRect(QRect(0, 0, width() - 2, TitleStripHeight), strip);
    QFont font = painter.font();
    font.setWeight(75);
    painter.setFont(font);
    // The title comes from setWindowTitle() in the constructor; 18 is the baseline of the text,
    // not its top.
    painter.drawText(15, 18, windowTitle());
}
