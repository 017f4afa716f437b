// The example documents that ship beside the program (data/examples): each
// opens without complaint, holds a sound document and draws something.
// DISABLED_WriteExampleDocuments made them with the program's own code:
//   build/tests/test_canvas --gtest_also_run_disabled_tests
//       --gtest_filter='ExampleDocuments.DISABLED_WriteExampleDocuments'
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <cmath>
#include <functional>

#include "CanvasFixture.h"
#include "document/CResolution.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"
#include "support/DocumentInvariants.h"
#include "support/TestPaths.h"

namespace {

// Three writers build small drawings through the canvas fixture and save them as .vel files in one
// folder; the tests load whatever .vel files they find there. Each writer starts a new drawing,
// adds objects with shape and, where something moves, has animate turn a per-frame placement rule
// into keyframes before saving. Message boxes raised on the way are collected as text, so a
// complaint while loading becomes a test failure. The writers and the motion test share an
// unwritten rule: the moving object is added last.
constexpr double Pi = 3.14159265358979323846;

QString examplesFolder()
{
    return QDir::cleanPath(testDataPath() + "/../../data/examples");
}

class ExampleDocuments : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // Answers Ok at once and keeps the text. The list is not emptied between files, so one
        // complaint also fails the checks of the files loaded after it.
        prompts.message = [this](int, const QString& title, const QString& text, int) {
            messages << title + ": " + text;
            return int(QMessageBox::Ok);
        };
    }

    // A pen object of the points; closed ones are filled with fill.
    C2DMesh* shape(const std::vector<QPointF>& points, QColor stroke, float width, bool closed, QColor fill)
    {
        C2DMesh* object = area->cubicMeshRender->createMesh();
        object->setForegroundColor(stroke);
        object->setFillColor(fill);
        object->isClosed = closed;
        object->isOpaque = closed;
        for (const QPointF& p : points) {
            CPen pen;
            pen.color = stroke;
            // Equal minimum, maximum and nominal widths leave the stroke no range to vary in.
            pen.width = width;
            pen.minWidth = width;
            pen.maxWidth = width;
            if (C2DVertex* v = object->addPoint(float(p.x()), float(p.y()), &pen, -1); v->pen)
                v->pen->alphaV = 1.0f;
        }
        frame()->add(object);
        return object;
    }

    // The last point stops one step short of the first, so the outline relies on isClosed to join
    // up. With 10 points around (640, 200) and radius 70, point 0 is (710, 200) and point 5 is
    // (570, 200).
    static std::vector<QPointF> ellipse(QPointF centre, double rx, double ry, int points)
    {
        std::vector<QPointF> out;
        for (int i = 0; i < points; ++i) {
            const double a = 2 * Pi * i / points;
            out.emplace_back(centre.x() + rx * std::cos(a), centre.y() + ry * std::sin(a));
        }
        return out;
    }

    // Gives every object frames 0 to last, placed by place(object index,
    // frame) and then shown at frame 0.
    void animate(int last, const std::function<void(int, int)>& place)
    {
        drawn()->frameStart = 0;
        drawn()->frameEnd = last;
        // The frames have to exist before saveKeyFrame writes to them; last is inclusive, hence
        // one more.
        for (C2DMesh* object : frame()->meshes)
            object->setFrameCount(unsigned(last + 1));
        for (int f = 0; f <= last; ++f)
            for (int i = 0; i < frame()->getCount(); ++i) {
                // place edits the live vertices and saveKeyFrame then stores that pose. Objects
                // that place leaves alone get the same pose in every frame.
                place(i, f);
                frame()->get(i)->saveKeyFrame(f);
            }
        // The live vertices still hold the pose of the last frame here, so frame 0 is loaded back
        // before the drawing is saved.
        for (C2DMesh* object : frame()->meshes)
            object->loadKeyFrame(0, false);
        drawn()->currentFrame = 0;
    }

    bool saveAs(const QString& folder, const QString& name)
    {
        // save takes no path, so the target is set on the drawing first.
        drawn()->filePath = folder + "/" + name;
        return drawn()->save();
    }

    void writeBouncingBall(const QString& folder)
    {
        area->newDrawn(CResolution("NewResolution", 1280, 720, 0), QColor(250, 246, 236));
        drawn()->frameRate = 24;
        shape({{80, 600}, {640, 604}, {1200, 600}}, QColor(70, 60, 50), 3.0f, false, Qt::transparent);
        C2DMesh* shadow = shape(ellipse({640, 606}, 60, 10, 8), QColor(0, 0, 0, 0), 0.8f, true, QColor(0, 0, 0, 60));
        C2DMesh* ball = shape(ellipse({640, 200}, 70, 70, 10), QColor(120, 30, 20), 2.5f, true, QColor(224, 72, 44));
        // Each frame scales this resting outline, not the previous frame's, so the scaling does
        // not build up.
        const std::vector<QPointF> shadowRest = ellipse({640, 606}, 60, 10, 8);
        // One bounce every 24 frames: a parabola, squashed where it lands.
        animate(47, [&](int index, int f) {
            const double t = double(f % 24) / 24.0;
            const double height = 4 * t * (1 - t);
            // Y grows downwards: the centre is at 530 on landing and 150 at the top, which frame
            // 12 reaches.
            const double y = 530 - 380 * height;
            // Only frames 0 and 24 are squashed, as frames 1 and 23 already have a height of about
            // 0.16. At height 0 squash is 0.76: the ball is 53.2 high and about 92 wide from its
            // centre, which moves down to 546.8, so the underside stays at 600.
            const double squash = height < 0.08 ? 1.0 - (0.08 - height) * 3 : 1.0;
            if (frame()->get(index) == ball) {
                // The point count must equal the one the ball was made with, since the loop
                // overwrites its vertices by index.
                const std::vector<QPointF> points = ellipse({640, y + 70 * (1 - squash)}, 70 / squash, 70 * squash, 10);
                for (size_t v = 0; v < points.size(); ++v) {
                    ball->vertices[v]->x = float(points[v].x());
                    ball->vertices[v]->y = float(points[v].y());
                }
            } else if (frame()->get(index) == shadow) {
                // The shadow has its full half-width of 60 at landing and shrinks to 36 when the
                // ball is highest.
                const double grow = 0.6 + 0.4 * (1 - height);
                for (size_t v = 0; v < shadowRest.size(); ++v) {
                    shadow->vertices[v]->x = float(640 + (shadowRest[v].x() - 640) * grow);
                    shadow->vertices[v]->y = float(shadowRest[v].y());
                }
            }
        });
        ASSERT_TRUE(saveAs(folder, "Bouncing ball.vel"));
    }

    void writeHillsAtDusk(const QString& folder)
    {
        area->newDrawn(CResolution("NewResolution", 1280, 720, 0), QColor(252, 214, 170));
        shape(ellipse({930, 250}, 90, 90, 12), QColor(240, 150, 40), 1.0f, true, QColor(250, 190, 70));
        // The last two points are the page's bottom corners, so the fill reaches down to the edge.
        shape({{0, 470}, {260, 380}, {520, 450}, {800, 360}, {1280, 430}, {1280, 720}, {0, 720}},
              QColor(70, 110, 80), 1.5f, true, QColor(96, 150, 104));
        shape({{0, 560}, {340, 500}, {700, 580}, {1000, 520}, {1280, 570}, {1280, 720}, {0, 720}},
              QColor(40, 80, 55), 1.5f, true, QColor(58, 112, 74));
        for (const QPointF& at : {QPointF(300, 180), QPointF(380, 230), QPointF(460, 170)})
            shape({at + QPointF(-24, -8), at, at + QPointF(24, -8)}, QColor(60, 50, 60), 2.0f, false,
                  Qt::transparent);
        ASSERT_TRUE(saveAs(folder, "Hills at dusk.vel"));
    }

    void writePendulum(const QString& folder)
    {
        area->newDrawn(CResolution("NewResolution", 1280, 720, 0), QColor(236, 242, 248));
        drawn()->frameRate = 30;
        const QPointF pivot(640, 80);
        shape({{540, 80}, {740, 80}}, QColor(60, 60, 70), 4.0f, false, Qt::transparent);
        // Vertex 0 stays on the pivot and only vertex 1 is moved later. The rod's 420 plus the
        // bob's radius of 40 gives the 460 to the bob's centre, so the rod ends at its rim.
        C2DMesh* rod = shape({pivot, pivot + QPointF(0, 420)}, QColor(90, 90, 100), 2.0f, false, Qt::transparent);
        C2DMesh* bob = shape(ellipse(pivot + QPointF(0, 460), 40, 40, 10), QColor(30, 60, 120), 2.0f, true,
                             QColor(70, 120, 200));
        // One swing of 60 frames, 30 degrees each way.
        animate(59, [&](int index, int f) {
            // The angle is measured from straight down: 30 degrees at frame 0, 0 at frame 15, -30
            // at frame 30. Frame 60 would repeat frame 0, so the loop ends at 59.
            const double angle = (Pi / 6) * std::cos(2 * Pi * f / 60.0);
            const QPointF along(std::sin(angle), std::cos(angle));
            if (frame()->get(index) == rod) {
                rod->vertices[1]->x = float(pivot.x() + 420 * along.x());
                rod->vertices[1]->y = float(pivot.y() + 420 * along.y());
            } else if (frame()->get(index) == bob) {
                const std::vector<QPointF> points = ellipse(pivot + 460 * along, 40, 40, 10);
                for (size_t v = 0; v < points.size(); ++v) {
                    bob->vertices[v]->x = float(points[v].x());
                    bob->vertices[v]->y = float(points[v].y());
                }
            }
        });
        ASSERT_TRUE(saveAs(folder, "Pendulum.vel"));
    }

    QStringList messages;
};

