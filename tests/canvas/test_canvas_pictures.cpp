// Whole canvas frames of a scene with every kind of stroke, at the fitted
// view, after wheel-like zooms and pans, and with part of the scene frozen
// below a selected object, in both rendering profiles. Each frame is checked
// against its recording (tests/data/pictures), so a change of the drawing
// code or of the frozen layer must leave every pixel as it was.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include "CanvasFixture.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "support/RecordedPictures.h"

namespace {

struct PenLook {
    QColor color;
    float width;
    bool textured;
};

} // namespace

class CanvasPictures : public CanvasFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.setValue("useHighProfileRendering", GetParam());
        file.sync();
        CanvasFixture::SetUp();
        area->resize(400, 300);
        area->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(area));
        if (!area->isValid() || !area->isRenderingReady())
            GTEST_SKIP() << "no OpenGL framebuffers";
        area->centerDrawn();
        buildScene();
    }

    void TearDown() override
    {
        CanvasFixture::TearDown();
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.remove("useHighProfileRendering");
    }

    C2DMeshRender* renderer(int kind) const { return area->getMeshRenderByKind(kind); }

    C2DMesh* stroke(int kind, std::initializer_list<QPointF> points, const PenLook& look, bool closed = false)
    {
        C2DMeshRender* tool = renderer(kind);
        C2DMesh* object = tool->createMesh();
        CPen pen;
        tool->pen->copyTo(&pen);
        pen.color = look.color;
        pen.width = look.width;
        pen.texture = look.textured ? drawn()->findTexture("brush") : nullptr;
        pen.textureName = pen.texture ? pen.texture->name : QString();
        for (const QPointF& p : points) {
            C2DVertex* v = object->addPoint(float(p.x()), float(p.y()), &pen, -1);
            v->color = look.color;
        }
        object->isClosed = closed;
        frame()->add(object);
        return object;
    }

    void buildScene()
    {
        // Wide opaque pen: joints and caps.
        stroke(100, {{150, 150}, {600, 420}, {900, 180}, {1300, 500}}, {QColor(10, 20, 30), 40, false});
        // Thin, middle and fractional widths.
        stroke(100, {{100, 700}, {700, 650}, {1200, 900}}, {QColor(200, 30, 30), 1, false});
        stroke(100, {{100, 800}, {700, 750}, {1200, 1000}}, {QColor(30, 160, 30), 3.5f, false});
        stroke(100, {{1400, 100}, {1800, 300}, {1500, 700}}, {QColor(20, 20, 160), 9.25f, false});
        // Translucent pen: soft discs.
        stroke(100, {{300, 950}, {900, 850}, {1700, 1000}}, {QColor(120, 0, 120, 128), 12, false});
        // Textured pen with noise.
        C2DMesh* textured = stroke(100, {{200, 300}, {800, 200}, {1600, 600}}, {QColor(0, 90, 200), 30, true});
        for (C2DVertex* v : textured->vertices) {
            v->pen->noise = 20;
            v->pen->positionNoise = 6;
        }
        // A filled closed shape carrying a brush and an eraser stroke.
        C2DMesh* shape = stroke(100, {{1000, 550}, {1500, 600}, {1450, 950}, {1050, 900}}, {QColor(0, 0, 0), 4, false}, true);
        shape->isOpaque = true;
        shape->setFillColor(QColor(250, 220, 90));
        C2DMesh* brush = stroke(101, {{950, 700}, {1250, 650}, {1550, 800}}, {QColor(200, 60, 0), 60, true});
        C2DMesh* eraser = stroke(102, {{1100, 600}, {1300, 900}}, {QColor(0, 0, 0), 30, true});
        shape->addBrush(brush);
        shape->addBrush(eraser);
        // A plain filled shape without outline.
        C2DMesh* fill = stroke(100, {{1600, 800}, {1850, 820}, {1750, 1050}}, {QColor(0, 0, 0), 0, false}, true);
        fill->isOpaque = true;
        fill->setFillColor(QColor(60, 180, 200, 200));
        // The top stroke, drawn live above the frozen layer.
        stroke(100, {{50, 500}, {900, 560}, {1850, 480}}, {QColor(90, 60, 30), 6, false});
    }

    QImage frameImage()
    {
        area->draw();
        return area->grabFrameBuffer();
    }

    void checkFrame() { RecordedPictures::check(frameImage()); }
};

TEST_P(CanvasPictures, SceneAtTheFittedViewZoomedAndPanned)
{
    checkFrame();
    // Zoom in about a point off the centre, then pan, then zoom out.
    const float scale = area->scale;
    area->scale = scale * 1.25f;
    area->offsetX = area->offsetX * 1.25f - 31.5f;
    area->offsetY = area->offsetY * 1.25f - 18.0f;
    checkFrame();
    area->offsetX += 37.5f;
    area->offsetY -= 12.25f;
    checkFrame();
    area->scale = scale * 0.8f;
    area->offsetX = 61.0f;
    area->offsetY = 70.0f;
    checkFrame();
    area->scale = scale * 3.0f;
    area->offsetX = -420.0f;
    area->offsetY = -150.0f;
    checkFrame();
}

TEST_P(CanvasPictures, SceneWithTheLowerObjectsFrozen)
{
    // The shape is selected: the strokes below it come from the frozen
    // layer, the shape and the rest are drawn live.
    area->addMeshToSelection(frame()->get(6), false, false, false);
    checkFrame();
    checkFrame();
    area->scale *= 1.1f;
    checkFrame();
    area->clearSelection();
    area->refresh(true);
    checkFrame();
}

INSTANTIATE_TEST_SUITE_P(Profiles, CanvasPictures, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "High" : "Low"; });
