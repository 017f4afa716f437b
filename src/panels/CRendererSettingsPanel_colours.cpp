// The tool panel's colours: the Contour and Fill pickers with their colour
// dialog and dropper buttons, the two copy buttons, and the six dynamics
// toggles (checked means the dynamics are off).
#include "panels/CRendererSettingsPanel.h"

#include <QColorDialog>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "colour/CHSVColorWidget.h"
#include "model/CPen.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"

// The parent owns the button. An empty icon or tool tip is skipped, so a caller can set its own
// icon later, as the dropper buttons do. The buttons take no keyboard focus, and their shared
// object name lets one style rule reach them all.
QPushButton* CRendererSettingsPanel::makeColourButton(QWidget* parent, const QString& icon, const QString& toolTip)
{
    auto* button = new QPushButton(parent);
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName("CRenderingSettingsPanel_QPushButton");
    return button;
}

void CRendererSettingsPanel::createColorsSection()
{
    colorsPanel = createNewToolPanel(295);
    // Both pickers start with the pen's colour, or black when the tool has no pen.
    const QColor penColour = render && render->pen ? render->pen->color : QColor(Qt::black);

    foregroundColorWidget = new CHSVColorWidget(colorsPanel, penColour);
    foregroundColorWidget->setObjectName("Contour");
    addWidget(foregroundColorWidget, tr("Contour"), 140, 140, 0, 0, false, -5);
    // Copied at once, because the addWidget call for the fill picker leaves its own label in
    // lastLabel.
    contourLabel = lastLabel;
    foregroundColorWidget->setMinimumSize(140, 150);
    fillColorWidget = new CHSVColorWidget(colorsPanel, penColour);
    fillColorWidget->setObjectName("Fill");
    addWidget(fillColorWidget, tr("Fill"), 140, 140, 170, -170, false, -5);
    fillLabel = lastLabel;
    fillColorWidget->setMinimumSize(140, 150);

    // The copy buttons fill the gap between the two pickers, so both must be placed first. With
    // the contour picker at 0 and 140 wide and the fill picker at 170, left is 141 and the width
    // is 170 - 2 - 141 = 27.
    const QRect contour = foregroundColorWidget->geometry();
    const int left = contour.left() + contour.width() + 1;
    const int copyWidth = fillColorWidget->geometry().left() - 2 - left;
    btnSendForegroundToFill = makeColourButton(colorsPanel, ":images/setRightIcon.png",
                                               tr("Set contour/foreground color as fill/background color"));
    btnSendForegroundToFill->setGeometry(left, contour.top() + 30, copyWidth, 30);
    btnSendFillToForeground = makeColourButton(colorsPanel, ":images/setLeftIcon.png",
                                               tr("Set fill/background color as contour/foreground color"));
    btnSendFillToForeground->setGeometry(left, contour.top() + 70, copyWidth, 30);

    const QImage dropper(":images/dropperRenderIcon.png");
    // The hot spot lies at the left edge near the bottom: y is 30 for an image 32 pixels high.
    dropperCursor = new QCursor(QPixmap::fromImage(dropper), 0, dropper.height() - 2);
    // Inverting changes only this copy, since QImage detaches on write; the cursor keeps the
    // original pixels and the buttons get the inverted ones.
    QImage inverted = dropper;
    inverted.invertPixels();
    const QIcon dropperIcon(QPixmap::fromImage(inverted));

    btnForegroundDialog = makeColourButton(colorsPanel, ":images/colorWheels.png", QString());
    addWidget(btnForegroundDialog, QString(), 25, 22, 90, -173, false, 0);
    btnForegroundDropper = makeColourButton(colorsPanel, QString(), QString());
    btnForegroundDropper->setIcon(dropperIcon);
    addWidget(btnForegroundDropper, QString(), 25, 22, 115, -32, false, 0);
    btnFillDialog = makeColourButton(colorsPanel, ":images/colorWheels.png", QString());
    addWidget(btnFillDialog, QString(), 25, 22, 260, -32, false, 0);
    btnFillDropper = makeColourButton(colorsPanel, QString(), QString());
    btnFillDropper->setIcon(dropperIcon);
    addWidget(btnFillDropper, QString(), 25, 22, 285, -32, false, 0);

    createColorPalette();

    // The colour slots are virtual, so a derived panel that overrides them receives these signals
    // without connecting again.
    connect(foregroundColorWidget, &CHSVColorWidget::onColorChange, this,
            &CRendererSettingsPanel::onHsvForegroundColorChange);
    connect(fillColorWidget, &CHSVColorWidget::onColorChange, this, &CRendererSettingsPanel::onHsvColorChange);
    connectWheelDrags(foregroundColorWidget);
    connectWheelDrags(fillColorWidget);
    connect(btnForegroundDialog, &QPushButton::clicked, this, &CRendererSettingsPanel::onForegregoundDialogButtonClick);
    connect(btnFillDialog, &QPushButton::clicked, this, &CRendererSettingsPanel::onFillDialogButtonClick);
    connect(btnForegroundDropper, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onForegregoundDropperButtonClick);
    connect(btnFillDropper, &QPushButton::clicked, this, &CRendererSettingsPanel::onFillDropperButtonClick);
    connect(btnSendForegroundToFill, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onSendForegroundToFillButtonClick);
    connect(btnSendFillToForeground, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onSendFillToForegroundButtonClick);
}

// ---------------------------------------------------------------------------
// Colour slots

