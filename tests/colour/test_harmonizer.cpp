/*
 * Checks the colour harmonizer at three levels: the algorithms on bare colour lists, their use on
 * a drawing's fills and background, and the shortcut that repeats the stored choice. The drawing
 * tests go through the static HarmonizeCurrentDrawn, which takes its palette from the grid that
 * the fixture registers, so that grid has to be the first one alive. Expected values are exact, so
 * the way each algorithm rounds or truncates is part of what is tested.
 */
#include <gtest/gtest.h>

#include <QShortcut>

#include "canvas/CanvasFixture.h"
#include "colour/CColorHarmonizer.h"
#include "colour/CColorPaletteWidget.h"
#include "renderers/CCubicMeshRender.h"

namespace {

QColor hsl(int h, int s, int l)
{
    return QColor::fromHsl(h, s, l);
}

::testing::AssertionResult hasHsl(const QColor& color, int h, int s, int l)
{
    // Components are compared because == on QColor is false for one colour stored once as RGB and
    // once as HSL. A grey has hue -1 here.
    int ch = 0, cs = 0, cl = 0;
    color.getHsl(&ch, &cs, &cl);
    if (ch == h && cs == s && cl == l && color.alpha() == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "hsl(" << ch << ", " << cs << ", " << cl << ") alpha " << color.alpha()
                                         << ", expected hsl(" << h << ", " << s << ", " << l << ")";
}

} // namespace

TEST(ColorHarmonizer, EachAlgorithmOnKnownColours)
{
    using H = CColorHarmonizer;
    {
        // Each colour goes halfway to the mean of the list. The mean is (50, 150, 150), so hue 0
        // becomes 25 and saturation 200 becomes 175.
        const QVector<QColor> out = H::harmonizeColors({hsl(0, 200, 100), hsl(100, 100, 200)});
        ASSERT_EQ(out.size(), 2);
        EXPECT_TRUE(hasHsl(out[0], 25, 175, 125));
        EXPECT_TRUE(hasHsl(out[1], 75, 125, 175));
    }
    // The rules turn the hue by 30, 180 or 120 degrees, modulo 360: 350 + 30 = 380 gives 20. A
    // type outside the enum leaves the colour as it is.
    EXPECT_TRUE(hasHsl(H::harmonizeByColorRules({hsl(350, 100, 100)}, H::Analogous)[0], 20, 100, 100));
    EXPECT_TRUE(hasHsl(H::harmonizeByColorRules({hsl(10, 100, 100)}, H::Complementary)[0], 190, 100, 100));
    EXPECT_TRUE(hasHsl(H::harmonizeByColorRules({hsl(300, 100, 100)}, H::Triadic)[0], 60, 100, 100));
    EXPECT_TRUE(hasHsl(H::harmonizeByColorRules({hsl(300, 100, 100)}, H::HarmonyType(9))[0], 300, 100, 100));
    {
        // A grey stays grey under a rule.
        const QColor grey = H::harmonizeByColorRules({QColor(90, 90, 90)}, H::Triadic)[0];
        EXPECT_EQ(grey.red(), grey.green());
        EXPECT_EQ(grey.green(), grey.blue());
    }
    {
        QVector<QColor> colors{hsl(350, 200, 100), hsl(105, 200, 100), QColor::fromHsl(0, 0, 4)};
        QVector<QColor> palette{hsl(10, 200, 100), hsl(100, 200, 100), hsl(110, 200, 100), QColor()};
        const QVector<QColor> out = H::mapToClosestPaletteColor(colors, palette);
        EXPECT_EQ(out[0], palette[0]);    // around the circle: 20 degrees
        EXPECT_EQ(out[1], palette[1]);    // a tie: the first cell wins
        EXPECT_FALSE(out[2].isValid());   // the nearest is an empty cell
    }
    // The empty cell counts as (0, 0, 0) in the palette's mean, which is therefore (50, 50, 50);
    // halfway from (10, 30, 70) is (30, 40, 60). Skipping the cell would give (55, 65, 85).
    EXPECT_TRUE(hasHsl(H::harmonizeColorsWithPalette({hsl(10, 30, 70)}, {hsl(100, 100, 100), QColor()})[0], 30, 40, 60));
    {
        // A grey pulled toward pure red: the hue step truncates to 0 and wraps.
        QVector<QColor> colors{hsl(-1, 0, 100)};
        QVector<QColor> palette{hsl(0, 255, 128), hsl(0, 255, 128)};
        // Saturation and lightness go a tenth of the way and are truncated as well: 25.5 to 25,
        // 102.8 to 102.
        EXPECT_TRUE(hasHsl(H::harmonizeByColorWithPaletteSemblance(colors, palette)[0], 359, 25, 102));
    }
    // A tenth of the way again, but rounded: the hue goes 35 degrees forward across 0, so 353.5
    // gives 354, 110.5 gives 111 and 105.5 gives 106.
    EXPECT_TRUE(hasHsl(H::harmonizeByColorWithPaletteSemblanceLumem1({hsl(350, 100, 100)}, {hsl(25, 205, 155)})[0],
                       354, 111, 106));
    EXPECT_TRUE(hasHsl(H::harmonizeByColorWithPaletteSemblanceLumem1({hsl(358, 100, 100)}, {hsl(20, 100, 100)})[0],
                       0, 100, 100));
    {
        const QVector<QColor> palette{hsl(40, 100, 250), hsl(80, 100, 30)};
        // Lumem2 leaves lightness out of both the choice and the result: hue 40 is nearest, and a
        // tenth of 10 degrees gives 31. Lumem1 counts lightness, so it picks hue 80 at the same
        // lightness and gives 35.
        EXPECT_TRUE(hasHsl(H::harmonizeByColorWithPaletteSemblanceLumem2({hsl(30, 100, 30)}, palette)[0], 31, 100, 30));
        EXPECT_TRUE(hasHsl(H::harmonizeByColorWithPaletteSemblanceLumem1({hsl(30, 100, 30)}, palette)[0], 35, 100, 30));
    }
    // The second cell is nearest. Halves round up: 100.5 gives 101 and 99.5 gives 100.
    EXPECT_EQ(H::harmonizeByColorWithPaletteRGB({QColor(100, 100, 100)}, {QColor(200, 0, 0), QColor(105, 100, 95)})[0],
              QColor(101, 100, 100));
}

TEST(ColorHarmonizer, EmptyListsGiveEmptyResults)
{
    using H = CColorHarmonizer;
    QVector<QColor> none;
    QVector<QColor> some{Qt::red, Qt::blue};
    EXPECT_TRUE(H::harmonizeColors(none).isEmpty());
    EXPECT_TRUE(H::harmonizeByColorRules(none, H::Analogous).isEmpty());
    // An empty palette gives an empty list, not the input colours, so a caller can't index the
    // result by its own colours without checking.
    for (auto* palette : {&none}) {
        EXPECT_TRUE(H::mapToClosestPaletteColor(some, *palette).isEmpty());
        EXPECT_TRUE(H::harmonizeColorsWithPalette(some, *palette).isEmpty());
        EXPECT_TRUE(H::harmonizeByColorWithPaletteSemblance(some, *palette).isEmpty());
        EXPECT_TRUE(H::harmonizeByColorWithPaletteSemblanceLumem1(some, *palette).isEmpty());
        EXPECT_TRUE(H::harmonizeByColorWithPaletteSemblanceLumem2(some, *palette).isEmpty());
        EXPECT_TRUE(H::harmonizeByColorWithPaletteRGB(some, *palette).isEmpty());
        EXPECT_TRUE(H::mapToClosestPaletteColor(*palette, some).isEmpty());
        EXPECT_TRUE(H::harmonizeColorsWithPalette(*palette, some).isEmpty());
    }
}

// The canvas with a document and the first palette grid.
class HarmonizeDrawn : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(CColorPaletteWidget::AllColorPaletteWidgets.isEmpty());
        grid = std::make_unique<CColorPaletteWidget>();
        grid->setRowCount(1);
        grid->setColumnCount(2);
        grid->getColorAtCell(0, 0)->color = QColor(0, 0, 255, 200);
        grid->getColorAtCell(1, 0)->color = QColor(255, 0, 0);
    }

    void TearDown() override
    {
        // The grid goes before the canvas, and its destruction has to take it off the static list,
        // which the next SetUp expects to be empty.
        grid.reset();
        CanvasFixture::TearDown();
    }

    C2DMesh* addFilled(QColor fill, float x)
    {
        C2DMesh* object = addObject(area->cubicMeshRender, {{x, 0}, {x + 10, 0}, {x + 10, 10}});
        object->setFillColor(fill);
        return object;
    }

    using D = CColorHarmonizerDialog;
    std::unique_ptr<CColorPaletteWidget> grid;
};

