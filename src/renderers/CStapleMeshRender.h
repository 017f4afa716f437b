#pragma once

#include <vector>

#include "renderers/C2DMeshRender.h"

// The staple tool and renderer. A staple is a one-vertex object that acts
// as a handle for groups: a group holding a staple's vertex belongs to the
// first staple of the group that is present at the current frame, and
// clicking the staple selects all of its groups. Staples are drawn only as
// edit overlays, never in exports.
class CStapleMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int kind = KindStaple;

    explicit CStapleMeshRender(CRenderArea* area);
    ~CStapleMeshRender() override;

    QImage* getIcon() override { return icon; }
    void mouseDown(int x, int y, int button) override;
    void renderSelection(C2DMesh* mesh) override;
    bool drawsOwnSelection() const override { return true; }
    void renderText(C2DMesh* mesh, QPainter* painter) override;
    CRendererSettingsPanel* getSettingsPanel() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+0"); }
    bool isEntireChangeSupportedFor(EntireSelectionChangeKind change) override { return change == PenAlpha; }
    void applyEntireChange(C2DMesh* mesh, EntireSelectionChangeKind change) override;
    bool hasBrushNature() override { return false; }
    bool hasPenNature() override { return false; }
    bool hasDummyNature() override { return false; }
    bool hasModifierNature() override { return true; }
    bool hasTextToBeRendered() override { return true; }
    bool isSerializable() override { return true; }
    bool isSelectionBasedOnCenterSupported(C2DMesh*) override { return true; }
    void onSelectionBasedOnCenterApplied(C2DMesh* mesh) override;
    bool canBeIncreasedThisMeshPointsWidth(C2DMesh* mesh) override;

    // The group object the staple owns, or null.
    C2DMesh* getGroupFromThisStaple(C2DMesh* staple);
    QString getGroupNameFromThisStaple(C2DMesh* staple);
    // Selects every group the staple owns and, through the staples inside
    // them, their groups too; `visited` keeps chains of staples from looping.
    void selectedEverythingForThisStaple(C2DMesh* staple, std::vector<C2DMesh*>* visited);
    bool isJustMeSelectedInMyEntireGroup(C2DMesh* staple, C2DMesh* group);

private:
    // The staple kind's first vertex of the group present at the current
    // frame, or null.
    C2DVertex* firstPresentStapleVertex(C2DMesh* group, long long frame) const;
};
