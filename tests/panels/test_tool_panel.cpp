// The tool panel's sliders, refresh and previews: how slider values become
// pen values (width x100, dynamics x1000, the correction scales), typed
// numbers, the inverted dynamics toggles, and what each tool's panel shows.
#include "panels/PanelFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CBrushTextureSelector.h"
#include "selection/CGroupsWidget.h"
#include "renderers/CCubicMeshRender.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CSlider.h"
#include "shell/CSliderLineEdit.h"
#include "shell/ToolItem.h"

namespace {

// Types a number into a slider's number field and hands it in.
void typeInto(CSlider* slider, const QString& text)
{
    // The field is normally hidden, and while it is open a refresh leaves its text alone. It is
    // therefore shown first, then filled, and the signal is emitted by hand in place of the user
    // leaving the field.
    slider->getLineEdit()->show();
    slider->getLineEdit()->setText(text);
    emit slider->getLineEdit()->onLeave();
}

// The serialized form lets a test look up a value by its field name, or compare the whole pen
// before and after a step.
QJsonObject penState(CPen* pen)
{
    return pen->serializeToJSon();
}

} // namespace

class ToolPanel : public PanelFixture
{
protected:
    C2DMeshRender* pen() const { return area->cubicMeshRender; }
    C2DMeshRender* brush() const { return area->brushMeshRender; }
    C2DMeshRender* eraser() const { return area->eraserMeshRender; }
};

TEST_F(ToolPanel, ChangingSizeShiftsMinimumMaximumAndIncreaseByTheSameAmount)
{
    CRendererSettingsPanel* panel = panelOf(eraser());   // correction scale 1
    CPen* p = eraser()->pen;
    p->width = 0.8f;
    p->minWidth = 0.8f;
    p->maxWidth = 2.0f;
    p->widthInc = 0.2f;
    // The values were written straight into the pen, so the panel has to be refreshed before its
    // sliders show them. Width 0.8 x 100 gives 80.
    panel->updateSettings();
    EXPECT_EQ(panel->penWidthSlider->value(), 80);

    // The size goes from 0.8 to 3.0, a shift of 2.2. Added to the others it gives a minimum of 0.8
    // + 2.2 = 3.0, a maximum of 2.0 + 2.2 = 4.2 and an increase of 0.2 + 2.2 = 2.4.
    panel->penWidthSlider->setValue(300);
    EXPECT_FLOAT_EQ(p->width, 3.0f);
    EXPECT_FLOAT_EQ(p->minWidth, 3.0f);
    EXPECT_NEAR(p->maxWidth, 4.2f, 1e-5);
    EXPECT_NEAR(p->widthInc, 2.4f, 1e-5);
    // The dynamics sliders count in thousandths while the size slider counts in hundredths, so 2.4
    // reads 2400 here but a width of 3.0 reads 300 there.
    EXPECT_EQ(panel->penIncWidthSlider->value(), 2400);
    EXPECT_EQ(panel->penMinWidthSlider->value(), 3000);
    EXPECT_EQ(panel->penMaxWidthSlider->value(), 4200);
}

// One row of the table below: set the named slider to the value and expect the scaled number in
// the pen.
struct SliderCase
{
    // Must match a key of the map in ToolPanelSlider::slider().
    const char* slider;
    int value;
    // A key of the serialized pen, except for "alpha", which the test reads from the pen's colour.
    const char* field;
    float expected;
};

class ToolPanelSlider : public ToolPanel, public ::testing::WithParamInterface<SliderCase>
{
protected:
    // Turns the name in a test case into the slider of this panel. The parameters exist before any
    // panel does, so they can hold only names. An unknown name makes at() throw, which fails the
    // test.
    CSlider* slider(CRendererSettingsPanel* panel, const QString& name)
    {
        const std::map<QString, CSlider*> sliders = {
            {"Pen increase", panel->penIncWidthSlider}, {"Pen min inc.", panel->penMinWidthSlider},
            {"Pen max inc.", panel->penMaxWidthSlider},  {"Angle increase", panel->penAngleIncSlider},
            {"Alpha increase", panel->penAlphaIncSlider}, {"Min Alpha", panel->penAlphaMinSlider},
            {"Max Alpha", panel->penAlphaMaxSlider},      {"Rotation", panel->penAngleSlider},
            {"Rotation Noise", panel->penNoiseSlider},    {"Position Noise", panel->penPositionNoiseSlider},
            {"Spacing", panel->penSpacementSlider},       {"Transparency", panel->penAlphaSlider}};
        return sliders.at(name);
    }
};

