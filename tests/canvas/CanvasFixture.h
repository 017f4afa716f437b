#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QGLFormat>
#include <QPointF>
#include <initializer_list>
#include <memory>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CDummyMeshRender.h"
#include "shell/CRenderWindow.h"
#include "support/MainWindowCanvas.h"
#include "support/FakePromptService.h"

// The main window's canvas, on its own, with settings and a document, not
// shown: enough for the registry, the view transform and the selection store.
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSettings = CVeluminaSettings::Instance;
        settings = std::make_unique<CVeluminaSettings>();
        CVeluminaSettings::Instance = settings.get();
        window = std::make_unique<CRenderWindow>();
        area = detachCanvas(window.get());
        area->setDrawn(new CDrawn(area));
    }

    void TearDown() override
    {
        releaseCanvas(window.get(), area);
        area = nullptr;
        window.reset();
        // The window saved the settings as it went; the next case starts
        // from the defaults.
        QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
        settings.reset();
        CVeluminaSettings::Instance = savedSettings;
    }

    // Makes the canvas of the next SetUp start in the high rendering
    // profile or the low one, through the settings file (which TearDown
    // removes).
    static void startInProfile(bool high)
    {
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.setValue("useHighProfileRendering", high);
        file.sync();
    }

    CDrawn* drawn() const { return area->getDrawn(); }
    CFrame* frame() const { return area->getKeyFrame(); }

    // An object of the renderer's kind, appended to the frame, with
    // pen-less vertices at the document points.
    C2DMesh* addObject(C2DMeshRender* renderer, std::initializer_list<QPointF> points)
    {
        auto* object = new C2DMesh(renderer);
        object->kind = renderer ? renderer->kind : 0;
        for (const QPointF& p : points)
            object->addPoint(float(p.x()), float(p.y()), nullptr, -1);
        frame()->add(object);
        return object;
    }

    // A pen stroke through the document points, in one colour and width,
    // appended to the frame.
    C2DMesh* addPenStroke(std::initializer_list<QPointF> points, const QColor& color, float width)
    {
        return ::addPenStroke(area, points, color, width);
    }

    // The i-th of a set of overlapping pen strokes starting at `start`: four
    // widths in turn, every third semi-transparent, every fifth filled.
    C2DMesh* addVariedStroke(int i, QPointF start)
    {
        const float widths[] = {1.5f, 3.0f, 6.0f, 14.0f};
        const QColor colour = QColor::fromHsv((i * 47) % 360, 200, 200, i % 3 == 0 ? 110 : 255);
        C2DMesh* object = addPenStroke(
            {start, start + QPointF(180, 60), start + QPointF(260, -90), start + QPointF(420, 30)}, colour,
            widths[i % 4]);
        if (i % 5 == 2) {
            object->isOpaque = true;
            object->setFillColor(QColor::fromHsv((i * 71) % 360, 120, 230, 180));
        }
        return object;
    }

    FakePromptService prompts;
    std::unique_ptr<CVeluminaSettings> settings;
    CVeluminaSettings* savedSettings = nullptr;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};
