/*
 * Builds a three-tab form for rendering an animation to a PNG sequence, a sprite sheet or an AVI
 * file, and starts the export the user picks. The constructor creates the widgets, then loads them
 * from the canvas's document and the application settings. Slots are connected by object name, so
 * the widget names are part of the wiring. Export checks only the current tab, locks the form,
 * hands the values and the dialog itself to the canvas, and closes the dialog when that call
 * returns. Both the canvas and its document may be null.
 */
#include "export/CAnimationExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "export/CSpriteSheetLayout.h"
#include "export/CSpriteSheetPreviewer.h"
#include "prompt/CPromptService.h"

namespace {

// The text is escaped before it goes between the bold tags, so a translation containing "<" or "&"
// shows as typed instead of being read as markup.
QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(QString("<b>%1</b>").arg(text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression. The name matters beyond lookup: connectSlotsByName matches the on_<name>_<signal>
// slots against it.
template<typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// "Filters:" and its check box on one row across the form: the check box's
// long text does not fit in the field column beside the widest label.
QHBoxLayout* filtersRow(QLabel* label, QCheckBox* box)
{
    // The row has no parent yet; the grid that receives it through addLayout takes ownership.
    // Stretch 1 gives the check box all the width the label leaves.
    auto* row = new QHBoxLayout();
    row->addWidget(label);
    row->addWidget(box, 1);
    return row;
}

// The combo item whose data is `value`; -1 (no current item) when none.
void selectData(QComboBox* box, int value)
{
    // The lookup goes by item data, not by text or position: with the audio rates, 48000 selects
    // index 1, while a rate not in the list, such as 22050, clears the selection.
    box->setCurrentIndex(box->findData(value));
}

} // namespace

// The order matters: fillForm writes into widgets that buildForm creates. The second cancel button
// and the progress bar start hidden, and doExport reveals that button once an export begins.
CAnimationExportDialog::CAnimationExportDialog(CRenderArea* area)
    : QDialog(area)
    , canvas(area)
{
    buildForm();
    ui.cancelButton2->hide();
    ui.progressBar->hide();
    fillForm();
}

// No widget needs deleting by hand: each ends up as a Qt child of the dialog, the tab pages
// through addTab.
CAnimationExportDialog::~CAnimationExportDialog() = default;

// Creates, names and lays out the widgets without reading the document. Values set here are the
// defaults that remain when there is no document to load from.
void CAnimationExportDialog::buildForm()
{
    setObjectName("CAnimationExportDialog");
    setWindowTitle(tr("Animation Render"));
    resize(607, 447);
    setMinimumSize(607, 425);
    // Minimum and maximum share the width 607, so only the height can change, between 425 and 499.
    setMaximumSize(607, 499);

    auto* layout = new QVBoxLayout(this);
    ui.tabWidget = named(new QTabWidget(this), "tabWidget");
    layout->addWidget(ui.tabWidget);

    // PNG sequence.
    ui.pngSequenceTab = named(new QWidget(), "pngSequenceTab");
    auto* frame = named(new QFrame(ui.pngSequenceTab), "frame");
    (new QVBoxLayout(ui.pngSequenceTab))->addWidget(frame);
    auto* png = new QGridLayout(frame);
    png->addWidget(named(boldLabel(tr("Export as PNG sequence"), frame), "label_3"), 0, 0, 1, 3);
    png->addWidget(named(new QLabel(tr("Name(file name without .png extension)"), frame), "label"), 1, 0);
    ui.nameEdit = named(new QLineEdit(frame), "nameEdit");
    png->addWidget(ui.nameEdit, 1, 1, 1, 2);
    png->addWidget(named(new QLabel(tr("Target folder"), frame), "label_2"), 2, 0);
    ui.pathEdit = named(new QLineEdit(frame), "pathEdit");
    png->addWidget(ui.pathEdit, 2, 1);
    ui.findTargetFolderForPng = named(new QPushButton(tr("..."), frame), "findTargetFolderForPng");
    png->addWidget(ui.findTargetFolderForPng, 2, 2);
    ui.SSAACheckBox =
        named(new QCheckBox(tr("Super Sampling Anti-Aliasing (Better quality/Slow Render)"), frame), "SSAACheckBox");
    png->addLayout(filtersRow(named(new QLabel(tr("Filters:"), frame), "label_7"), ui.SSAACheckBox), 3, 0, 1, 3);
    // Row 4 is empty and takes all spare height, which keeps the rows above it together at the
    // top. The other two tabs do the same with their first unused row.
    png->setRowStretch(4, 1);
    ui.tabWidget->addTab(ui.pngSequenceTab, tr("Png Sequence"));

    // Sprite sheet.
    ui.spriteSheetTab = named(new QWidget(), "spriteSheetTab");
    auto* sheet = new QGridLayout(ui.spriteSheetTab);
    sheet->addWidget(named(boldLabel(tr("Export as Sprite Sheet animation image"), ui.spriteSheetTab), "label_6"), 0,
                     0, 1, 3);
    sheet->addWidget(named(new QLabel(tr("Target folder"), ui.spriteSheetTab), "label_4"), 1, 0);
    ui.spriteSheetPath = named(new QLineEdit(ui.spriteSheetTab), "spriteSheetPath");
    sheet->addWidget(ui.spriteSheetPath, 1, 1);
    ui.findTargetPathForSpriteSheetButton =
        named(new QPushButton(tr("..."), ui.spriteSheetTab), "findTargetPathForSpriteSheetButton");
    sheet->addWidget(ui.findTargetPathForSpriteSheetButton, 1, 2);
    auto* columns = named(new QLabel(tr("Column count"), ui.spriteSheetTab), "label_5");
    columns->setTextFormat(Qt::RichText);
    sheet->addWidget(columns, 2, 0);
    ui.spriteSheetColumnCountSpinbox = named(new QSpinBox(ui.spriteSheetTab), "spriteSheetColumnCountSpinbox");
    // The lower bound of 1 means a column count read from this box is never zero.
    ui.spriteSheetColumnCountSpinbox->setRange(1, 16);
    ui.spriteSheetColumnCountSpinbox->setValue(2);
    sheet->addWidget(ui.spriteSheetColumnCountSpinbox, 2, 1);
    ui.spriteSheetPreviewer = named(new CSpriteSheetPreviewer(ui.spriteSheetTab), "spriteSheetPreviewer");
    ui.spriteSheetPreviewer->setFixedSize(511, 90);
    sheet->addWidget(ui.spriteSheetPreviewer, 3, 0, 1, 3);
    sheet->setRowStretch(4, 1);
    ui.tabWidget->addTab(ui.spriteSheetTab, tr("Sprite Sheet"));

    // Video.
    ui.videoTab = named(new QWidget(), "videoTab");
    auto* frame2 = named(new QFrame(ui.videoTab), "frame_2");
    (new QVBoxLayout(ui.videoTab))->addWidget(frame2);
    auto* video = new QGridLayout(frame2);
    video->addWidget(named(boldLabel(tr("Export as Video File(AVI)"), frame2), "label_10"), 0, 0, 1, 3);
    video->addWidget(named(new QLabel(tr("Output Filename:"), frame2), "label_8"), 1, 0);
    ui.videoNameEdit = named(new QLineEdit(frame2), "videoNameEdit");
    video->addWidget(ui.videoNameEdit, 1, 1);
    ui.findTargetFolderForVideo = named(new QPushButton(tr("..."), frame2), "findTargetFolderForVideo");
    video->addWidget(ui.findTargetFolderForVideo, 1, 2);
    ui.videoSSAACheckBox = named(new QCheckBox(tr("Super Sampling Anti-Aliasing (Better quality/Slow Render)"), frame2),
                                 "videoSSAACheckBox");
    video->addLayout(filtersRow(named(new QLabel(tr("Filters:"), frame2), "label_11"), ui.videoSSAACheckBox), 2, 0, 1,
                     3);
    video->addWidget(named(new QLabel(tr("Video Codec:"), frame2), "label_12"), 3, 0);
    ui.videoCodecComboBox = named(new QComboBox(frame2), "videoCodecComboBox");
    video->addWidget(ui.videoCodecComboBox, 3, 1, 1, 2);
    video->addWidget(named(new QLabel(tr("Video Quality:"), frame2), "label_13"), 4, 0);
    ui.videoQualitySpin = named(new QSpinBox(frame2), "videoQualitySpin");
    // The range has to come before the value: a spin box stops at 99 by default, so setting 100
    // first would be cut to 99.
    ui.videoQualitySpin->setRange(1, 100);
    ui.videoQualitySpin->setValue(100);
    video->addWidget(ui.videoQualitySpin, 4, 1, 1, 2);
    video->addWidget(named(new QLabel(tr("Audio Sample Rate:"), frame2), "label_14"), 5, 0);
    ui.audioSampleRateComboBox = named(new QComboBox(frame2), "audioSampleRateComboBox");
    video->addWidget(ui.audioSampleRateComboBox, 5, 1, 1, 2);
    video->addWidget(named(new QLabel(tr("Audio Bit Depth:"), frame2), "label_15"), 6, 0);
    ui.audioBitDepthComboBox = named(new QComboBox(frame2), "audioBitDepthComboBox");
    video->addWidget(ui.audioBitDepthComboBox, 6, 1, 1, 2);
    video->setRowStretch(7, 1);
    ui.tabWidget->addTab(ui.videoTab, tr("Video"));

    ui.progressBar = named(new QProgressBar(this), "progressBar");
    ui.progressBar->setFixedSize(580, 23);
    layout->addWidget(ui.progressBar);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    ui.exportButton = named(new QPushButton(tr("Export"), this), "exportButton");
    ui.cancelButton = named(new QPushButton(tr("Cancel"), this), "cancelButton");
    ui.cancelButton2 = named(new QPushButton(tr("Cancel"), this), "cancelButton2");
    buttons->addWidget(ui.exportButton);
    buttons->addWidget(ui.cancelButton);
    buttons->addWidget(ui.cancelButton2);
    layout->addLayout(buttons);

    // Has to run after the widgets are named and parented, since it searches the dialog's children
    // by object name. Renaming a widget without its slot silently breaks the connection. Values
    // set above this line reach no slot; later changes, including those in fillForm, do.
    QMetaObject::connectSlotsByName(this);
    ui.tabWidget->setCurrentWidget(ui.videoTab);
}

// Fills the lists first, since selectData can only find items already added, and then loads the
// document's stored export choices.
void CAnimationExportDialog::fillForm()
{

    // Icons go by tab position, so these indexes must follow the addTab order in buildForm: PNG,
    // sprite sheet, video.
    ui.tabWidget->setTabIcon(0, QIcon(":images/btnExport.png"));
    ui.tabWidget->setTabIcon(1, QIcon(":images/spriteIco.png"));
    ui.tabWidget->setTabIcon(2, QIcon(":images/videoExportIcon.png"));
    ui.exportButton->setFocus();

    ui.videoCodecComboBox->addItem(tr("RAW (nv12 YUV 4:2:0)"), int(CVeluminaSettings::CodecRawNV12));
    ui.videoCodecComboBox->addItem(tr("RAW (YVYU 4:2:2)"), int(CVeluminaSettings::CodecRawYVYU));
    // This must stay the third item: the quality box is enabled by testing for index 2, here and
    // in the codec slot, not by the codec value.
    ui.videoCodecComboBox->addItem(tr("MJpeg Lossless"), int(CVeluminaSettings::CodecMJpegLossless));
    {
        // The blockers keep these initial values from emitting signals and end with the enclosing
        // braces, so the document's values below do emit them.
        const QSignalBlocker blockCodec(ui.videoCodecComboBox);
        const QSignalBlocker blockQuality(ui.videoQualitySpin);
        const QSignalBlocker blockRate(ui.audioSampleRateComboBox);
        const QSignalBlocker blockBits(ui.audioBitDepthComboBox);
        ui.videoCodecComboBox->setCurrentIndex(0);
        ui.videoQualitySpin->setValue(100);
        ui.audioSampleRateComboBox->addItem(tr("44100 hz"), 44100);
        ui.audioSampleRateComboBox->addItem(tr("48000 hz"), 48000);
        ui.audioBitDepthComboBox->addItem(tr("16 bit"), 16);
        ui.audioBitDepthComboBox->addItem(tr("32 bit"), 32);
    }

    // Without a canvas or document the form keeps its defaults: video tab, first codec, quality
    // 100 and two columns.
    CDrawn* drawn = canvas ? canvas->getDrawn() : nullptr;
    if (!drawn)
        return;
    const CDrawn& d = *drawn;
    ui.nameEdit->setText(d.pngSequenceName);
    ui.pathEdit->setText(d.pngSequenceFolder);
    ui.spriteSheetPath->setText(d.spriteSheetPath);
    ui.spriteSheetColumnCountSpinbox->setValue(d.spriteSheetColumnCount);


    ui.videoNameEdit->setText(d.videoPath);
    selectData(ui.videoCodecComboBox, d.videoCodec);
    selectData(ui.audioSampleRateComboBox, d.videoAudioRate);
    selectData(ui.audioBitDepthComboBox, d.videoAudioBits);
    ui.videoQualitySpin->setValue(d.videoQuality);
    // Set directly because selecting an index that is already current emits no signal, so the
    // codec slot cannot be relied on to run here.
    ui.videoQualitySpin->setEnabled(ui.videoCodecComboBox->currentIndex() == 2);
    ui.videoSSAACheckBox->setChecked(d.isVideoSSAA);

    // The frame range includes both ends, hence the + 1: frames 0 to 11 make 12 cells.
    ui.spriteSheetPreviewer->setDrawingSize(float(d.width), float(d.height), float(d.frameEnd - d.frameStart + 1),
                                            float(d.spriteSheetColumnCount));
    // Reopens the tab of the last kind exported: 1 is the sprite sheet, 0 the PNG sequence, and
    // any other value the video.
    if (d.lastAnimationExportKind == 1)
        ui.tabWidget->setCurrentWidget(ui.spriteSheetTab);
    else if (d.lastAnimationExportKind == 0)
        ui.tabWidget->setCurrentWidget(ui.pngSequenceTab);
    else
        ui.tabWidget->setCurrentWidget(ui.videoTab);

    // The PNG tab's anti-aliasing choice lives in the application settings, unlike the video
    // tab's, which comes from the document. doExport writes it back.
    if (CVeluminaSettings::Instance)
        ui.SSAACheckBox->setChecked(CVeluminaSettings::Instance->getUseSSAAWhenExportingAnimation());
}

// Hides the two buttons as well as disabling them, which leaves room for the export's own cancel
// button. Of the input fields it covers only those of the PNG tab; doExport disables the whole tab
// widget separately.
void CAnimationExportDialog::enableUI(bool on)
{
    for (QPushButton* button : {ui.cancelButton, ui.exportButton}) {
        button->setEnabled(on);
        button->setVisible(on);
    }
    ui.findTargetFolderForPng->setEnabled(on);
    ui.nameEdit->setEnabled(on);
    ui.pathEdit->setEnabled(on);
}

// Returns false in every case, so a failed check can show its message, focus the offending field
// and leave the validation in one return statement.
bool CAnimationExportDialog::refuse(const QString& title, const QString& text, QWidget* field)
{
    CPromptService::instance().showMessage(this, QMessageBox::Critical, title, text);
    field->setFocus();
    return false;
}

// Checks just the visible tab, so blank fields on the others do not matter, and stops at the first
// problem. It can also change the form: a sprite sheet path without an extension gets one.
bool CAnimationExportDialog::validateExportSettings()
{
    QWidget* tab = ui.tabWidget->currentWidget();
    if (tab == ui.pngSequenceTab) {
        const QString name = ui.nameEdit->text().trimmed();
        if (name.isEmpty())
            return refuse(tr("Name it's missing"), tr("A name must providade"), ui.nameEdit);
        // Compared in lower case, so "walk.PNG" is refused as well as "walk.png".
        if (name.toLower().endsWith(".png"))
            return refuse(tr("Name it's wrong"), tr("A name should be just a simple name without .png extension"),
                          ui.nameEdit);
        const QString folder = ui.pathEdit->text().trimmed();
        if (folder.isEmpty())
            return refuse(tr("Path it's missing"), tr("A target path must providade"), ui.pathEdit);
        // False for a missing path and also for one that names a file.
        if (!QFileInfo(folder).isDir())
            return refuse(tr("Path it's wrong"), tr("A target path must exists on disk"), ui.pathEdit);
    } else if (tab == ui.videoTab) {
        if (ui.videoNameEdit->text().trimmed().isEmpty())
            return refuse(tr("Video file name it's missing"), tr("A video file name must providade for output AVI"),
                          ui.videoNameEdit);
    } else if (tab == ui.spriteSheetTab) {
        const QString path = ui.spriteSheetPath->text().trimmed();
        if (path.isEmpty())
            return refuse(tr("Path it's missing"), tr("A target path must providade"), ui.spriteSheetPath);
        // The image itself need not exist yet, only the folder that will hold it: for "out/walk"
        // that is "out".
        if (!QFileInfo(path).absoluteDir().exists())
            return refuse(tr("Path it's wrong"), tr("A target path must exists on disk"), ui.spriteSheetPath);
        // Written back to the field because doExport reads the path from there again: "out/walk"
        // becomes "out/walk.png".
        if (!ui.spriteSheetPath->text().toLower().endsWith(".png"))
            ui.spriteSheetPath->setText(ui.spriteSheetPath->text() + ".png");
        // A sheet too large to make is refused before anything starts: the
        // dialog stays as it is, for another column count or range.
        const CDrawn* drawn = canvas ? canvas->getDrawn() : nullptr;
        // An empty string means no objection. Without a document there is nothing to measure, and
        // the check passes.
        const QString tooLarge =
            drawn ? CSpriteSheetLayout(*drawn, ui.spriteSheetColumnCountSpinbox->value()).refusal(*drawn) : QString();
        if (!tooLarge.isEmpty())
            return refuse(tr("Sprite sheet too large"), tooLarge, ui.spriteSheetColumnCountSpinbox);
    }
    return true;
}

// Runs the whole export from validation to closing. The form is not unlocked afterwards, because
// accept ends the dialog.
void CAnimationExportDialog::doExport()
{
    // Validation comes first, so its messages appear even without a canvas; the canvas test then
    // protects the calls below.
    if (!validateExportSettings() || !canvas)
        return;
    canvas->commitDrawn();
    // While the export runs, its Cancel is the only button.
    ui.tabWidget->setEnabled(false);
    enableUI(false);
    ui.cancelButton2->show();

    // Disabling the tab widget does not change its current page, so this is still the tab that was
    // validated.
    QWidget* tab = ui.tabWidget->currentWidget();
    if (tab == ui.pngSequenceTab)
        canvas->exportAnimationToPgnSequence(ui.nameEdit->text().trimmed(), ui.pathEdit->text().trimmed(), this);
    else if (tab == ui.spriteSheetTab)
        canvas->exportAnimationToSpriteSheet(ui.spriteSheetColumnCountSpinbox->value(), ui.spriteSheetPath->text(),
                                             this);
    else
        canvas->exportAnimationToVideo(ui.videoNameEdit->text(), this);

    // Saved whichever tab was exported, and set before saveToFile so that the file receives the
    // new value.
    if (CVeluminaSettings::Instance) {
        CVeluminaSettings::Instance->setUseSSAAWhenExportingAnimation(ui.SSAACheckBox->isChecked());
        CVeluminaSettings::Instance->saveToFile();
    }
    accept();
}

void CAnimationExportDialog::on_exportButton_clicked()
{
    doExport();
}

void CAnimationExportDialog::on_cancelButton_clicked()
{
    reject();
}

// Only raises a flag and leaves the dialog open; closing remains with doExport, after the export
// call has returned.
void CAnimationExportDialog::on_cancelButton2_clicked()
{
    shouldCancelExporting = true;
}

// Both choosers go through the prompt service, and their callers take an empty result to mean that
// nothing was chosen.
QString CAnimationExportDialog::chooseFolder(const QString& caption, const QString& start)
{
    return CPromptService::instance().askFolder(this, caption, start);
}

QString CAnimationExportDialog::chooseSaveFile(const QString& caption, const QString& start, const QString& filter)
{
    return CPromptService::instance().askSaveFile(this, caption, start, filter);
}

// A cancelled chooser leaves its field as it was.
void CAnimationExportDialog::on_findTargetFolderForPng_clicked()
{
    const QString folder = chooseFolder(tr("Select Output Folder"), ui.pathEdit->text());
    if (!folder.isEmpty())
        ui.pathEdit->setText(folder);
}

void CAnimationExportDialog::on_findTargetPathForSpriteSheetButton_clicked()
{
    QString path = chooseSaveFile(tr("Select Output File Name"), ui.pathEdit->text(), tr("Png Images(*.png)"));
    if (path.isEmpty())
        return;
    // Ignores case, so "walk" becomes "walk.png" while "walk.PNG" stays as it is.
    if (!path.toLower().endsWith(".png"))
        path += ".png";
    ui.spriteSheetPath->setText(path);
}

void CAnimationExportDialog::on_findTargetFolderForVideo_clicked()
{
    QString path = chooseSaveFile(tr("Save Video File"), ui.videoNameEdit->text(), tr("AVI Video Files (*.avi)"));
    if (path.isEmpty())
        return;
    // Same rule as for the sprite sheet: "clip" becomes "clip.avi", and "clip.AVI" is left alone.
    if (!path.toLower().endsWith(".avi"))
        path += ".avi";
    ui.videoNameEdit->setText(path);
}

// Runs for the user's edits and also when fillForm loads a different count, so the preview follows
// the box in both cases.
void CAnimationExportDialog::on_spriteSheetColumnCountSpinbox_valueChanged(int value)
{
    ui.spriteSheetPreviewer->updateColumnCount(float(value));
}

// Quality can be edited only for the third codec in the list. A cleared selection arrives as -1
// and disables the box too.
void CAnimationExportDialog::on_videoCodecComboBox_currentIndexChanged(int index)
{
    ui.videoQualitySpin->setEnabled(index == 2);
}
