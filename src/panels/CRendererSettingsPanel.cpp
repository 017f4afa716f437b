/*
 * Builds a drawing tool's settings panel and copies the tool's pen into its controls. The
 * constructor lays out each section with a downward-moving cursor shared by the layout helpers, so
 * one section must be complete before the next is started. Signals are connected after the sliders
 * have their ranges and starting values, and later refreshes block signals, so loading a pen does
 * not write back to it. Controls hold whole steps while the pen holds floats, and the tool's
 * correction scale turns pen widths into displayed pixels. Toggles are inverted: a checked button
 * means the dynamic is off.
 */
#include "panels/CRendererSettingsPanel.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>

#include <cmath>

#include "canvas/CRenderArea.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/CMathFunctions.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CBrushTextureSelector.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CRenderWindow.h"
#include "shell/CSlider.h"
#include "shell/CSliderLineEdit.h"
#include "shell/CToolBox.h"
#include "shell/CWidgetUtils.h"
#include "shell/ToolItem.h"

// Stays null until the first panel is constructed, so code that runs before then has to expect a
// null pointer.
CColorPaletteUIManager* CRendererSettingsPanel::PaletteManager = nullptr;

namespace {

const QString Degree = QString(QChar(0x00B0));

// Sets a slider's value with its signals blocked. Values are rounded to the
// nearest step: a pen value scaled up from a float (0.9 x 100 is 89.99...)
// shows the step the user set, not the one below it.
void setQuietly(CSlider* slider, double value)
{
    // The Dynamics sliders exist only for tools that show that item; accepting null lets the
    // refresh pass them without a test at each call.
    if (!slider)
        return;
    // Without the blocker, valueChanged would run the slot that writes the pen, and the rounded
    // step would replace the exact float being displayed.
    const QSignalBlocker blocker(slider);
    slider->setValue(CMathFunctions::truncToInt(std::round(value)));
}

// Sets a toggle's state without telling listeners. The slots in this panel listen to clicked,
// which setChecked does not emit; the blocker also silences toggled.
void setChecked(QPushButton* button, bool checked)
{
    // Null for a tool without the Dynamics item, as with the sliders.
    if (!button)
        return;
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

} // namespace

// The order matters. The sections come first because each ToolItem wraps a finished section
// widget, and the refresh comes last because it uses the size preview, the colour pickers and the
// texture selector without null checks.
CRendererSettingsPanel::CRendererSettingsPanel(C2DMeshRender* tool, QWidget* parent)
    : QWidget(parent), render(tool)
{
    // Only the panel that finds no manager creates one, so the manager receives the value
    // CRenderWindow::instance has at that moment; later panels reuse it.
    if (!PaletteManager)
        PaletteManager = new CColorPaletteUIManager(CVeluminaSettings::GetApplicationDataPath() + "/palettes.json",
                                                    CRenderWindow::instance);

    isSelectingForegroundColor = false;
    isSelectingFillColor = false;
    // Has to be false before the refresh at the end of the constructor, otherwise the size slider,
    // its preview and its number field would start unloaded.
    skipPenWidthUpdate = false;

    scrollArea = new QScrollArea(this);
    // The top 40 pixels are left to the strip of buttons and the tool icon. This size is
    // provisional: resizeEvent computes the final one.
    scrollArea->setGeometry(0, 40, width(), height());
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets the scroll area stretch the tool box to the viewport's width; the box's minimum height
    // is then what makes the content scroll.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    toolBox = new CToolBox(scrollArea);
    toolBox->setGeometry(0, 40, width(), height());
    toolBox->setMinimumHeight(height());
    toolBox->setUseDecoration(true);
    // QScrollArea takes ownership of the tool box here and moves it into its viewport.
    scrollArea->setWidget(toolBox);

    createTopStrip();
    createTexturesSection();
    createColorsSection();
    // Resets the layout cursor and the current section, so nothing more may be placed in the
    // earlier sections after this call. The six rows bring the cursor to 303, inside the 310
    // pixels.
    QWidget* adjustments = createNewToolPanel(310);
    createAdjustmentsSection(adjustments);

    // The textures section is not kept in a member; it is reached as the selector's parent.
    texturesItem = toolBox->addItem(new ToolItem(tr("Textures"), brushTextureSelector->parentWidget(),
                                                 QPixmap(":images/textureIcon.png")));
    colorsItem = toolBox->addItem(new ToolItem(tr("Colors"), colorsPanel, QPixmap(":images/colorWheels.png")));
    adjustmentsItem = toolBox->addItem(new ToolItem(tr("Adjustments"), adjustments, QPixmap(":images/penSettings.png")));

    // For other tools the Dynamics sliders, toggles and previews stay null, which is why the
    // refresh methods test for them. The section's rows bring the cursor to 525, inside the 600
    // pixels.
    if (render && render->showldShowDynamicsMenu()) {
        QWidget* dynamics = createNewToolPanel(600);
        createDynamicsSection(dynamics);
        dynamicsItem = toolBox->addItem(new ToolItem(tr("Dynamics"), dynamics, QPixmap(":images/penDynamics.png")));
        // A virtual call from a constructor reaches this class's version, not an override in a
        // derived panel.
        updateExplainWidgets();
    }

    // Run from the constructor, so the base refresh whatever the tool.
    CRendererSettingsPanel::updateSettings();
}

// The cursor is not a QObject, so no parent frees it and it is deleted by hand; deleting null is
// harmless. The child widgets go with Qt's parent tree, and the shared PaletteManager is left
// alone.
CRendererSettingsPanel::~CRendererSettingsPanel()
{
    delete dropperCursor;
}

// ---------------------------------------------------------------------------
// Layout

QWidget* CRendererSettingsPanel::createNewToolPanel(int minimumHeight)
{
    // Created without a parent; the constructor later hands it to a ToolItem.
    auto* section = new QWidget(nullptr);
    section->setMinimumHeight(minimumHeight);
    section->setObjectName("CRendererSettingsPanel");
    // The cursor and the current section change together: addWidget and the Dynamics helpers place
    // into whichever section was created last.
    nextWidgetY = 5;
    currentSection = section;
    return section;
}

// Places a widget at the layout cursor of the section being built:
// 1. a non-empty label goes first, at x + 5 in the widget's parent, 100
//    pixels wide and 5 pixels lower with labelLeft, else 140 wide; the
//    cursor moves 10 (labelLeft) or 20 pixels down;
// 2. an empty label with no widget only moves the cursor by height + dy + 10;
// 3. the widget goes to x + 125 (labelLeft; width - 115 wide) or x + 5
//    (width wide) at the cursor + dy, height high; the cursor moves by
//    height + dy + 10.
QWidget* CRendererSettingsPanel::addWidget(QWidget* widget, QString label, int width, int height, int x, int dy,
                                           bool labelLeft, int labelDy)
{
    // The label gets the same parent as the widget, so both are positioned in the same
    // coordinates. A widget that has no parent is not adopted: only its label falls back to the
    // current section.
    QWidget* parent = widget && widget->parentWidget() ? widget->parentWidget() : currentSection;
    if (!label.isEmpty()) {
        auto* text = new QLabel(label, parent);
        QFont font = text->font();
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setWeight(QFont::Normal);
        text->setFont(font);
        // With the cursor at 5, dy -10 and labelLeft, the label lands at y 0. The cursor then
        // moves to 15 and the widget lands at y 5, so a left label sits 5 pixels above its widget.
        const int y = nextWidgetY + dy + labelDy + (labelLeft ? 5 : 0);
        text->setGeometry(x + 5, y, labelLeft ? 100 : 140, 20);
        lastLabel = text;
        nextWidgetY += labelLeft ? 10 : 20;
    } else if (!widget) {
        // Pure spacing: no label is made and lastLabel keeps its earlier value.
        nextWidgetY += height + dy + 10;
        return nullptr;
    }
    // A label without a widget is placed and moves the cursor by its own step only; height and dy
    // add nothing further.
    if (!widget)
        return nullptr;
    // With labelLeft the width covers the label column too: width 300 at x 0 gives a widget from
    // 125 to 310, 185 pixels wide. An empty label keeps the same column, so unlabelled sliders
    // line up with labelled ones.
    widget->setGeometry(labelLeft ? x + 125 : x + 5, nextWidgetY + dy, labelLeft ? width - 115 : width, height);
    widget->setFocusPolicy(Qt::NoFocus);
    // A negative dy both raises the widget and shortens the step: height 20 with dy -10 advances
    // the cursor by 20, with dy 0 by 30.
    nextWidgetY += height + dy + 10;
    return widget;
}

void CRendererSettingsPanel::resizeEvent(QResizeEvent* event)
{
    event->accept();
    // The height comes from the items rather than from the panel, so the box can be taller than
    // the visible area and scroll.
    const int itemsHeight = toolBox->getTotalItemsHeight();
    toolBox->setGeometry(0, 40, width(), itemsHeight);
    // Needed because the scroll area resizes its widget: without a minimum, the box would be
    // squeezed to the viewport height and its items cut off.
    toolBox->setMinimumHeight(itemsHeight);
    // For a panel 600 high the scroll area runs from 40 to 596, leaving 4 pixels below it and 10
    // at the right.
    scrollArea->setGeometry(0, 40, width() - 10, height() - 44);
}

void CRendererSettingsPanel::createTopStrip()
{
    toolIconLabel = new QLabel(this);
    toolIconLabel->setGeometry(245, 0, 40, 40);
    // The tool's dedicated icon is preferred, and its general icon is the fallback. With neither,
    // or with a null image, the label stays blank.
    QImage* icon = render ? render->getToolIcon() : nullptr;
    if (!icon && render)
        icon = render->getIcon();
    // The pixmap is made from a scaled copy, so the label does not depend on the tool's QImage
    // afterwards.
    if (icon && !icon->isNull())
        toolIconLabel->setPixmap(QPixmap::fromImage(icon->scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    // Buttons are children of the panel, not of the scroll area, so they stay in place while the
    // sections scroll.
    auto makeButton = [this](int x, const char* image, int iconSize, const QString& tip) {
        auto* button = new QPushButton(this);
        button->setGeometry(x, 5, 35, 30);
        button->setIcon(QIcon(image));
        button->setIconSize(QSize(iconSize, iconSize));
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName("CRenderingSettingsPanel_QPushButton");
        return button;
    };
    // For tools without presets both pointers stay null, so users of these public members must
    // test them.
    if (render && render->isSaveAndLoadPenSettingsAllowed()) {
        btnLoadBrush = makeButton(0, ":images/brushListIcon.png", 27, tr("Shows all available brush presets for tool"));
        connect(btnLoadBrush, &QPushButton::clicked, this, &CRendererSettingsPanel::onLoadBrushToFileButtonClick);
        btnSaveBrush = makeButton(40, ":images/addToBrushListIcon.png", 27,
                                  tr("Save current tool preset to brush presets library"));
        connect(btnSaveBrush, &QPushButton::clicked, this, &CRendererSettingsPanel::onSaveBrushToFileButtonClick);
    }
    // Made for every tool. It starts at 285, exactly where the 40-pixel icon label at 245 ends.
    btnAddTexture = makeButton(285, ":images/addTextureToBrushIcon.png", 22,
                               tr("Load or add new image texture to be used with any brush"));
    connect(btnAddTexture, &QPushButton::clicked, this, &CRendererSettingsPanel::onAddBrushTextureButtonClick);
}

void CRendererSettingsPanel::createTexturesSection()
{
    QWidget* section = createNewToolPanel(90);
    brushTextureSelector = new CBrushTextureSelector(section, this);
    // The selector lies from y 5 to 85, inside the section's 90 pixels.
    addWidget(brushTextureSelector, QString(), 310, 80, 0, 0, false, 0);
    // The selector's own menu entry and the top strip button end in the same import slot.
    connect(brushTextureSelector, &CBrushTextureSelector::onAddTextureMenuTriggered, this,
            &CRendererSettingsPanel::onAddBrushTextureButtonClick);
}

// ---------------------------------------------------------------------------
// Sliders

CSlider* CRendererSettingsPanel::makeSlider(QWidget* section, int minimum, int maximum, const QString& suffix,
                                            const QString& toolTip)
{
    // Connects no slot; the callers do that afterwards. This matters because setRange can move the
    // value, for example from 0 to 5 for Spacing, and a connected slot would write that into the
    // pen.
    auto* slider = new CSlider(Qt::Horizontal, section);
    slider->setRange(minimum, maximum);
    slider->getLineEdit()->setSuffix(suffix);
    if (!toolTip.isEmpty())
        slider->setToolTip(toolTip);
    return slider;
}

CSlider* CRendererSettingsPanel::addAdjustmentRow(QWidget* section, const QString& legend, int sliderDy,
                                                  CSlider* slider, CPropertyExplainWidget** explain, int type,
                                                  const QString& hint)
{
    // The empty QLabel only carries the legend through addWidget and takes up the legend's line,
    // so the slider falls on the line below. From a cursor at 53, the legend is at y 48 and the
    // slider at 73, and the row ends at 103.
    addWidget(new QLabel(section), legend, 300, 20, 0, -10, true, 0);
    addWidget(slider, QString(), 300, 20, 0, sliderDy, true, 0);
    auto* preview = new CPropertyExplainWidget(section);
    // Read after addWidget has placed the slider; before that the geometry would be meaningless.
    // With the slider at x 125 the preview spans 47 to 122, ending 3 pixels short of it.
    const QRect at = slider->geometry();
    preview->setGeometry(at.left() - 78, at.top() + 1, 75, at.height());
    // The type travels as an int because the header only forward-declares the preview class, and a
    // nested enum cannot be named through an incomplete type.
    preview->setType(CPropertyExplainWidget::ExplainType(type));
    preview->setHint(hint);
    preview->setSlider(slider);
    *explain = preview;
    return slider;
}

// The sliders: legend, range, number field, suffix and tool tip.
//   Size            0..1500   typed pixels       "px"
//   Rotation     -360..360    typed degrees      degree sign
//   Transparency    0..100    typed percent      "%"
//   Spacing         5..150    typed pixels       "px"
//   Rotation Noise  0..360    integrated x1      degree sign
//   Position Noise  0..60     integrated x1      "px"
// and in the Dynamics item "Pen increase", "Pen min inc." and "Pen max inc."
// (0..15000, integrated x correction scale / 1000, "px"), "Angle increase"
// (-360..360, x1, degrees), "Alpha increase", "Min Alpha" and "Max Alpha"
// (0..100, x1, "%").
void CRendererSettingsPanel::createAdjustmentsSection(QWidget* section)
{
    // Creation order has no effect on the layout; the order of the addAdjustmentRow calls below
    // decides it.
    penWidthSlider = makeSlider(section, 0, 1500, "px", tr("Controls how size is applied"));
    penAngleSlider = makeSlider(section, -360, 360, Degree, tr("Controls how rotation is applied"));
    penAlphaSlider = makeSlider(section, 0, 100, "%",
                                tr("Applies transparency proportionally to the current transparency"));
    penSpacementSlider = makeSlider(
        section, 5, 150, "px", tr("How much spacing is applied between each texture while drawing lines or curves"));
    penNoiseSlider = makeSlider(
        section, 0, 360, Degree,
        tr("How much rotation noise is applied between each texture while drawing lines or curves"));
    penPositionNoiseSlider = makeSlider(
        section, 0, 60, "px",
        tr("How much position noise is applied between each texture while drawing lines or curves"));
    // These two have no onValueEntendered connection below, unlike the other four, whose typed
    // numbers arrive as doubles in a separate slot and can be finer than a slider step.
    for (CSlider* integrated : {penNoiseSlider, penPositionNoiseSlider})
        integrated->setIsIntegratedWithLineEdit(true);

    // The Size row takes 48 pixels because of its -12 offset, moving the cursor from 5 to 53; each
    // of the other five takes 50.
    addAdjustmentRow(section, tr("Size"), -12, penWidthSlider, &penWidthSliderExplain,
                     CPropertyExplainWidget::ExplainSize, tr("Shows how size is applied"));
    penWidthSliderExplain->setMaxSize(22);
    addAdjustmentRow(section, tr("Rotation"), -10, penAngleSlider, &penAngleSliderExplain,
                     CPropertyExplainWidget::ExplainRotation, tr("Shows how rotation is applied to texture"));
    addAdjustmentRow(section, tr("Transparency"), -10, penAlphaSlider, &penAlphaSliderExplain,
                     CPropertyExplainWidget::ExplainAlpha,
                     tr("Shows how much transparency is applied to each point current alpha"));
    addAdjustmentRow(
        section, tr("Spacing"), -10, penSpacementSlider, &penSpacementSliderExplain,
        CPropertyExplainWidget::ExplainSpacement,
        tr("Shows how much spacing is applied between each texture while drawing lines or curves"));
    addAdjustmentRow(
        section, tr("Rotation Noise"), -10, penNoiseSlider, &penNoiseSliderExplain,
        CPropertyExplainWidget::ExplainRotationNoise,
        tr("Shows how much rotation noise is applied between each texture while drawing lines or curves"));
    addAdjustmentRow(
        section, tr("Position Noise"), -10, penPositionNoiseSlider, &penPositionNoiseSliderExplain,
        CPropertyExplainWidget::ExplainPositionNoise,
        tr("Shows how much position noise is applied between each texture while drawing lines or curves"));

    // Dragging and typing use separate slots: valueChanged carries whole slider steps,
    // onValueEntendered the typed number.
    connect(penWidthSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenWidthSliderValueChanged);
    connect(penWidthSlider, &CSlider::onValueEntendered, this, &CRendererSettingsPanel::onPenWidthValueEntendered);
    connect(penAngleSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenAngleSlider);
    connect(penAngleSlider, &CSlider::onValueEntendered, this,
            &CRendererSettingsPanel::onPenAngleSliderValueEntendered);
    connect(penAlphaSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenAlphaSlider);
    connect(penAlphaSlider, &CSlider::onValueEntendered, this,
            &CRendererSettingsPanel::onPenAlphaSliderValueEntendered);
    connect(penSpacementSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenSpacementSlider);
    connect(penSpacementSlider, &CSlider::onValueEntendered, this,
            &CRendererSettingsPanel::onPenSpacementValueEntendered);
    connect(penNoiseSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenNoiseSlider);
    connect(penPositionNoiseSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenPositionNoiseSlider);
}

QFrame* CRendererSettingsPanel::addDynamicsToggles(const QString& legend, int dy, QPushButton** first,
                                                   QPushButton** second, const QString& firstTip,
                                                   const QString& secondTip)
{
    // Uses the current section rather than a parameter, so it must be called while that section is
    // still the last one created.
    auto* frame = new QFrame(currentSection);
    frame->setObjectName("CToolBoxOptions");
    // The frame lands at x 120, under its legend. Its two 30-pixel buttons start at 5 and 35 and
    // touch, forming one control with rounded outer ends.
    addWidget(frame, legend, 75, 40, 115, dy, false, 0);
    auto makeToggle = [frame](int x, const char* icon, const QString& tip) {
        auto* button = new QPushButton(frame);
        button->setGeometry(x, 5, 30, 30);
        button->setIcon(QIcon(icon));
        button->setCheckable(true);
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    *first = makeToggle(5, ":images/powerIcon.png", firstTip);
    *second = makeToggle(35, ":images/loopingIcon.png", secondTip);
    CWidgetUtils::makeButtonLeftRounded(*first);
    CWidgetUtils::makeButtonRightRounded(*second);
    return frame;
}

CPropertyExplainWidget* CRendererSettingsPanel::addDynamicsExplain(QFrame* frame, int type, const QString& unusable,
                                                                   const QString& hint)
{
    auto* preview = new CPropertyExplainWidget(currentSection);
    // The frame must already be placed. At x 120 it gives a preview from 10 to 105, and the layout
    // cursor is not moved, since the preview shares the frame's line.
    const QRect at = frame->geometry();
    preview->setGeometry(at.left() - 110, at.top(), 95, at.height());
    preview->setType(CPropertyExplainWidget::ExplainType(type));
    // The old highlight colour has to be copied before the next line overwrites it; swapped, both
    // colours would be white.
    preview->setExplanationColor(preview->getHighlightColor());
    preview->setHighlightColor(Qt::white);
    preview->setUnusableText(unusable);
    preview->setHint(hint);
    return preview;
}

void CRendererSettingsPanel::createDynamicsSection(QWidget* section)
{
    // Read once for the whole section: the pixel factor of the width sliders and the size
    // preview's limit are both derived from this value.
    const float scale = correctionScale();
    QFrame* sizeFrame = addDynamicsToggles(
        tr("Size dynamics"), 0, &btnSizeDynamics, &btnLoopingSizeDynamics,
        tr("Enable or disable size/width dynamics while drawing"),
        tr("Enable or disable size/width looping from start to end parameters and back again while drawing"));
    sizeDynamicsExplain = addDynamicsExplain(
        sizeFrame, CPropertyExplainWidget::ExplainSizeDynamics, tr("Size dynamics is disabled"),
        tr("Shows how size of points will increase and decrease between maximum and minimum size while drawing"));
    sizeDynamicsExplain->setCurrentSizeInc(0);
    sizeDynamicsExplain->setMinSizeINc(0);
    sizeDynamicsExplain->setMaxSize(scale * 22.5f);

    // Width sliders count thousandths of a pen unit. At scale 2, slider position 2500 means a pen
    // value of 2.5 and a number field showing 5 px.
    const double widthFactor = double(scale) / 1000.0;
    penIncWidthSlider = makeSlider(section, 0, 15000, "px", QString());
    penMinWidthSlider = makeSlider(section, 0, 15000, "px", QString());
    penMaxWidthSlider = makeSlider(section, 0, 15000, "px", QString());
    penAngleIncSlider = makeSlider(section, -360, 360, Degree, QString());
    penAlphaIncSlider = makeSlider(section, 0, 100, "%", QString());
    penAlphaMinSlider = makeSlider(section, 0, 100, "%", QString());
    penAlphaMaxSlider = makeSlider(section, 0, 100, "%", QString());
    for (CSlider* slider : {penIncWidthSlider, penMinWidthSlider, penMaxWidthSlider}) {
        slider->setIsIntegratedWithLineEdit(true);
        slider->setLineEditIntegrationFactor(widthFactor);
    }
    for (CSlider* slider : {penAngleIncSlider, penAlphaIncSlider, penAlphaMinSlider, penAlphaMaxSlider})
        slider->setIsIntegratedWithLineEdit(true);
    // Starting values for a tool that has no pen yet; with a pen, the refresh at the end of the
    // constructor replaces them.
    setQuietly(penAlphaIncSlider, 50);
    setQuietly(penAlphaMinSlider, 0);
    setQuietly(penAlphaMaxSlider, 100);

    // The first row keeps 10 extra pixels below the toggles; the next two use dy -10 and follow
    // each other every 30 pixels.
    addWidget(penIncWidthSlider, tr("Pen increase"), 300, 20, 0, 10, true, 0);
    addWidget(penMinWidthSlider, tr("Pen min inc."), 300, 20, 0, -10, true, 0);
    addWidget(penMaxWidthSlider, tr("Pen max inc."), 300, 20, 0, -10, true, 0);

    // The returned frame is not needed, because rotation dynamics has no preview in this section.
    addDynamicsToggles(
        tr("Rotation dynamics"), 20, &btnEnableRotationDynamics, &btnEnableRotationAutomaticDynamics,
        tr("Enable or disable rotation dynamics while drawing"),
        tr("Enable or disable rotation looping from start to end parameters and back again while drawing"));
    addWidget(penAngleIncSlider, tr("Angle increase"), 300, 20, 0, 0, true, 0);

    QFrame* alphaFrame = addDynamicsToggles(
        tr("Alpha dynamics"), 20, &btnAlphaDynamics, &btnLoopingAlphaDynamics,
        tr("Enable or disable alpha dynamics while drawing"),
        tr("Enable or disable alpha looping from start to end parameters and back again while drawing"));
    addWidget(penAlphaIncSlider, tr("Alpha increase"), 300, 20, 0, 0, true, 0);
    addWidget(penAlphaMinSlider, tr("Min Alpha"), 300, 20, 0, 0, true, 0);
    addWidget(penAlphaMaxSlider, tr("Max Alpha"), 300, 20, 0, 0, true, 0);

    alphaDynamicsExplain = addDynamicsExplain(
        alphaFrame, CPropertyExplainWidget::ExplainAlphaDynamics, tr("Transparency dynamics is disabled"),
        tr("Shows how transparency of points will increase and decrease between maximum and minimum while drawing"));
    // Reads the sliders, so it has to follow the starting values set above: the preview begins
    // with 50, 0 and 100 percent.
    alphaDynamicsExplain->setCurrentAlphaInc(float(penAlphaIncSlider->value()));
    alphaDynamicsExplain->setMinAlphaInc(float(penAlphaMinSlider->value()));
    alphaDynamicsExplain->setMaxAlphaInc(float(penAlphaMaxSlider->value()));

    // The toggles start as an untouched pen would show them.
    setChecked(btnAlphaDynamics, true);
    setChecked(btnLoopingAlphaDynamics, true);

    // clicked is emitted for a user's click or click(), not for setChecked, so the refresh cannot
    // trigger these slots.
    connect(btnSizeDynamics, &QPushButton::clicked, this, &CRendererSettingsPanel::onSizeDynamicsButtonClick);
    connect(btnLoopingSizeDynamics, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onLoopingSizeDynamicsButtonClick);
    connect(btnEnableRotationDynamics, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onBtnEnableRotationDynamicsClick);
    connect(btnEnableRotationAutomaticDynamics, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onBtnEnableRotationAutomaticDynamicsClick);
    connect(btnAlphaDynamics, &QPushButton::clicked, this, &CRendererSettingsPanel::onAlphaDynamicsButtonClick);
    connect(btnLoopingAlphaDynamics, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onLoopingAlphaDynamicsButtonClick);

    // Connected last, after the ranges and starting values, so building the section leaves the pen
    // unchanged.
    connect(penIncWidthSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenIncWidthSlider);
    connect(penMinWidthSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenMinWidthSlider);
    connect(penMaxWidthSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenMaxWidthSlider);
    connect(penAngleIncSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenAngleIncSlider);
    connect(penAlphaIncSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenAlphaIncSlider);
    connect(penAlphaMinSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenAlphaMinSlider);
    connect(penAlphaMaxSlider, &QSlider::valueChanged, this, &CRendererSettingsPanel::onPenAlphaMaxSlider);
}

// ---------------------------------------------------------------------------
// Refresh

void CRendererSettingsPanel::updateSettings()
{
    // Without a pen nothing is refreshed, including the visibility of the colour pickers.
    if (!render || !render->pen)
        return;
    CPen* pen = render->pen;
    const float scale = correctionScale();

    // While the flag is set, the slider, its preview and its number field all keep their state, so
    // they stay consistent with each other.
    if (!skipPenWidthUpdate) {
        // The slider counts hundredths of a pen unit and the field shows scaled pixels: width 2.5
        // at scale 4 puts the slider at 250 and 10 in the field.
        setQuietly(penWidthSlider, double(pen->width) * 100);
        penWidthSliderExplain->setCurrentSize(scale * pen->width / 1.5f);
        // An open number field keeps what the user is typing.
        penWidthSlider->getLineEdit()->silentSetText(double(scale * pen->width));
    }

    if (render->showldShowDynamicsMenu()) {
        // Inverted on purpose throughout these toggles: an enabled dynamic shows as an unchecked
        // button. updateExplainWidgets reads the buttons the same way round, so both must change
        // together.
        setChecked(btnSizeDynamics, !pen->isSizeDynamicsEnabled);
        setChecked(btnLoopingSizeDynamics, !pen->isLoopingDynamicsEnabled);
        // Matches the thousandth steps the width sliders were built with: an increase of 0.25
        // becomes position 250, and at scale 2 the legend reads 0.50 px.
        setQuietly(penIncWidthSlider, double(pen->widthInc) * 1000);
        if (penIncWidthSlider)
            penIncWidthSlider->setLegend(QString::asprintf("Pen increases %3.2f px", double(pen->widthInc * scale)),
                                         false);
        setQuietly(penMinWidthSlider, double(pen->minWidth) * 1000);
        setQuietly(penMaxWidthSlider, double(pen->maxWidth) * 1000);
        setChecked(btnAlphaDynamics, !pen->isAlphaDynamicsEnabled);
        setChecked(btnLoopingAlphaDynamics, !pen->isAlphaLoopingDynamicsEnabled);
        // Alpha fractions from 0 to 1 become percent, so 0.5 shows as 50.
        setQuietly(penAlphaSlider, pen->color.alphaF() * 100);
        setQuietly(penAlphaIncSlider, double(pen->alphaInc) * 100);
        setQuietly(penAlphaMinSlider, double(pen->alphaMin) * 100);
        setQuietly(penAlphaMaxSlider, double(pen->alphaMax) * 100);
        setChecked(btnEnableRotationDynamics, !pen->isRotationDynamicsEnabled);
        setChecked(btnEnableRotationAutomaticDynamics, !pen->isAutomaticRotationDynamicsEnabled);
        setQuietly(penAngleIncSlider, double(pen->angleInc));
        setQuietly(penAngleSlider, double(pen->angle));
        // The preview gets the exact angle while the slider shows whole degrees: 12.4 is drawn as
        // 12.4 and shown as 12.
        penAngleSliderExplain->setRotation(pen->angle);
    }

    setQuietly(penNoiseSlider, double(pen->noise));
    setQuietly(penPositionNoiseSlider, double(pen->positionNoise));
    // Values outside a slider's range are displayed at its limit: a spacing of 2 shows as 5, and
    // the pen keeps 2 because signals are blocked.
    setQuietly(penSpacementSlider, double(pen->spacement));

    const bool fill = render->useFillColor();
    const bool stroke = render->useForegroundColor();
    // A tool that fills without a stroke paints with its pen colour, so the fill picker shows
    // that. With both colours, or with no fill, it shows the tool's separate fill colour.
    fillColorWidget->setColor(!fill || stroke ? render->fillColor : pen->color, false);
    foregroundColorWidget->setColor(render->foregroundColor, false);

    // A picker's legend goes with it.
    for (QWidget* widget : std::initializer_list<QWidget*>{fillColorWidget, fillLabel, btnFillDropper, btnFillDialog})
        widget->setVisible(fill);
    for (QWidget* widget : std::initializer_list<QWidget*>{foregroundColorWidget, contourLabel, btnForegroundDropper,
                                                          btnForegroundDialog, btnSendForegroundToFill,
                                                          btnSendFillToForeground})
        widget->setVisible(stroke);
    if (!fill && !stroke && colorsItem)
        colorsItem->hide();

    // A tool not yet attached to a canvas has no document, and the selector then shows no texture.
    CDrawn* drawn = render->renderArea ? render->renderArea->getDrawn() : nullptr;
    // Keeps the selector from reporting this selection as a user's choice.
    const QSignalBlocker blocker(brushTextureSelector);
    // A pen may refer to a texture the document does not contain. It is then shown as no
    // selection, and the pen's own pointer is left as it is.
    brushTextureSelector->selectTexture(drawn && drawn->containTexture(pen->texture) ? pen->texture : nullptr);
}

void CRendererSettingsPanel::updateExplainWidgets()
{
    if (!render)
        return;
    // Only a tool that can draw without a brush texture, and currently has none, makes these
    // previews unusable. A tool that does not support that mode keeps them usable whatever its
    // texture.
    const bool usable = !render->isNoBrushTextureModeSupported() || render->currentTexture;
    for (CPropertyExplainWidget* preview : {penAngleSliderExplain, penSpacementSliderExplain,
                                            penPositionNoiseSliderExplain, penNoiseSliderExplain})
        if (preview)
            preview->setUsable(usable);

    const float scale = correctionScale();
    CPen* pen = render->pen;
    // The three tests cover a tool without the Dynamics item and a tool without a pen.
    if (sizeDynamicsExplain && btnSizeDynamics && pen) {
        sizeDynamicsExplain->setUsable(!btnSizeDynamics->isChecked());
        // Pen units are scaled to pixels here, so the preview agrees with the number fields.
        sizeDynamicsExplain->setCurrentSizeInc(scale * pen->widthInc);
        sizeDynamicsExplain->setMinSizeINc(scale * pen->minWidth);
        sizeDynamicsExplain->setMaxSizeInc(scale * pen->maxWidth);
    }
    // Needs no pen, since the percentages come from the sliders. Testing the button is enough for
    // those too, because they are created in the same section.
    if (alphaDynamicsExplain && btnAlphaDynamics) {
        alphaDynamicsExplain->setUsable(!btnAlphaDynamics->isChecked());
        alphaDynamicsExplain->setCurrentAlphaInc(float(penAlphaIncSlider->value()));
        alphaDynamicsExplain->setMinAlphaInc(float(penAlphaMinSlider->value()));
        alphaDynamicsExplain->setMaxAlphaInc(float(penAlphaMaxSlider->value()));
    }
}

// ---------------------------------------------------------------------------
// Helpers

bool CRendererSettingsPanel::MakeCanvasContextCurrent(CRenderArea* area)
{
    // The null test has to come first, as the other two call the canvas. On false, no context was
    // made current and callers must not touch OpenGL objects.
    if (!area || !area->isValid() || !area->isRenderingReady())
        return false;
    // The context is left current for the caller; nothing here releases it.
    area->makeCurrent();
    return true;
}

float CRendererSettingsPanel::correctionScale() const
{
    // With no tool, a scale of 1 makes pen units and pixels equal.
    return render ? render->getCorrectionScale() : 1.0f;
}

void CRendererSettingsPanel::repaintCanvas() const
{
    // The tool's own canvas wins; the static one serves a tool that is not attached yet. With
    // neither, the call does nothing.
    CRenderArea* area = render && render->renderArea ? render->renderArea : CRenderArea::renderArea;
    if (area)
        area->update();
}

void CRendererSettingsPanel::commitCanvas() const
{
    // Chooses the canvas exactly as repaintCanvas does, so a change is recorded on the same canvas
    // that is redrawn.
    CRenderArea* area = render && render->renderArea ? render->renderArea : CRenderArea::renderArea;
    if (area)
        area->commitDrawn();
}