QStringList exampleFiles()
{
    QStringList files;
    for (const QString& name : QDir(examplesFolder()).entryList({"*.vel"}, QDir::Files, QDir::Name))
        files << examplesFolder() + "/" + name;
    return files;
}

} // namespace

TEST_F(ExampleDocuments, DISABLED_WriteExampleDocuments)
{
    ASSERT_TRUE(QDir().mkpath(examplesFolder()));
    // A failed assertion inside a writer leaves only that writer; the following ones still run.
    writeBouncingBall(examplesFolder());
    writeHillsAtDusk(examplesFolder());
    writePendulum(examplesFolder());
}

TEST_F(ExampleDocuments, EveryExampleOpensAndIsSound)
{
    const QStringList files = exampleFiles();
    // Stops a missing or empty folder from passing because the loop had nothing to check.
    ASSERT_GE(files.size(), 3);
    for (const QString& file : files) {
        SCOPED_TRACE(qPrintable(file));
        area->loadDrawn(file);
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
        EXPECT_EQ(drawn()->filePath, file);
        EXPECT_GE(frame()->getCount(), 3);
        // Loading alone must not mark the drawing as changed.
        EXPECT_FALSE(area->hasUnsavedChanges());
        expectDocumentInvariants(drawn());
    }
}

TEST_F(ExampleDocuments, TheAnimatedExamplesMoveOverTheirFrames)
{
    for (const char* name : {"Bouncing ball.vel", "Pendulum.vel"}) {
        SCOPED_TRACE(name);
        area->loadDrawn(examplesFolder() + "/" + name);
        ASSERT_TRUE(messages.isEmpty());
        EXPECT_GE(drawn()->frameEnd, 40);
        // The ball and the bob were each added last, which is how the moving object is found.
        C2DMesh* moving = frame()->get(frame()->getCount() - 1);
        // Guards the keyframe indexing below.
        ASSERT_GE(moving->getFrameCount(), int(drawn()->frameEnd + 1));
        const C2DVertex* v = moving->vertices[0];
        const QPointF first(v->keyframes[0].x, v->keyframes[0].y);
        // A quarter of the way is frame 11 for the ball and 14 for the pendulum, both far from the
        // start. Halfway, at frame 23, the ball would be nearly back on the ground.
        const QPointF middle(v->keyframes[int(drawn()->frameEnd / 4)].x, v->keyframes[int(drawn()->frameEnd / 4)].y);
        EXPECT_GT(QLineF(first, middle).length(), 20.0);
        EXPECT_FALSE(moving->isInvalidAtFrame(0));
    }
}

