// Colours dragged between the tool panel's palette and its colour wheels on
// the main window as the program shows it, each drag followed by the
// window's keys.
#include "ShellFixture.h"

#include <QStatusBar>
#include <functional>
#include <vector>

#include "colour/CColorPaletteWidget.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"

namespace {

const QString Filled = "Filling: the shapes you draw next are filled (Ctrl+T switches it off)";
const QString NotFilled = "Filling: the shapes you draw next are not filled (Ctrl+T switches it on)";

class WindowDrops : public ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!canvas->isValid())
            GTEST_SKIP() << "no OpenGL";
        key(Qt::Key_1, Qt::ControlModifier);
        tool = canvas->getCurrentMeshRender();
        ASSERT_TRUE(tool);
        panel = tool->getSettingsPanel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->colorPaletteWidget->isVisible());
        ASSERT_TRUE(panel->fillColorWidget->isVisible());
        ASSERT_TRUE(panel->foregroundColorWidget->isVisible());
        panel->colorPaletteWidget->grab();   // the cells get their rectangles
    }

    // Where cell i of the palette is, in the palette's coordinates.
    QPoint cell(int i) const { return panel->colorPaletteWidget->getColorAtCell(i % 15, i / 15)->rect.center(); }
    QColor cellColour(int i) const { return panel->colorPaletteWidget->getColorAtCell(i % 15, i / 15)->color; }

    // A point of `to` in the coordinates of `from`.
    static QPoint over(QWidget* from, QWidget* to, QPoint p) { return from->mapFromGlobal(to->mapToGlobal(p)); }

    // What the status bar says of the filling matches what the next shape
    // gets.
    void expectStatusTellsFilling(const char* when)
    {
        EXPECT_EQ(window->getStatusMessage().toStdString(),
                  (tool->getShouldCreateObjectAsOpaque() ? Filled : NotFilled).toStdString())
            << when;
    }

    C2DMeshRender* tool = nullptr;
    CRendererSettingsPanel* panel = nullptr;
};

} // namespace

// After every drag of a colour onto a panel, Ctrl+T at once switches the
// filling of the next shapes and the status bar tells what it is: a fill
// colour chosen turns filling on, and says so.
TEST_F(WindowDrops, ControlTSwitchesFillingAfterEveryColourDrag)
{
    CColorPaletteWidget* palette = panel->colorPaletteWidget;
    CColorWheelWidget* fillWheel = panel->fillColorWidget->getWheel();
    CColorWheelWidget* outlineWheel = panel->foregroundColorWidget->getWheel();
    const QPoint fillCentre = fillWheel->rect().center();

    // Filling off, as Ctrl+T leaves it and the status bar says.
    key(Qt::Key_T, Qt::ControlModifier);
    if (tool->getShouldCreateObjectAsOpaque())
        key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_FALSE(tool->getShouldCreateObjectAsOpaque());
    EXPECT_EQ(window->getStatusMessage().toStdString(), NotFilled.toStdString());

    struct Drag
    {
        const char* what;
        QWidget* from;
        QPoint start;
        QPoint end;   // in the coordinates of `from`
        // The colour that lands, read before the drag, and where it is read
        // after it.
        std::function<QColor()> dragged;
        std::function<QColor()> landed;
    };
    auto fill = [this] { return panel->fillColorWidget->getColor(); };
    auto outline = [this] { return panel->foregroundColorWidget->getColor(); };
    auto colourOf = [this](int i) { return [this, i] { return cellColour(i); }; };
    // The wheel is dragged from its corner, outside the colour circle.
    const std::vector<Drag> drags = {
        {"palette cell onto the fill wheel", palette, cell(3), over(palette, fillWheel, fillCentre), colourOf(3), fill},
        {"palette cell onto the outline wheel", palette, cell(5),
         over(palette, outlineWheel, outlineWheel->rect().center()), colourOf(5), outline},
        {"fill wheel onto a palette cell", fillWheel, QPoint(3, 3), over(fillWheel, palette, cell(20)), fill,
         colourOf(20)},
        {"palette cell onto another", palette, cell(7), cell(8), colourOf(7), colourOf(8)},
        {"palette cell onto the fill wheel again", palette, cell(9), over(palette, fillWheel, fillCentre),
         colourOf(9), fill},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        const QColor colour = d.dragged();
        drag(d.from, {d.start, (d.start + d.end) / 2, d.end});
        QCoreApplication::processEvents();
        EXPECT_EQ(d.landed().rgba(), colour.rgba());
        expectStatusTellsFilling("after the drag");
        for (int press = 0; press < 2; ++press) {
            const bool filled = tool->getShouldCreateObjectAsOpaque();
            key(Qt::Key_T, Qt::ControlModifier);
            EXPECT_NE(tool->getShouldCreateObjectAsOpaque(), filled) << "press " << press;
            expectStatusTellsFilling("after Ctrl+T");
        }
    }
    // The last drop chose the fill colour of the shapes drawn next.
    EXPECT_EQ(tool->fillColor.rgba(), cellColour(9).rgba());
}