TEST_P(ToolPanelSlider, WritesItsPenValueScaled)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    CSlider* s = slider(panel, GetParam().slider);
    // Setting the value is enough to write the pen, because the panel reacts to the slider's
    // change.
    s->setValue(GetParam().value);
    const QJsonObject written = penState(pen()->pen);
    const QString field = GetParam().field;
    // Transparency is stored in the colour's alpha channel and not in a field of its own. A
    // misspelt field name would read as 0 and fail, since no case expects 0.
    const double value = field == "alpha" ? pen()->pen->color.alphaF() : written.value(field).toDouble();
    EXPECT_NEAR(value, GetParam().expected, 1e-4) << GetParam().slider;
    // The refresh reads the same value back onto the slider.
    panel->updateSettings();
    // Going back must give the exact integer, so writing and refreshing have to use the same scale
    // and a refresh must not make the slider drift.
    EXPECT_EQ(s->value(), GetParam().value);
}

// Three scales are covered. The width dynamics are divided by 1000 (1234 gives 1.234), the alpha
// values by 100 (30 gives 0.3), and angles, noises and spacing are stored unchanged, negative ones
// included.
INSTANTIATE_TEST_SUITE_P(
    Sliders, ToolPanelSlider,
    ::testing::Values(SliderCase{"Pen increase", 1234, "widthInc", 1.234f},
                      SliderCase{"Pen min inc.", 500, "minWidth", 0.5f},
                      SliderCase{"Pen max inc.", 15000, "maxWidth", 15.0f},
                      SliderCase{"Angle increase", -45, "angleInc", -45.0f},
                      SliderCase{"Alpha increase", 30, "alphaInc", 0.3f},
                      SliderCase{"Min Alpha", 20, "alphaMin", 0.2f}, SliderCase{"Max Alpha", 90, "alphaMax", 0.9f},
                      SliderCase{"Rotation", 120, "angle", 120.0f},
                      SliderCase{"Rotation Noise", 33, "noise", 33.0f},
                      SliderCase{"Position Noise", 12, "positionNoise", 12.0f},
                      SliderCase{"Spacing", 40, "spacement", 40.0f},
                      SliderCase{"Transparency", 25, "alpha", 0.25f}));

TEST_F(ToolPanel, LegendsAndTypedNumbersUseTheToolsCorrectionScale)
{
    CRendererSettingsPanel* panel = panelOf(pen());   // correction scale 1.5
    // Slider 100 is a pen width of 1.0, shown as 1.0 x 1.5 = 1.50 px.
    panel->penWidthSlider->setValue(100);
    EXPECT_EQ(panel->penWidthSlider->getLegend(), "Size 1.50 px");
    // Typed numbers are pixels as shown in the legend, so they are divided by the scale: 3 / 1.5 =
    // 2.0, which puts the slider at 200.
    typeInto(panel->penWidthSlider, "3");
    EXPECT_FLOAT_EQ(pen()->pen->width, 2.0f);
    EXPECT_EQ(panel->penWidthSlider->value(), 200);

    // The dynamics fields are integrated: 0.5 px is 0.5 / (1.5 / 1000).
    typeInto(panel->penIncWidthSlider, "0.5");
    // The division gives 333.33, which the slider can hold only as 333. The pen then gets 0.333
    // from the slider and not the finer quotient.
    EXPECT_EQ(panel->penIncWidthSlider->value(), 333);
    EXPECT_NEAR(pen()->pen->widthInc, 0.333f, 1e-6);

    CRendererSettingsPanel* brushPanel = panelOf(brush());   // correction scale 64
    // Slider 50 is a width of 0.5, and 0.5 x 64 = 32 px.
    brushPanel->penWidthSlider->setValue(50);
    EXPECT_EQ(brushPanel->penWidthSlider->getLegend(), "Size 32.00 px");
}

TEST_F(ToolPanel, ASizeChangeWritesTheNumberFieldOnlyWhileItIsClosed)
{
    CRendererSettingsPanel* panel = panelOf(pen());   // correction scale 1.5
    CSliderLineEdit* field = panel->penWidthSlider->getLineEdit();
    // The closed field is the starting condition, because the next check expects its text to be
    // written.
    ASSERT_TRUE(field->isHidden());
    // The argument is a pen width and not pixels, so 2.0 appears in the field as 2.0 x 1.5 = 3.00.
    panel->changePenWidthValue(2.0);
    EXPECT_EQ(field->text(), "3.00");

    // Open, with the user's typing in it: the pen, legend and preview follow,
    // the text stays.
    field->show();
    // 12.5 matches neither the old nor the new size, so an overwritten text would be noticed.
    field->setText("12.5");
    panel->changePenWidthValue(4.0);
    EXPECT_FLOAT_EQ(pen()->pen->width, 4.0f);
    EXPECT_EQ(panel->penWidthSlider->value(), 400);
    EXPECT_EQ(field->text(), "12.5");
    // A full refresh must respect the open field just as a size change does.
    panel->updateSettings();
    EXPECT_EQ(field->text(), "12.5");

    field->hide();
    // Once the field is closed it follows the pen again: 1.0 x 1.5 = 1.50.
    panel->changePenWidthValue(1.0);
    EXPECT_EQ(field->text(), "1.50");
}

