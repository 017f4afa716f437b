/*
 * Exercises the canvas's list of renderers from creation to destruction: the order and kinds they
 * are registered with, lookup by kind, the choice of the first tool, the making of settings panels
 * and the steps logged at closing. Renderers are addressed by their index in workMeshRenders, so a
 * change of order there breaks many checks at once. Tests that need OpenGL or a window call
 * showCanvas first and stop if it could not deliver.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <QSize>
#include <QTest>
#include <vector>

#include "CanvasFixture.h"
#include "renderers/CCubicMeshRender.h"
#include "model/CTexture.h"
#include "renderers/CDummyMeshRender.h"
#include "renderers/CPainter.h"
#include "panels/CRendererSettingsPanel.h"
#include "selection/CGroupsWidget.h"
#include <QStackedWidget>
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "support/DebugCapture.h"
#include "model/CPen.h"
#include "shell/CSlider.h"

struct ScreensCase {
    QList<QRect> screens;
    QSize expected;
};

class RenderBackSize : public ::testing::TestWithParam<ScreensCase> {};

TEST_P(RenderBackSize, TakesTheLargestScreenInBothDimensions)
{
    EXPECT_EQ(CRenderArea::CalculateRenderAreaSize(GetParam().screens), GetParam().expected);
}

// A later screen replaces the one held only if it is both wider and taller: 1024 by 768 replaces
// 800 by 600, but 1920 by 1080 does not replace 1080 by 1920. Width and height therefore come from
// one screen and are not mixed. An empty list gives the fixed size 1920 by 1980.
INSTANTIATE_TEST_SUITE_P(
    Screens, RenderBackSize,
    ::testing::Values(
        ScreensCase{{QRect(0, 0, 2560, 1440), QRect(2560, 0, 1920, 1200)}, QSize(2560, 1440)},
        ScreensCase{{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1080, 1920)}, QSize(1920, 1080)},
        // Wider but not taller does not count, whatever the order.
        ScreensCase{{QRect(0, 0, 1080, 1920), QRect(0, 0, 1920, 1080)}, QSize(1080, 1920)},
        ScreensCase{{QRect(0, 0, 800, 600), QRect(0, 0, 1024, 768)}, QSize(1024, 768)},
        ScreensCase{{}, QSize(1920, 1980)}));

class CanvasRegistry : public CanvasFixture {};

TEST_F(CanvasRegistry, RegistersEveryRendererInItsFixedOrder)
{
    std::vector<int> kinds;
    for (C2DMeshRender* r : area->workMeshRenders)
        kinds.push_back(r->kind);
    // Kinds are not unique: 100 stands at 0 and 3, 101 at 1 and 4, and 0 and -1 occur three times
    // each. The later ones can only be reached by index, since a lookup by kind stops at the first
    // match.
    EXPECT_EQ(kinds, (std::vector<int>{100, 101, 0, 100, 101, 102, 0, 0, -1, 1001, 8798, 8799, -1, -1, 8899}));

    // The tools are the work renderers less the handle and image renderers.
    std::vector<C2DMeshRender*> tools = area->workMeshRenders;
    // The higher index goes first; erasing 9 before 10 would shift the list and take kind 8799
    // instead of 8798.
    tools.erase(tools.begin() + 10);
    tools.erase(tools.begin() + 9);
    EXPECT_EQ(area->meshRenders, tools);
    EXPECT_EQ(area->workMeshRenders[9], area->getDummyMeshRender());
    EXPECT_EQ(area->workMeshRenders[2], area->getSelector());
    EXPECT_EQ(area->workMeshRenders[14], area->getBonesSelector());
}

TEST_F(CanvasRegistry, LooksRenderersUpByKindFromTheFront)
{
    EXPECT_EQ(area->getMeshRenderByKind(100), area->workMeshRenders[0]);
    EXPECT_EQ(area->getMeshRenderByKind(100), area->cubicMeshRender);
    EXPECT_EQ(area->getMeshRenderByKind(101), area->workMeshRenders[1]);
    EXPECT_EQ(area->getMeshRenderByKind(0), area->getSelector());
    EXPECT_EQ(area->getMeshRenderByKind(-1), area->workMeshRenders[8]);
    EXPECT_EQ(area->getMeshRenderByKind(CDummyMeshRender::Kind), area->getDummyMeshRender());
    EXPECT_EQ(area->getMeshRenderByKind(8899), area->getBonesSelector());
    EXPECT_EQ(area->getMeshRenderByKind(4242), nullptr);
}

TEST_F(CanvasRegistry, NullToolOrMissingToolChangesNothing)
{
    C2DMeshRender* before = area->getCurrentMeshRender();
    area->setCurrentMeshRender(nullptr);
    EXPECT_EQ(area->getCurrentMeshRender(), before);

    // Set directly, because setCurrentMeshRender ignores null and could not produce this state.
    area->currentMeshRender = nullptr;
    area->loadRenderSettings();   // nothing to show, nothing to crash
    EXPECT_EQ(area->getCurrentMeshRender(), nullptr);
}

struct InitialToolCase {
    int setting;
    // True expects the renderer at index 0, false the one at index 3. Both have kind 100, so the
    // test compares pointers rather than kinds.
    bool expectPen;
};

class CanvasInitialTool : public ::testing::TestWithParam<InitialToolCase> {};

TEST_P(CanvasInitialTool, FollowsTheSetting)
{
    // The window reads the settings the program holds: these, or those a
    // window before them made.
    CVeluminaSettings own;
    CVeluminaSettings& settings = *CVeluminaSettings::Instance;
    // The settings instance can outlive this test, so the old value is kept and put back at the
    // end; the EXPECTs between do not leave the body early. The new value has to be in place
    // before the window is built, because initialMeshRender is checked right after construction.
    const int saved = settings.getInitialRenderTool();
    settings.setInitialRenderTool(GetParam().setting);
    CRenderWindow window;
    closeStartScreen();
    CRenderArea* area = window.getRenderArea();
    C2DMeshRender* expected = GetParam().expectPen ? area->workMeshRenders[0] : area->workMeshRenders[3];
    EXPECT_EQ(area->initialMeshRender, expected);
    // Until the tool buttons exist the pen is current, and it is the tool
    // that edit mode returns to.
    EXPECT_EQ(area->getCurrentMeshRender(), area->workMeshRenders[0]);
    EXPECT_EQ(area->previousMeshRender, area->workMeshRenders[0]);
    area->loadInitialMeshRender();
    EXPECT_EQ(area->getCurrentMeshRender(), expected);
    settings.setInitialRenderTool(saved);
}

// Of these values only 100 leads to the pen. 101 is a registered kind too, yet it gives the
// renderer at index 3, just like 0 and the unregistered 3847.
INSTANTIATE_TEST_SUITE_P(Kinds, CanvasInitialTool,
                         ::testing::Values(InitialToolCase{100, true}, InitialToolCase{3847, false},
                                           InitialToolCase{0, false}, InitialToolCase{101, false}));

TEST_F(CanvasRegistry, OpenGlStartMakesPaintersShadersIconsAndShowsTheInitialTool)
{
    showCanvas(area, QSize(320, 240), CanvasNeeds::OpenGl);
    // A skip or fatal failure inside showCanvas returns only from that helper, so the test has to
    // stop itself before it touches OpenGL objects.
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_TRUE(area->isRenderingReady());
    EXPECT_EQ(area->currentPainter, area->screenPainter);
    for (CPainter* p : {area->screenPainter, area->frozenLayerPainter, area->scenePainter})
        EXPECT_NE(p, nullptr);
    ASSERT_NE(area->getCloseShapeTexture(), nullptr);
    EXPECT_FALSE(area->getCloseShapeTexture()->isNull());
    EXPECT_NE(area->getCloseShapeTexture()->glTexture, 0u);
    ASSERT_NE(area->getContinueCreatingShapeTexture(), nullptr);
    EXPECT_FALSE(area->getContinueCreatingShapeTexture()->isNull());
    // The main window built its tool buttons and made the initial tool current.
    EXPECT_EQ(area->getCurrentMeshRender(), area->initialMeshRender);

    // The current tool's panel becomes the shown page of the panels stack.
    QStackedWidget* stack = window->getGroupsWidget()->getPanelsStack();
    area->setCurrentMeshRender(area->workMeshRenders[1]);
    area->loadRenderSettings();
    QWidget* panel = area->workMeshRenders[1]->getSettingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(stack->currentWidget(), panel);
}

TEST_F(CanvasRegistry, ToolPanelsAreMadeWhenTheirToolIsFirstChosen)
{
    C2DMeshRender* brush = area->workMeshRenders[1];
    // Width and style sheet are set while the brush has no panel yet, so the checks further down
    // prove that a panel picks both up when it is made.
    brush->pen->width = 0.17f;
    const QString style = "CRendererSettingsPanel { background: #203040; }";
    window->applyStyleSheet(style);
    showCanvas(area, QSize(320, 240), CanvasNeeds::OpenGl);
    if (IsSkipped() || HasFatalFailure())
        return;

    // After the start only the current tool has a panel, the stack's one page.
    QStackedWidget* stack = window->getGroupsWidget()->getPanelsStack();
    for (C2DMeshRender* tool : area->workMeshRenders)
        EXPECT_EQ(tool->settingsPanel != nullptr, tool == area->getCurrentMeshRender()) << tool->kind;
    EXPECT_EQ(stack->count(), 1);

    // Choosing another tool makes its panel, showing the tool's settings.
    brush->onButtonClick(true);
    auto* panel = dynamic_cast<CRendererSettingsPanel*>(brush->settingsPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(stack->currentWidget(), panel);
    EXPECT_EQ(panel->styleSheet(), style);
    // The slider counts in hundredths: 0.17 shows as 17.
    EXPECT_EQ(panel->getPenWidthSlider()->value(), 17);
    EXPECT_EQ(stack->count(), 2);

    // Coming back reuses the panels made.
    area->workMeshRenders[0]->onButtonClick(true);
    brush->onButtonClick(true);
    EXPECT_EQ(brush->settingsPanel, panel);
    EXPECT_EQ(stack->count(), 2);
}

TEST_F(CanvasRegistry, DrawingBeforeTheFirstShowDoesNothing)
{
    area->draw();
    area->refresh(true);
    EXPECT_FALSE(area->getPixelColorAt(1, 1).isValid());
    EXPECT_TRUE(area->renderMeshToImage({}).isNull());
}

namespace {

// The steps the canvas's destructor writes to the log, after its prefix.
QStringList finalizingSteps(const QStringList& messages)
{
    const QString prefix = "CRenderArea::~CRenderArea() - finalizing... ";
    QStringList steps;
    // Messages without the prefix are dropped. From the others the first word after the prefix is
    // kept, so the prefix followed by "2.2.1 text" gives "2.2.1"; what comes after that word can
    // change without breaking the tests.
    for (const QString& message : messages)
        if (message.startsWith(prefix))
            steps << message.mid(prefix.size()).section(' ', 0, 0);
    return steps;
}

} // namespace

TEST_F(CanvasRegistry, ClosingLogsEveryStepInOrderWhileOpenGlLives)
{
    showCanvas(area, QSize(320, 240), CanvasNeeds::Window);
    ASSERT_TRUE(area->isValid());
    // The capture has to exist before the release, since the steps are logged by the destructor
    // that releaseCanvas brings about.
    DebugCapture capture;
    releaseCanvas(window.get(), area);
    area = nullptr;
    EXPECT_EQ(finalizingSteps(capture.messages),
              QStringList({"1", "2", "2.1", "2.2", "2.2.1", "2.3", "2.4", "2.5", "2.6", "2.7", "2.8", "2.9", "2.10",
                           "3"}));
}

// Runs without showCanvas, so the OpenGL part of the closing is not reached. The steps match those
// of the test above up to 2.7 and then end with 2.7.1 in place of 2.8 to 3.
TEST_F(CanvasRegistry, ClosingWithoutOpenGlEndsDirectly)
{
    DebugCapture capture;
    releaseCanvas(window.get(), area);
    area = nullptr;
    EXPECT_EQ(finalizingSteps(capture.messages),
              QStringList({"1", "2", "2.1", "2.2", "2.2.1", "2.3", "2.4", "2.5", "2.6", "2.7", "2.7.1"}));
}
