#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QString>

#include "document/CResolution.h"

class CColorListEditor;
class CSimpleColorSelector;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The still-image export dialog: background colour, target PNG file,
// supersampling and alpha filters, and whole frame or selection only. It has
// no system title bar: it paints its own title strip and is moved by
// dragging it. Export hands the file name and the dialog to the canvas,
// which shows its progress here and closes the dialog when the file is
// written.
class CDrawnExporterDialog : public QDialog
{
    Q_OBJECT

public:
    CDrawnExporterDialog(QWidget* parent, QString path, QColor colour, bool onlySelection);

    bool isExportOnlySelection() const;
    bool isFilterSSAAOn() const;
    bool isFilterAlphaAAOn() const;

    CSimpleColorSelector* getColorSelector() const { return colorSelector; }
    CColorListEditor* getColorList() const { return colorList; }
    QLabel* getStatusLabel() const { return statusLabel; }
    QProgressBar* getProgressBar() const { return progressBar; }
    QLineEdit* getPathEdit() const { return pathEdit; }
    QCheckBox* getSSAACheckBox() const { return ssaaCheckBox; }
    QCheckBox* getAlphaAACheckBox() const { return alphaAACheckBox; }
    QRadioButton* getAllRadioButton() const { return allRadioButton; }
    QRadioButton* getSelectionRadioButton() const { return selectionRadioButton; }
    QPushButton* getExportButton() const { return exportButton; }
    QPushButton* getCancelButton() const { return cancelButton; }
    QPushButton* getBrowseButton() const { return browseButton; }

public slots:
    void onBrowseButtonClicked();
    void onExportButtonClicked();
    void onCancelButtonClicked();
    void onColorComboBoxCurrentIndexChanged(int index);
    void onSimpleColorSelectorChanged(QColor color);
    void onResolutionChanged(CResolution resolution);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CSimpleColorSelector* colorSelector = nullptr;
    QLabel* statusLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    bool dragging = false;
    QPoint dragOffset;
    CColorListEditor* colorList = nullptr;
    QLineEdit* pathEdit = nullptr;
    QPushButton* browseButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QRadioButton* allRadioButton = nullptr;
    QRadioButton* selectionRadioButton = nullptr;
    QCheckBox* ssaaCheckBox = nullptr;
    QCheckBox* alphaAACheckBox = nullptr;
};
