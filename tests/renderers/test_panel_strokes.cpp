// A tool's settings panel shapes the next stroke: strokes drawn with the real
// tools after a panel change, read back from the framebuffer; and the fill
// dropper sampling the canvas.
#include <QApplication>
#include <QPushButton>

#include "canvas/CRenderArea.h"
#include "colour/CHSVColorWidget.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/ToolFixture.h"
#include "shell/CSlider.h"

namespace {

// The number of painted pixels down the column x of a picture.
int thicknessAt(const QImage& picture, int x)
{
    // Rows with an alpha of 100 or less are not counted, which leaves faint edge pixels out of the
    // thickness.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        count += qAlpha(picture.pixel(x, y)) > 100 ? 1 : 0;
    return count;
}

} // namespace

// The strokes of a test run along the same row, so two pictures can be compared at one column, x =
// 100, halfway along.
class PanelStrokes : public ToolFixture
{
protected:
    // A free-hand stroke from (20, 100) to (180, 100) with the tool; the new
    // object drawn on its own.
    QImage drawStroke(C2DMeshRender* tool)
    {
        activate(tool);
        press(20, 100);
        for (int x = 22; x <= 180; x += 2)
            move(x, 100);
        release(180, 100);
        // Rendering the newest object by itself keeps earlier strokes, which lie in the same
        // place, out of the measured thickness and colour.
        return renderObjects({lastObject()});
    }

    CRendererSettingsPanel* panelOf(C2DMeshRender* tool)
    {
        CRendererSettingsPanel* panel = tool->getSettingsPanel();
        // The panel is brought up to date before a test changes its controls, so the test's values
        // are the last ones set.
        panel->updateSettings();
        return panel;
    }
};

TEST_F(PanelStrokes, TheSizeColourAndTransparencyOfThePenPanelShapeTheNextStroke)
{
    C2DMeshRender* pen = area->freeHandCubicMeshRender;
    CRendererSettingsPanel* panel = panelOf(pen);
    // A null item and index -1 select no texture, so the pixels can be compared with the plain
    // foreground colour.
    panel->onTextureSelectionChanged(nullptr, -1);
    panel->foregroundColorWidget->setColor(QColor(0, 0, 255), true);
    panel->penWidthSlider->setValue(200);
    const QImage thin = drawStroke(pen);

    panel->penWidthSlider->setValue(1000);
    panel->foregroundColorWidget->setColor(QColor(255, 0, 0), true);
    const QImage thick = drawStroke(pen);

    EXPECT_GT(thicknessAt(thin, 100), 0);
    EXPECT_GT(thicknessAt(thick, 100), thicknessAt(thin, 100) + 5);
    EXPECT_GT(qBlue(thin.pixel(100, 100)), 200);
    EXPECT_GT(qRed(thick.pixel(100, 100)), 200);
    // Red alone would not show that the earlier blue is gone, so the old colour is checked as
    // well.
    EXPECT_LT(qBlue(thick.pixel(100, 100)), 60);

    // The transparency is the alpha the new stroke's vertices carry.
    panel->penAlphaSlider->setValue(40);
    drawStroke(pen);
    for (C2DVertex* v : lastObject()->vertices)
        EXPECT_NEAR(v->color.alphaF(), 0.4, 0.01);
}

TEST_F(PanelStrokes, TheBrushDrawsWithTheTextureAndFillColourOfItsPanel)
{
    C2DMeshRender* brush = area->freeHandBrushMeshRender;
    CRendererSettingsPanel* panel = panelOf(brush);
    panel->fillColorWidget->setColor(QColor(0, 160, 0), true);
    panel->penWidthSlider->setValue(30);
    const QImage small = drawStroke(brush);
    panel->penWidthSlider->setValue(60);
    const QImage large = drawStroke(brush);

    EXPECT_GT(thicknessAt(large, 100), thicknessAt(small, 100));
    const QRgb centre = large.pixel(100, 100);
    // Green has to lead red by a margin, not match the panel's colour exactly, which leaves room
    // for what the texture does to it.
    EXPECT_GT(qGreen(centre), qRed(centre) + 40);
    EXPECT_EQ(lastObject()->vertices.front()->pen->texture, brush->pen->texture);
}

TEST_F(PanelStrokes, TheFillDropperTakesTheCanvasColourAndDrawsNothing)
{
    C2DMesh* square = makeObject(area->cubicMeshRender, {QPointF(20, 20), QPointF(120, 20), QPointF(120, 120),
                                                         QPointF(20, 120)},
                                 nullptr, true);
    square->setFillColor(QColor(255, 0, 0));
    square->isOpaque = true;
    // The dropper takes its colour from the canvas, so the red square has to be painted, and
    // pending events handled, before the click.
    area->refresh(true);
    area->repaint();
    QApplication::processEvents();

    C2DMeshRender* brush = area->brushMeshRender;
    CRendererSettingsPanel* panel = panelOf(brush);
    activate(brush);
    // Counted after the square is made and the tool activated, so a difference later can come only
    // from the dropper's click.
    const int objects = objectCount();
    panel->btnFillDropper->click();
    // If the dropper were not armed, the click below would go to the brush as an ordinary one, so
    // the test stops here.
    ASSERT_TRUE(panel->isSelectingFillColor);
    click(70, 70);
    EXPECT_EQ(objectCount(), objects);
    // One click uses the dropper up; the next one belongs to the tool again.
    EXPECT_FALSE(brush->isSelectingColorWithColorDropper());
    const QColor red(255, 0, 0);
    // The picked colour has to arrive in three places: the panel's widget, the tool's fill colour
    // and its pen. rgb() leaves alpha out of the comparison.
    EXPECT_EQ(panel->fillColorWidget->getColor().rgb(), red.rgb());
    EXPECT_EQ(brush->fillColor.rgb(), red.rgb());
    EXPECT_EQ(brush->pen->color.rgb(), red.rgb());
}
