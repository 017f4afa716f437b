#pragma once

#include <QDialog>

class CRenderArea;
class CSpriteSheetPreviewer;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// "Animation Render": the animation export dialog. Three tabs (PNG
// sequence, sprite sheet, AVI video) filled from the export settings kept in
// the document; Export checks the current tab, takes an undo snapshot and
// runs the canvas's export for it, which drives the progress bar and reads
// the cancel flag between frames. The dialog closes when the export has
// returned.
class CAnimationExportDialog : public QDialog
{
    Q_OBJECT

public:
    // The dialog's controls, named as the exports read them.
    struct Form
    {
        QTabWidget* tabWidget = nullptr;
        QWidget* pngSequenceTab = nullptr;
        QWidget* spriteSheetTab = nullptr;
        QWidget* videoTab = nullptr;
        QLineEdit* nameEdit = nullptr;
        QLineEdit* pathEdit = nullptr;
        QPushButton* findTargetFolderForPng = nullptr;
        QCheckBox* SSAACheckBox = nullptr;
        QLineEdit* spriteSheetPath = nullptr;
        QPushButton* findTargetPathForSpriteSheetButton = nullptr;
        QSpinBox* spriteSheetColumnCountSpinbox = nullptr;
        CSpriteSheetPreviewer* spriteSheetPreviewer = nullptr;
        QLineEdit* videoNameEdit = nullptr;
        QPushButton* findTargetFolderForVideo = nullptr;
        QCheckBox* videoSSAACheckBox = nullptr;
        QComboBox* videoCodecComboBox = nullptr;
        QSpinBox* videoQualitySpin = nullptr;
        QComboBox* audioSampleRateComboBox = nullptr;
        QComboBox* audioBitDepthComboBox = nullptr;
        QProgressBar* progressBar = nullptr;
        QPushButton* exportButton = nullptr;
        QPushButton* cancelButton = nullptr;
        QPushButton* cancelButton2 = nullptr;
    };

    explicit CAnimationExportDialog(CRenderArea* canvas);
    ~CAnimationExportDialog() override;

    Form ui;

    void enableUI(bool on);
    bool getShouldCancelExporting() const { return shouldCancelExporting; }
    void setShouldCancelExporting(bool on) { shouldCancelExporting = on; }
    // Checks the current tab; a failure is shown and focuses its field.
    bool validateExportSettings();
    // Validates, exports the current tab and closes the dialog.
    void doExport();

private slots:
    void on_exportButton_clicked();
    void on_cancelButton_clicked();
    void on_cancelButton2_clicked();
    void on_findTargetFolderForPng_clicked();
    void on_findTargetPathForSpriteSheetButton_clicked();
    void on_findTargetFolderForVideo_clicked();
    void on_spriteSheetColumnCountSpinbox_valueChanged(int value);
    void on_videoCodecComboBox_currentIndexChanged(int index);

private:
    void buildForm();
    void fillForm();
    bool refuse(const QString& title, const QString& text, QWidget* field);
    QString chooseFolder(const QString& caption, const QString& start);
    QString chooseSaveFile(const QString& caption, const QString& start, const QString& filter);

    CRenderArea* canvas = nullptr;
    bool shouldCancelExporting = false;
};
