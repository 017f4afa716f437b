#pragma once

#include <vector>

#include "renderers/C2DMeshRender.h"

class C2DMesh;
class C2DVertex;
class CBoneSkeleton;

// The bones tool: builds skeletons of bones and answers bone and skin
// queries for the rest of the program. A skin is a group whose first member
// vertex is its bone.
class CBonesMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = 8899;

    explicit CBonesMeshRender(CRenderArea* area);
    ~CBonesMeshRender() override;

    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+3"); }
    QPoint getCursorHotSpot() override { return QPoint(5, 5); }

    bool isBone(C2DVertex* v) const;
    C2DVertex* getBoneFromThisSkin(C2DMesh* group) const;
    C2DMesh* getSkinFromThisBone(C2DVertex* bone) const;
    C2DVertex* isThisVertexInASkin(C2DVertex* v) const;
    std::vector<C2DVertex*> readAllBonesFromSelection() const;
    void readAllSkeletonsFromSelection(std::vector<CBoneSkeleton*>* skeletons) const;
};
