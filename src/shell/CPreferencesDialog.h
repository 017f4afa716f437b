#pragma once

#include <QDialog>

class CAudioSettingsPanel;
class CGPUSettingsPanel;
class CGeneralSettingsPanel;
class CTabletPenSettingsPanel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;

namespace Ui {
class CPreferencesDialog;
}

// The preferences window: a column of icons choosing one of the General,
// GPU, Audio and Table/Pen pages. Nothing is applied while it is open; OK
// applies every page (Table/Pen, Audio, General, GPU, in that order),
// Cancel none.
class CPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CPreferencesDialog(QWidget* parent);
    ~CPreferencesDialog() override;

    void createIcons();

    QListWidget* getContentsWidget() const;
    QStackedWidget* getPagesWidget() const;
    CGeneralSettingsPanel* getGeneralPage() const { return generalPage; }
    CGPUSettingsPanel* getGpuPage() const { return gpuPage; }
    CAudioSettingsPanel* getAudioPage() const { return audioPage; }
    CTabletPenSettingsPanel* getTabletPenPage() const { return tabletPenPage; }

public slots:
    void changePage(QListWidgetItem* current, QListWidgetItem* previous);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_CPreferencesDialog_accepted();

private:
    // The page list as high as its pages need, and the dialog at least as
    // high as its layout then needs.
    void fitPages();

    Ui::CPreferencesDialog* ui;
    CGPUSettingsPanel* gpuPage = nullptr;
    CGeneralSettingsPanel* generalPage = nullptr;
    CAudioSettingsPanel* audioPage = nullptr;
    CTabletPenSettingsPanel* tabletPenPage = nullptr;
};
