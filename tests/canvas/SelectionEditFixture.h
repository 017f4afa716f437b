/*
 * Puts the view at scale 1 with no offset, so document coordinates equal canvas coordinates and
 * edits can be checked with plain numbers. The helpers read through the base fixture's canvas and
 * document, so they work only after SetUp has run. After an edit, expectConsistent catches a
 * selection store that still holds vertices no longer in the frame.
 */
#pragma once

#include <QPointF>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "CanvasFixture.h"
#include "model/C2DVertex.h"
#include "support/DocumentInvariants.h"

// The canvas fixture with a 1:1 view and helpers for the edits of the
// selection.
class SelectionEditFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        area->offsetX = 0;
        area->offsetY = 0;
        area->scale = 1;
    }

    C2DMeshRender* pen() const { return area->getMeshRenderByKind(100); }
    C2DMeshRender* brush() const { return area->getMeshRenderByKind(101); }
    C2DMeshRender* eraser() const { return area->getMeshRenderByKind(102); }
    int undoPoints() const { return drawn()->changes.size(); }
    void selectAll(std::initializer_list<C2DMesh*> objects)
    {
        for (C2DMesh* object : objects)
            area->addMeshToSelection(object, false, false, false);
    }
    static std::vector<QPointF> points(const C2DMesh* object)
    {
        // Copies the coordinates, so a list taken before an edit keeps its values and can be
        // compared with a later one.
        std::vector<QPointF> out;
        for (C2DVertex* v : object->vertices)
            out.emplace_back(v->x, v->y);
        return out;
    }

    // The document's invariants, and a selection of the frame's vertices
    // only.
    void expectConsistent() const
    {
        expectDocumentInvariants(drawn());
        std::unordered_set<C2DVertex*> all;
        for (C2DMesh* object : frame()->meshes)
            all.insert(object->vertices.begin(), object->vertices.end());
        for (C2DVertex* v : area->selectionStore->vertices)
            EXPECT_TRUE(all.count(v));
    }
};