TEST_F(HarmonizeDrawn, RecoloursEveryFillAndTheBackgroundInOneUndoStep)
{
    QColor fill = hsl(30, 200, 100);
    fill.setAlpha(128);
    C2DMesh* a = addFilled(fill, 0);
    C2DMesh* b = addFilled(fill, 20);
    drawn()->backgroundColor = hsl(60, 100, 200);

    ASSERT_TRUE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::HarmonizeByColorRules, D::Complementary, D::Lumem1));
    for (C2DMesh* object : {a, b}) {
        EXPECT_EQ(object->fillColor().hslHue(), 210);
        EXPECT_EQ(object->fillColor().alpha(), 128);
    }
    EXPECT_EQ(drawn()->backgroundColor.hslHue(), 240);
    EXPECT_EQ(window->getStatusMessage(), "Color Harmonizer was applyed!");

    ASSERT_TRUE(area->rollbackDrawn());
    // The objects are taken from the frame again, so the check does not rely on undo keeping the
    // same pointers.
    for (C2DMesh* object : frame()->meshes)
        EXPECT_EQ(object->fillColor(), fill);
    EXPECT_EQ(drawn()->backgroundColor, hsl(60, 100, 200));
}

TEST_F(HarmonizeDrawn, WithFullySelectedObjectsOnlySelectedObjectsChange)
{
    C2DMesh* full = addFilled(hsl(30, 200, 100), 0);
    C2DMesh* partial = addFilled(hsl(90, 200, 100), 20);
    C2DMesh* other = addFilled(hsl(150, 200, 100), 40);
    drawn()->backgroundColor = hsl(60, 100, 200);
    for (C2DVertex* v : full->vertices)
        area->addVertexToSelection(v, false);
    // One selected vertex is enough for this object to be recoloured, but only because another
    // object is selected in full; that one switches the call to the selection and leaves the
    // background alone.
    area->addVertexToSelection(partial->vertices.front(), false);

    ASSERT_TRUE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::HarmonizeByColorRules, D::Analogous, D::Lumem1));
    EXPECT_EQ(full->fillColor().hslHue(), 60);
    EXPECT_EQ(partial->fillColor().hslHue(), 120);
    EXPECT_EQ(other->fillColor().hslHue(), 150);
    EXPECT_EQ(drawn()->backgroundColor, hsl(60, 100, 200));
    EXPECT_EQ(window->getStatusMessage(), "Color Harmonizer was applyed only on selected objects!");

    // No object fully selected: the whole drawing.
    area->clearSelection();
    area->addVertexToSelection(other->vertices.front(), false);
    ASSERT_TRUE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::HarmonizeByColorRules, D::Analogous, D::Lumem1));
    EXPECT_EQ(full->fillColor().hslHue(), 90);
    EXPECT_EQ(drawn()->backgroundColor.hslHue(), 90);
    EXPECT_EQ(window->getStatusMessage(), "Color Harmonizer was applyed!");
}

