#pragma once

#include <QSize>
#include <QVector>

#include "document/CResolution.h"
#include "shell/CBaseWindow.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// Asks for the page size of a new document: the page-size presets as a
// table of page tiles, a width and a height for the first ("User defined")
// tile, Ok and Cancel. The caller runs it with exec and then reads
// isValidSize() and getSize(); the dialog creates no document itself.
class CNewProjectDialog : public CBaseWindow
{
    Q_OBJECT

public:
    // checkVersionOnClose: the start screen's dialog checks for a newer
    // version of the program when it closes; the window's New does not.
    CNewProjectDialog(QWidget* parent, bool checkVersionOnClose);

    // The chosen size; -1 x -1 until the dialog was accepted with a tile.
    QSize getSize() const;
    bool isValidSize() const;
    // Takes the size as chosen and closes the dialog.
    void apply(int width, int height);

    bool getShouldCheckVersionOnClose() const { return shouldCheckVersionOnClose; }
    QTableWidget* getTableWidget() const { return tableWidget; }
    QSpinBox* getWidthSpinBox() const { return widthSpinBox; }
    QSpinBox* getHeightSpinBox() const { return heightSpinBox; }
    QPushButton* getOkButton() const { return okButton; }
    QPushButton* getCancelButton() const { return cancelButton; }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onItemSelected(int resolutionWidth, int resolutionHeight);
    void onOkButtonClick(bool b);
    void onCancelButtonClick(bool b);
    void onAccepted();
    void onRejected();
    void onCurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);

private:
    void buildTableWidget();
    void buildButtons();
    void buildSpinBoxes();
    void buildResolutions();
    QVector<CResolution> fillTableWithResolutions() const;

    bool shouldCheckVersionOnClose = false;
    int selectedWidth = -1;
    int selectedHeight = -1;

    QTableWidget* tableWidget = nullptr;
    QLabel* widthCaption = nullptr;
    QSpinBox* widthSpinBox = nullptr;
    QLabel* widthUnit = nullptr;
    QLabel* heightCaption = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QLabel* heightUnit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