TEST_F(ExampleDocuments, EachExampleDrawsOnThePage)
{
    showCanvas(area, QSize(400, 300));
    // A skip or fatal failure inside showCanvas returns only from that helper, so the test has to
    // stop itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const QString& file : exampleFiles()) {
        SCOPED_TRACE(qPrintable(file));
        area->loadDrawn(file);
        area->centerDrawn();
        const QImage shown = frameImage(area);
        // The page's own colour fills most of it; the drawing adds colours
        // that are neither the page nor the canvas around it.
        const QColor page = drawn()->backgroundColor;
        int drawnPixels = 0;
        // Every second pixel each way gives 90 rows of 170 points.
        for (int y = 60; y < 240; y += 2)
            for (int x = 30; x < 370; x += 2) {
                const QColor c = shown.pixelColor(x, y);
                // Summing the three channel differences ignores tints close to the page colour.
                // The ball's fill against its page gives 26 + 174 + 192 = 392, well over the
                // limit.
                if (std::abs(c.red() - page.red()) + std::abs(c.green() - page.green())
                        + std::abs(c.blue() - page.blue())
                    > 60)
                    ++drawnPixels;
            }
        // The sparsest example (a thin pendulum) shows about 200 of the
        // 15,300 points read.
        EXPECT_GT(drawnPixels, 150);
    }
}
