/*
 * Builds the main tool bar as one fixed row of buttons, a page-size box and a colour swatch, and
 * passes user actions on to the window's canvas. The constructor connects only the page-size box
 * and the swatch to handlers. Each handler fetches the canvas anew and does nothing if there is
 * none. The page handlers commit the current drawing state, change the document's fields and then
 * have the canvas redrawn.
 */
#include "shell/CMainToolBar.h"

#include <QImage>
#include <QPushButton>

#include "canvas/CRenderArea.h"
#include "colour/CSimpleColorSelector.h"
#include "shell/CRenderWindow.h"
#include "shell/CResolutionsComboBox.h"

#include "document/CDrawn.h"

namespace {

// Lays the widgets out left to right, all 30 pixels high at y 5: a button
// is followed by a gap of 9 pixels.
class RowPlacer
{
public:
    // Advances x by width plus gap: the first button sits at 5 and, being 30 wide, puts the next
    // at 44. Widgets must therefore be placed in their visible order.
    void place(QWidget* widget, int width, int gap = 9)
    {
        widget->setGeometry(x, 5, width, 30);
        widget->setFocusPolicy(Qt::NoFocus);
        x += width + gap;
    }

private:
    int x = 5;
};

// Creating a button also places it, so the order of the calls is the order on screen.
QPushButton* makeButton(QWidget* parent, RowPlacer& row, const QIcon& icon, int iconSize, bool checkable)
{
    QPushButton* button = new QPushButton(parent);
    button->setObjectName(checkable ? "CMainToolBar_Checkable_QPushButton" : "CMainToolBar_QPushButton");
    button->setCheckable(checkable);
    button->setIcon(icon);
    button->setIconSize(QSize(iconSize, iconSize));
    row.place(button, 30);
    return button;
}

// Accepts a null window, so callers have a single null check to make.
CRenderArea* canvasOf(CRenderWindow* window)
{
    return window ? window->getRenderArea() : nullptr;
}

} // namespace

CMainToolBar::CMainToolBar(CRenderWindow* window)
    : QFrame(window), window(window)
{
    setObjectName("CMainToolBar");
    // Positions are absolute, so inserting a widget shifts all that follow. Five buttons take x
    // from 5 to 200, where the page-size box starts; the swatch follows at 410 and the divide
    // button at 480.
    RowPlacer row;

    newButton = makeButton(this, row, QIcon(":images/btnNew.png"), 22, false);
    openButton = makeButton(this, row, QIcon(":images/btnOpen.png"), 22, false);
    saveButton = makeButton(this, row, QIcon(":images/btnSave.png"), 22, false);
    saveAsButton = makeButton(this, row, QIcon(":images/btnSaveAs.png"), 22, false);
    exportButton = makeButton(this, row, QIcon(":images/btnExport.png"), 22, false);

    resolutionsComboBox = new CResolutionsComboBox(this);
    // The page-size box and the swatch keep one more pixel after them.
    row.place(resolutionsComboBox, 200, 10);

    colorSelector = new CSimpleColorSelector(this);
    colorSelector->setObjectName("CMainToolBar_QPushButton");
    {
        // Setting the starting white is not a user's choice, so its change signal is held back.
        const QSignalBlocker blocker(colorSelector);
        colorSelector->setColor(Qt::white);
    }
    row.place(colorSelector, 60, 10);

    divideButton = makeButton(this, row, invertColorIcon(":images/btnDivideSeg.png"), 22, false);
    simplifyButton = makeButton(this, row, invertColorIcon(":images/btnSimplifly.png"), 22, false);
    smoothButton = makeButton(this, row, invertColorIcon(":images/btnSmoothMesh.png"), 27, false);
    openCloseButton = makeButton(this, row, invertColorIcon(":images/btnCloseOpenMesh.png"), 27, false);
    horizontalFlipButton = makeButton(this, row, invertColorIcon(":images/btnHorzInvert.png"), 24, false);
    verticalFlipButton = makeButton(this, row, invertColorIcon(":images/btnVertInvert.png"), 24, false);
    fillButton = makeButton(this, row, invertColorIcon(":images/fillOrUnfillIcon.png"), 24, false);
    spotlightButton = makeButton(this, row, invertColorIcon(":images/spotlightIcon.png"), 24, false);
    freezeButton = makeButton(this, row, invertColorIcon(":images/freezeTextures.png"), 24, false);
    gridButton = makeButton(this, row, QIcon(":images/gridIcon.png"), 24, true);
    gridButton->setToolTip(tr("Enables/disables grid"));
    snapButton = makeButton(this, row, QIcon(":images/snapIcon.png"), 24, true);
    snapButton->setToolTip(tr("Enables/disables snap to grid for edition"));

    // Selected before the connection is made, so the starting size does not reach
    // onResolutionChanged and alter a document.
    resolutionsComboBox->selectResolutionBySize(1920, 1080);
    connect(resolutionsComboBox, &CResolutionsComboBox::onResolutionChanged, this,
            &CMainToolBar::onResolutionChanged);
    connect(colorSelector, &CSimpleColorSelector::onColorChange, this, &CMainToolBar::onColorChange);
}

CMainToolBar::~CMainToolBar() = default;

// Inverts red, green and blue but not alpha, so a black drawing on a transparent ground turns
// white and the ground stays transparent. An image that cannot be loaded gives an empty icon.
QIcon CMainToolBar::invertColorIcon(QString path)
{
    QImage image(path);
    if (image.isNull())
        return QIcon();
    image.invertPixels(QImage::InvertRgb);
    return QIcon(QPixmap::fromImage(image));
}

void CMainToolBar::onResolutionChanged(CResolution resolution)
{
    CRenderArea* canvas = canvasOf(window);
    if (!canvas)
        return;
    // Comes before the new size is written, so the commit still sees the old width and height.
    canvas->commitDrawn();
    if (CDrawn* drawn = canvas->getDrawn()) {
        // The conversion to int drops any fraction of the chosen size.
        drawn->width = int(resolution.width);
        drawn->height = int(resolution.height);
    }
    canvas->centerDrawn();
    canvas->draw();
}

void CMainToolBar::onColorChange(QColor color)
{
    CRenderArea* canvas = canvasOf(window);
    if (!canvas)
        return;
    canvas->commitDrawn();
    // The background is either opaque or fully transparent: a colour at half opacity, or even at
    // alpha 254, is stored with alpha 0.
    if (color.alphaF() < 1.0)
        color.setAlpha(0);
    if (CDrawn* drawn = canvas->getDrawn())
        drawn->backgroundColor = color;
    canvas->refresh(true);
}

// The unused parameter matches the checked state sent by QPushButton's clicked signal. The canvas
// works on its own selection, so nothing is passed to it.
void CMainToolBar::onDivideSegmentButtonClick(bool)
{
    if (CRenderArea* canvas = canvasOf(window))
        canvas->divideSelectedPoints();
}

void CMainToolBar::onSmoothMeshButtonClick(bool)
{
    if (CRenderArea* canvas = canvasOf(window))
        canvas->smoothSelectedObjects(CRenderArea::SmoothFactorEdit);
}