TEST_F(HarmonizeDrawn, PaletteAlgorithmsKeepFillAlphaButNotTheBackgroundsOne)
{
    QColor fill(0, 0, 250, 128);
    C2DMesh* object = addFilled(fill, 0);
    drawn()->backgroundColor = QColor(250, 0, 0, 100);
    ASSERT_TRUE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::MapToClosestPaletteColor, D::Complementary, D::Lumem1));
    // The fill keeps its own alpha of 128, although the blue cell has 200.
    EXPECT_EQ(object->fillColor(), QColor(0, 0, 255, 128));
    EXPECT_EQ(drawn()->backgroundColor, QColor(255, 0, 0));    // the cell's own alpha
    object->setFillColor(QColor(0, 0, 250, 128));
    drawn()->backgroundColor = QColor(250, 0, 0, 100);
    ASSERT_TRUE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::HarmonizeByColorWithPaletteRGB, D::Complementary, D::Lumem1));
    // A tenth of the way from 250 to 255 is 250.5, rounded to 251. The background's alpha of 100
    // is lost here too.
    EXPECT_EQ(object->fillColor(), QColor(0, 0, 251, 128));
    EXPECT_EQ(drawn()->backgroundColor, QColor(251, 0, 0, 255));
}

TEST_F(HarmonizeDrawn, AnEmptyPaletteOrAnUnknownAlgorithmChangesNoColour)
{
    C2DMesh* object = addFilled(QColor(10, 20, 30), 0);
    // Without columns the palette is empty. The call still returns true and sets its message; an
    // unknown algorithm returns false and leaves the message alone.
    grid->setColumnCount(0);
    ASSERT_TRUE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::HarmonizeColorsWithPalette, D::Complementary, D::Lumem1));
    EXPECT_EQ(object->fillColor(), QColor(10, 20, 30));
    EXPECT_EQ(window->getStatusMessage(), "Color Harmonizer was applyed!");

    window->setStatusMessage("before", 0, false);
    EXPECT_FALSE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::HarmonizeAlgorithm(7), D::Complementary, D::Lumem1));
    EXPECT_EQ(object->fillColor(), QColor(10, 20, 30));
    EXPECT_EQ(window->getStatusMessage(), "before");
    // The background of a drawing without objects is harmonized alone.
    frame()->deleteMesh(object);
    drawn()->backgroundColor = hsl(100, 50, 50);
    // The mean of a single colour is that colour, so it stays the same.
    ASSERT_TRUE(CColorPaletteWidget::HarmonizeCurrentDrawn(D::HarmonizeColors, D::Complementary, D::Lumem1));
    EXPECT_TRUE(hasHsl(drawn()->backgroundColor, 100, 50, 50));
}