TEST_F(ToolPanel, TypedNumbersOutsideTheSliderRangeAreStoredAsTyped)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    // 2 lies below the slider's minimum. The pen and the legend keep the typed 2.00 while the
    // handle stops at the end of its range, so the slider's position must not be written back to
    // the pen.
    typeInto(panel->penSpacementSlider, "2");
    EXPECT_FLOAT_EQ(pen()->pen->spacement, 2.0f);
    EXPECT_EQ(panel->penSpacementSlider->value(), panel->penSpacementSlider->minimum());
    EXPECT_EQ(panel->penSpacementSlider->getLegend(), "Spacement 2.00 px");

    // The same holds at the upper end: the handle stops at 360 and the pen keeps 720.
    typeInto(panel->penAngleSlider, "720");
    EXPECT_FLOAT_EQ(pen()->pen->angle, 720.0f);
    EXPECT_EQ(panel->penAngleSlider->value(), 360);
    // The degree sign is built from its code point, so the comparison does not depend on the
    // encoding of the source.
    EXPECT_EQ(panel->penAngleSlider->getLegend(), QString("Rotation is 720") + QChar(0x00B0));

    // Text that is no number changes nothing.
    typeInto(panel->penAngleSlider, "ten");
    EXPECT_FLOAT_EQ(pen()->pen->angle, 720.0f);
}

TEST_F(ToolPanel, TransparencyShowsThePenColoursAlpha)
{
    pen()->pen->color = QColor(10, 20, 30, 255);
    CRendererSettingsPanel* panel = panelOf(pen());
    panel->updateSettings();
    EXPECT_EQ(panel->penAlphaSlider->value(), 100);
    // The slider counts in percent, so 25 becomes an alpha of 0.25. The check allows a small
    // tolerance, as a colour stores alpha in whole steps.
    panel->penAlphaSlider->setValue(25);
    EXPECT_NEAR(pen()->pen->color.alphaF(), 0.25, 0.005);
    // The mask leaves just red, green and blue, which a change of transparency must not touch.
    EXPECT_EQ(pen()->pen->color.rgb() & 0xffffff, QColor(10, 20, 30).rgb() & 0xffffff);
    EXPECT_FLOAT_EQ(panel->getPenAlphaSliderExplain()->getAlpha(), 25.0f);
}

TEST_F(ToolPanel, DynamicsTogglesShowCheckedWhileTheirDynamicsAreOff)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    CPen* p = pen()->pen;
    // With all six dynamics on, every toggle must be unchecked, so one that is not inverted stands
    // out.
    p->isSizeDynamicsEnabled = p->isLoopingDynamicsEnabled = p->isRotationDynamicsEnabled = true;
    p->isAutomaticRotationDynamicsEnabled = p->isAlphaDynamicsEnabled = p->isAlphaLoopingDynamicsEnabled = true;
    // The state is taken before the refresh. Setting a toggle's checked state from the pen must
    // not come back as a write to it.
    const QJsonObject before = penState(p);
    panel->updateSettings();
    for (QPushButton* toggle : {panel->btnSizeDynamics, panel->btnLoopingSizeDynamics, panel->btnEnableRotationDynamics,
                                panel->btnEnableRotationAutomaticDynamics, panel->btnAlphaDynamics,
                                panel->btnLoopingAlphaDynamics})
        EXPECT_FALSE(toggle->isChecked()) << toggle->toolTip().toStdString();
    EXPECT_EQ(penState(p), before) << "a refresh never writes the pen";

    // Only this one is switched off, in the pen and not by a click, which tests the path from pen
    // to button.
    p->isAlphaDynamicsEnabled = false;
    panel->updateSettings();
    EXPECT_TRUE(panel->btnAlphaDynamics->isChecked());

    // A click stores the negation of the new checked state.
    panel->btnSizeDynamics->click();
    EXPECT_TRUE(panel->btnSizeDynamics->isChecked());
    EXPECT_FALSE(p->isSizeDynamicsEnabled);
    EXPECT_FALSE(panel->sizeDynamicsExplain->getUsable());
    EXPECT_EQ(panel->sizeDynamicsExplain->toolTip(), "Size dynamics is disabled");
    // The automatic rotation toggle was unchecked, so one click checks it and turns its dynamics
    // off.
    panel->btnEnableRotationAutomaticDynamics->click();
    EXPECT_FALSE(p->isAutomaticRotationDynamicsEnabled);
    // A second click undoes the first, and the preview becomes usable again with it.
    panel->btnSizeDynamics->click();
    EXPECT_TRUE(p->isSizeDynamicsEnabled);
    EXPECT_TRUE(panel->sizeDynamicsExplain->getUsable());
}

