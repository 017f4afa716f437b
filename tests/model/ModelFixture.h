#pragma once

#include <gtest/gtest.h>

#include <QGLFormat>
#include <initializer_list>
#include <memory>
#include <utility>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "renderers/C2DMeshRender.h"

// A canvas with its renderers (pen, brush, eraser, handles), no document.
class ModelFixture : public ::testing::Test
{
protected:
    void SetUp() override { area = std::make_unique<CRenderArea>(QGLFormat()); }
    void TearDown() override { area.reset(); }

    C2DMeshRender* renderer(int kind) const { return area->getMeshRenderByKind(kind); }
    C2DMeshRender* pen() const { return renderer(C2DMeshRender::KindPen); }
    C2DMeshRender* brush() const { return renderer(C2DMeshRender::KindBrush); }
    C2DMeshRender* eraser() const { return renderer(C2DMeshRender::KindEraser); }
    C2DMeshRender* handles() const { return renderer(C2DMeshRender::KindHandle); }

    // A new object of the renderer's kind with pen-less vertices at the points.
    static C2DMesh* makeObject(C2DMeshRender* r, std::initializer_list<std::pair<float, float>> points)
    {
        auto* mesh = new C2DMesh(r);
        mesh->kind = r ? r->kind : 0;
        for (const auto& p : points)
            mesh->addPoint(p.first, p.second, nullptr, -1);
        return mesh;
    }

    std::unique_ptr<CRenderArea> area;
};