void CRendererSettingsPanel::onHsvForegroundColorChange(QColor colour)
{
    if (!render)
        return;
    // The contour colour is kept on the tool even when it has no pen to recolour.
    render->foregroundColor = colour;
    if (render->pen)
        render->pen->color = colour;
}

void CRendererSettingsPanel::onHsvColorChange(QColor colour)
{
    if (!render)
        return;
    // When the tool's pen draws in the contour colour, a new fill colour must leave the pen alone;
    // it is still stored as the tool's fill colour below.
    if (!render->useForegroundColor() && render->pen) {
        render->pen->color = colour;
        render->pen->applyColorToTexture(colour);
    }
    // A fill colour chosen switches filling on for the shapes drawn next.
    if (render->isAutoOpaque())
        render->fillNewObjects(true);
    render->fillColor = colour;
}

namespace {

// The toolkit's own colour dialog with the alpha channel; an invalid colour
// when it was cancelled.
QColor askColour(const QColor& start, QWidget* parent, const QString& title)
{
    return CPromptService::instance().askColour(parent, start, title,
                                                QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
}

} // namespace

void CRendererSettingsPanel::onForegregoundDialogButtonClick(bool)
{
    const QColor current = foregroundColorWidget->getColor();
    const QColor chosen = askColour(current, parentWidget(), tr("Select foreground color"));
    // Cancelling gives an invalid colour. Leaving here, or when the colour is unchanged, avoids an
    // undo step that would hold no change.
    if (!chosen.isValid() || chosen == current)
        return;
    // Committed before the colour changes, so that the undo step holds the old state.
    commitCanvas();
    // The picker is set with false and the slot is called by hand. The copy buttons pass true
    // instead and make no such call.
    foregroundColorWidget->setColor(chosen, false);
    onHsvForegroundColorChange(chosen);
}

void CRendererSettingsPanel::onFillDialogButtonClick(bool)
{
    const QColor current = fillColorWidget->getColor();
    const QColor chosen = askColour(current, parentWidget(), tr("Select background color"));
    if (!chosen.isValid() || chosen == current)
        return;
    // Same order as for the contour colour: commit, then picker, then slot.
    commitCanvas();
    fillColorWidget->setColor(chosen, false);
    onHsvColorChange(chosen);
}

void CRendererSettingsPanel::onForegregoundDropperButtonClick(bool)
{
    // Picks no colour yet, only records which one the dropper is for. At most one of the two flags
    // is set, so pressing the other dropper button switches the target. The cursor is updated last
    // because the flags must already be in place.
    isSelectingForegroundColor = true;
    isSelectingFillColor = false;
    if (render)
        render->updateCursor();
}

void CRendererSettingsPanel::onFillDropperButtonClick(bool)
{
    isSelectingForegroundColor = false;
    isSelectingFillColor = true;
    if (render)
        render->updateCursor();
}

void CRendererSettingsPanel::onSendForegroundToFillButtonClick(bool)
{
    // One undo step for the copy, taken before the fill picker receives the contour colour.
    commitCanvas();
    fillColorWidget->setColor(foregroundColorWidget->getColor(), true);
    repaintCanvas();
}

void CRendererSettingsPanel::onSendFillToForegroundButtonClick(bool)
{
    commitCanvas();
    foregroundColorWidget->setColor(fillColorWidget->getColor(), true);
    repaintCanvas();
}

// ---------------------------------------------------------------------------
// Dynamics toggles: each stores the negation of its checked state.

void CRendererSettingsPanel::onSizeDynamicsButtonClick(bool)
{
    // Reads the button rather than the slot's argument: a checked button stores false. The
    // previews are refreshed even when there is no pen.
    if (render && render->pen)
        render->pen->isSizeDynamicsEnabled = !btnSizeDynamics->isChecked();
    updateExplainWidgets();
}

void CRendererSettingsPanel::onLoopingSizeDynamicsButtonClick(bool)
{
    if (render && render->pen)
        render->pen->isLoopingDynamicsEnabled = !btnLoopingSizeDynamics->isChecked();
    updateExplainWidgets();
}

void CRendererSettingsPanel::onBtnEnableRotationDynamicsClick(bool)
{
    // Unlike the size and alpha toggles, the two rotation toggles do not refresh the previews.
    if (render && render->pen)
        render->pen->isRotationDynamicsEnabled = !btnEnableRotationDynamics->isChecked();
}

void CRendererSettingsPanel::onBtnEnableRotationAutomaticDynamicsClick(bool)
{
    // Returns early instead of wrapping the assignment, because the log line below already reads
    // render->kind.
    if (!render || !render->pen)
        return;
    qDebug("Alterando auto rotadion de %d  => %p", render->kind, static_cast<void*>(render));
    render->pen->isAutomaticRotationDynamicsEnabled = !btnEnableRotationAutomaticDynamics->isChecked();
}

void CRendererSettingsPanel::onAlphaDynamicsButtonClick(bool)
{
    if (render && render->pen)
        render->pen->isAlphaDynamicsEnabled = !btnAlphaDynamics->isChecked();
    updateExplainWidgets();
}

void CRendererSettingsPanel::onLoopingAlphaDynamicsButtonClick(bool)
{
    // The alpha counterpart of the looping size toggle, with its own flag on the pen, so size and
    // alpha can loop independently.
    if (render && render->pen)
        render->pen->isAlphaLoopingDynamicsEnabled = !btnLoopingAlphaDynamics->isChecked();
    updateExplainWidgets();
}