TEST_F(ToolPanel, TexturePreviewsOfThePenToolNeedATexture)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    // The slot is called directly with no texture and index -1, the same state an empty selection
    // in the strip leaves.
    panel->onTextureSelectionChanged(nullptr, -1);
    for (CPropertyExplainWidget* preview : {panel->penAngleSliderExplain, panel->penSpacementSliderExplain,
                                            panel->penNoiseSliderExplain, panel->penPositionNoiseSliderExplain})
        EXPECT_EQ(preview->toolTip(), "No texture selected");
    // The size preview does not depend on a texture, so it stays usable.
    EXPECT_TRUE(panel->penWidthSliderExplain->getUsable());

    CTexture* texture = drawn()->textures.front();
    // The pen gets a colour of its own first, so that taking over the Contour colour below can be
    // seen as a change.
    pen()->pen->color = QColor(1, 2, 3);
    panel->onTextureSelectionChanged(texture, 0);
    EXPECT_EQ(pen()->pen->texture, texture);
    EXPECT_EQ(pen()->pen->textureName, texture->name);
    EXPECT_EQ(pen()->currentTexture, texture);
    EXPECT_EQ(pen()->pen->color, panel->foregroundColorWidget->getColor()) << "the pen tool takes the Contour colour";
    EXPECT_EQ(panel->penSpacementSliderExplain->toolTip(),
              "Shows how much spacing is applied between each texture while drawing lines or curves");

    // No texture empties the name and keeps the pen colour.
    const QColor colour = pen()->pen->color;
    panel->onTextureSelectionChanged(nullptr, -1);
    EXPECT_EQ(pen()->pen->texture, nullptr);
    EXPECT_TRUE(pen()->pen->textureName.isEmpty());
    EXPECT_EQ(pen()->pen->color, colour);
}

TEST_F(ToolPanel, RefreshSelectsThePensTextureInTheStrip)
{
    CRendererSettingsPanel* panel = panelOf(brush());
    CTexture* second = drawn()->textures.at(1);
    // The pen is changed behind the panel's back, as happens when it is set from elsewhere, and
    // the refresh has to find the matching cell.
    brush()->pen->texture = second;
    panel->updateSettings();
    EXPECT_EQ(panel->brushTextureSelector->getSelectedIndex(), 1);
    EXPECT_EQ(brush()->currentTexture, second);

    // This texture is not in the drawing's list, so the strip has no cell for it and selects none.
    CTexture stranger("stranger");
    brush()->pen->texture = &stranger;
    panel->updateSettings();
    EXPECT_EQ(panel->brushTextureSelector->getSelectedIndex(), -1);
    // The stranger is destroyed when the test body ends, before the fixture is torn down, so the
    // pen must stop pointing to it here.
    brush()->pen->texture = second;
}

namespace {

// How colourful the panel's picture is at a picker's wheel (a point inside
// its disc): the wheel shows a hue, the bare panel a grey.
int saturationAtWheel(CRendererSettingsPanel* panel, CHSVColorWidget* picker, const QImage& picture)
{
    QWidget* wheel = picker->getWheel();
    // The picture was grabbed from the whole panel, so the point is converted from the wheel's
    // coordinates to the panel's. It lies halfway across and a fifth of the way down.
    const QPoint inside = wheel->mapTo(panel, QPoint(wheel->width() / 2, wheel->height() / 5));
    return QColor(picture.pixel(inside)).hsvSaturation();
}

} // namespace

