/*
 * Declares a frame that keeps one pointer for each of its controls and hands it out through a
 * plain getter, so that other code can connect to a control or change its state. The getters
 * change nothing. The slots let a new page size, a new colour and two kinds of button click reach
 * the bar as signals.
 */
#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>

#include "document/CResolution.h"

// Pointers need no more than these forward declarations, but code that calls a method on a control
// it got here must include that control's own header. CResolution is passed by value, so its full
// definition is included above.
class CRenderWindow;
class CResolutionsComboBox;
class CSimpleColorSelector;
class QPushButton;

// The row of buttons across the top of the main window: file commands, the
// page-size box, the page background swatch, object commands and the grid
// switches. The menu builder connects the buttons to the window's commands.
class CMainToolBar : public QFrame
{
    Q_OBJECT

public:
    explicit CMainToolBar(CRenderWindow* window);
    ~CMainToolBar() override;

    // The image with its colour channels inverted, alpha kept.
    static QIcon invertColorIcon(QString path);

    // The getters hand out the stored pointer itself, so a change made through it shows in the bar
    // at once.
    QPushButton* getNewButton() const { return newButton; }
    QPushButton* getOpenButton() const { return openButton; }
    QPushButton* getSaveButton() const { return saveButton; }
    QPushButton* getSaveAsButton() const { return saveAsButton; }
    QPushButton* getExportButton() const { return exportButton; }
    QPushButton* getDivideButton() const { return divideButton; }
    QPushButton* getSimplifyButton() const { return simplifyButton; }
    QPushButton* getSmoothButton() const { return smoothButton; }
    QPushButton* getOpenCloseButton() const { return openCloseButton; }
    QPushButton* getHorizontalFlipButton() const { return horizontalFlipButton; }
    QPushButton* getVerticalFlipButton() const { return verticalFlipButton; }
    QPushButton* getFillButton() const { return fillButton; }
    QPushButton* getSpotlightButton() const { return spotlightButton; }
    QPushButton* getFreezeButton() const { return freezeButton; }
    QPushButton* getGridButton() const { return gridButton; }
    QPushButton* getSnapButton() const { return snapButton; }
    CResolutionsComboBox* getResolutionsComboBox() const { return resolutionsComboBox; }
    CSimpleColorSelector* getColorSelector() const { return colorSelector; }

public slots:
    void onResolutionChanged(CResolution resolution);
    void onColorChange(QColor color);
    // The unnamed bool matches the checked state that QPushButton::clicked sends.
    void onDivideSegmentButtonClick(bool);
    void onSmoothMeshButtonClick(bool);

private:
    // Null until assigned, and the getter then returns null as well.
    QPushButton* newButton = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* saveAsButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* divideButton = nullptr;
    QPushButton* simplifyButton = nullptr;
    QPushButton* smoothButton = nullptr;
    QPushButton* openCloseButton = nullptr;
    QPushButton* horizontalFlipButton = nullptr;
    QPushButton* verticalFlipButton = nullptr;
    QPushButton* fillButton = nullptr;
    QPushButton* spotlightButton = nullptr;
    QPushButton* freezeButton = nullptr;
    QPushButton* gridButton = nullptr;
    QPushButton* snapButton = nullptr;
    CResolutionsComboBox* resolutionsComboBox = nullptr;
    CSimpleColorSelector* colorSelector = nullptr;
    CRenderWindow* window = nullptr;
};
