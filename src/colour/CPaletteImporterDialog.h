#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QVector>

class CImageProcessorThread;

namespace Ui {
class CPaletteImporterDialog;
}

// Lets the user choose how colours are picked from an image and runs the
// extraction on a worker thread with progress and Cancel.
class CPaletteImporterDialog : public QDialog
{
    Q_OBJECT

public:
    CPaletteImporterDialog(QImage& image, int maximumColors, QWidget* parent = nullptr);
    ~CPaletteImporterDialog() override;

    QVector<QColor> getResult() const { return resultColors; }
    CImageProcessorThread* getWorker() const { return worker; }
    Ui::CPaletteImporterDialog* getForm() const { return ui; }

    void updateRadioChoices();
    void updatePixmap();
    void importPalette();

public slots:
    void on_rawRadio_toggled(bool checked);
    void on_presenceRadio_toggled(bool checked);
    void on_ignoreSimilarColorsCheckbox_toggled(bool checked);
    void on_importButton_clicked();
    void on_cancelButton_clicked();
    void done();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    // Stops deliveries from a running worker, cancels it and lets it delete
    // itself once its run has returned.
    void abandonWorker();

    int maximumColors = 0;
    QVector<QColor> resultColors;
    QImage& image;
    CImageProcessorThread* worker = nullptr;
    Ui::CPaletteImporterDialog* ui = nullptr;
};