struct RepeatCase
{
    int algorithm;
    int option;
    int expectedHue;   // -1: nothing ran
};

class RepeatHarmonization : public HarmonizeDrawn, public ::testing::WithParamInterface<RepeatCase>
{
};

TEST_P(RepeatHarmonization, ShiftF12RunsTheStoredChoice)
{
    const RepeatCase& c = GetParam();
    drawn()->backgroundColor = hsl(10, 255, 128);
    settings->setDefaultHarmonizerOption(c.algorithm);
    settings->setDefaultHarmonizerSubOption(c.option);
    QShortcut* repeat = nullptr;
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence("Shift+F12"))
            repeat = shortcut;
    ASSERT_NE(repeat, nullptr);
    // Emitting the signal runs the connected handler without needing keyboard focus; the choice
    // has to be stored before this.
    emit repeat->activated();
    EXPECT_EQ(drawn()->backgroundColor.hslHue(), c.expectedHue < 0 ? 10 : c.expectedHue);
}

// From hue 10, algorithm 2 adds 120 degrees for option 2 and 30 for option 0. Algorithm 5 with
// option 1 goes a tenth of the way to the red cell's hue 0, giving 9. Algorithm 0 takes the red
// cell itself and ignores the option, so 7 does no harm there, while an option out of range stops
// algorithms 2 and 5.
INSTANTIATE_TEST_SUITE_P(StoredChoices, RepeatHarmonization,
                         ::testing::Values(RepeatCase{2, 2, 130}, RepeatCase{2, 0, 40}, RepeatCase{2, 3, -1},
                                           RepeatCase{-1, 0, -1}, RepeatCase{2, -1, -1}, RepeatCase{5, 2, -1},
                                           RepeatCase{5, 1, 9}, RepeatCase{0, 7, 0}));