TEST_F(ToolPanel, EachToolShowsItsOwnControls)
{
    // One row for each tool, with the groups of controls its panel should have.
    struct Shown
    {
        C2DMeshRender* tool;
        bool presets, contour, fill, colors, dynamics;
    };
    for (const Shown& expected : {Shown{pen(), true, true, true, true, true},
                                  Shown{area->freeHandCubicMeshRender, true, true, true, true, true},
                                  Shown{brush(), true, false, true, true, true},
                                  Shown{area->freeHandBrushMeshRender, true, false, true, true, true},
                                  Shown{eraser(), false, false, false, false, true}}) {
        CRendererSettingsPanel* panel = panelOf(expected.tool);
        // Names the tool in every failure message from this pass of the loop.
        SCOPED_TRACE(expected.tool->getDescription().toStdString());
        // Preset buttons and dynamics are not created at all for tools without them, so the
        // pointers are tested. The colour controls exist in every panel and are merely hidden, so
        // their visibility is tested instead.
        EXPECT_EQ(panel->btnSaveBrush != nullptr, expected.presets);
        EXPECT_EQ(panel->btnLoadBrush != nullptr, expected.presets);
        // isVisibleTo asks whether the widget would show if the panel did, so the answer holds
        // even when the panel is not on screen.
        EXPECT_EQ(panel->colorsItem->isVisibleTo(panel), expected.colors);
        EXPECT_EQ(panel->dynamicsItem != nullptr, expected.dynamics);
        for (QWidget* w : std::initializer_list<QWidget*>{panel->foregroundColorWidget, panel->btnForegroundDialog,
                                                         panel->btnForegroundDropper, panel->btnSendForegroundToFill,
                                                         panel->btnSendFillToForeground})
            EXPECT_EQ(w->isVisibleTo(panel), expected.contour && expected.colors);
        for (QWidget* w : std::initializer_list<QWidget*>{panel->fillColorWidget, panel->btnFillDialog,
                                                         panel->btnFillDropper})
            EXPECT_EQ(w->isVisibleTo(panel), expected.fill);

        // The flags could be right while the picture is not, so the panel is also painted and
        // sampled where each wheel would be.
        const QImage picture = panel->grab().toImage();
        if (expected.colors) {
            EXPECT_EQ(saturationAtWheel(panel, panel->fillColorWidget, picture) > 100, expected.fill);
            EXPECT_EQ(saturationAtWheel(panel, panel->foregroundColorWidget, picture) > 100, expected.contour);
            bool contourLegend = false;
            // The legend has no member to ask, so it is found by its text, and it counts only when
            // it would be visible.
            for (QLabel* label : panel->colorsPanel->findChildren<QLabel*>())
                contourLegend |= label->text() == "Contour" && label->isVisibleTo(panel);
            EXPECT_EQ(contourLegend, expected.contour);
        }
    }
}

TEST_F(ToolPanel, TheFillPickerHoldsThePenColourOfToolsWithoutStroke)
{
    // The two colours differ, so the picker shows which one it reads. For the brush it must be the
    // pen's colour, and fillColor is ignored.
    brush()->pen->color = QColor(200, 10, 10);
    brush()->fillColor = QColor(0, 0, 250);
    CRendererSettingsPanel* panel = panelOf(brush());
    panel->updateSettings();
    EXPECT_EQ(panel->fillColorWidget->getColor(), QColor(200, 10, 10));

    // The pen tool has both a contour and a fill, so each picker shows its own field of the tool.
    pen()->fillColor = QColor(0, 0, 250);
    pen()->foregroundColor = QColor(0, 250, 0);
    CRendererSettingsPanel* penPanel = panelOf(pen());
    penPanel->updateSettings();
    EXPECT_EQ(penPanel->fillColorWidget->getColor(), QColor(0, 0, 250));
    EXPECT_EQ(penPanel->foregroundColorWidget->getColor(), QColor(0, 250, 0));
}

TEST_F(ToolPanel, TheWindowStacksEveryPanelAndTheCanvasShowsTheCurrentTools)
{
    window->loadAllMeshRendersToolButtons();
    QStackedWidget* stack = window->getGroupsWidget()->getPanelsStack();
    // A panel joins the stack when its tool is first chosen.
    for (C2DMeshRender* tool : {static_cast<C2DMeshRender*>(pen()), brush(), eraser(), area->bucketFillMeshRender,
                                area->spatulaMeshRender, area->importerMeshRender}) {
        tool->onActivated();
        // Without a panel the lookup below would have nothing to search for, so the test stops
        // here.
        ASSERT_NE(tool->settingsPanel, nullptr);
        // indexOf returns -1 for a widget that is not in the stack.
        EXPECT_GE(stack->indexOf(tool->settingsPanel), 0);
    }
    // Zoom and pan have no settings, so they offer no panel to stack.
    EXPECT_EQ(area->zoomMeshRender->getSettingsPanel(), nullptr);
    EXPECT_EQ(area->panMeshRender->getSettingsPanel(), nullptr);

    // The importer was activated last, so going back to the brush has to switch the stack to a
    // panel it already holds.
    brush()->onActivated();
    EXPECT_EQ(stack->currentWidget(), brush()->settingsPanel);
}
