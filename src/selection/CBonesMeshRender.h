#pragma once

#include <QHash>
#include <QPointF>
#include <QString>
#include <unordered_set>
#include <vector>

#include "model/CMathCommon.h"
#include "renderers/C2DMeshRender.h"

class C2DMesh;
class C2DVertex;
class CBoneSkeleton;

// The bones tool: builds skeletons (objects of this tool's kind whose
// vertices are the joints, joint 0 the root) with one bone group per joint,
// draws them as an edit overlay, poses them while the selection tool drags
// their joints (forward and inverse kinematics), carries bone changes into
// the frames between keyframe markers (the live applier) and answers the
// bone and skin queries for the rest of the program. The skin of a joint is
// the first group (other than "spotlight") whose first vertex is the joint.
//
// Implementation by concern:
//   CBonesMeshRender.cpp        construction and the bone queries
//   CBonesMeshRender_build.cpp  building skeletons, overlay and joint names
//   CBonesMeshRender_pose.cpp   posing on the selection tool's move steps
//   CBonesMeshRender_live.cpp   the live applier
class CBonesMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = 8899;

    enum EBoneLiveTransformationType {
        LiveMove = 0,
        LiveScale = 1
    };
    enum EBoneLiveTransformationDirection {
        ToNextKeyframe = 0,
        FromPreviousKeyframe = 1
    };

    explicit CBonesMeshRender(CRenderArea* area);
    ~CBonesMeshRender() override;

    // The C2DMeshRender interface, in slot order.
    void mouseDown(int x, int y, int button) override;
    void afterSelectorMouseDown(int, int, int) override {}
    void afterSelectorMouseMove(int, int, int) override {}
    void afterSelectorMouseUp(int, int, int) override {}
    void render(C2DMesh* object) override;
    void renderSelection(C2DMesh* object) override;
    bool drawsOwnSelection() const override { return true; }
    void renderText(C2DMesh* object, QPainter* painter) override;
    CRendererSettingsPanel* getSettingsPanel() override { return nullptr; }
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+3"); }
    QPoint getCursorHotSpot() override { return QPoint(5, 5); }
    bool hasTextToBeRendered() override { return true; }
    void onVerticesMoved() override;
    bool onVerticesWillMove() override;
    void onVerticesMovedConfirm() override;
    void onVerticesScaledConfirm() override;

    bool getIsLiveApplierEnabled() const { return isLiveApplierEnabled; }
    void setIsLiveApplierEnabled(bool on) { isLiveApplierEnabled = on; }
    // The name given to the skeleton in progress (empty when the dialog
    // was cancelled) and the bone groups made for it so far.
    QString getSkeletonName() const { return skeletonName; }
    const std::vector<C2DMesh*>& getGroupsMade() const { return groupsMade; }

    // Queries.
    bool isBone(C2DVertex* v) const;
    C2DVertex* getBoneFromThisSkin(C2DMesh* group) const;
    C2DMesh* getSkinFromThisBone(C2DVertex* bone) const;
    // Whether any bone of the document has a skin (a walk of the groups,
    // where asking a vertex for its skin may follow a walk of every vertex).
    bool hasSkins() const;
    C2DVertex* isThisVertexInASkin(C2DVertex* v) const;
    C2DVertex* getBoneParentBone(C2DVertex* bone) const;
    std::vector<C2DVertex*> readAllBones() const;
    std::vector<C2DVertex*> readAllBonesFromSelection() const;
    void readAllSkeletonsFromSelection(std::vector<CBoneSkeleton*>* skeletons) const;
    static void groupThisBoneToItsSkeleton(C2DVertex* bone, std::vector<CBoneSkeleton*>* skeletons);

    // The full skin of the joint added to the tool's working lists (the
    // non-joint vertices found leave the selection: this tool moves them).
    void processBone(C2DVertex* bone);
    // Empties the processed list, walks from the joint and drops the joint
    // itself from the full skin; true when the full skin is not empty.
    bool buildFullSkinFromBone(C2DVertex* bone);
    const std::vector<C2DVertex*>& getFullSkin() const { return fullSkin; }
    const std::vector<CBoneSkeleton*>& getSelectedSkeletons() const { return selectedSkeletons; }
    void resetSkeletons();
    void doGuaranteeAllSkeletonsGoToTheEndOfAnimation();

    // The live applier.
    void applyLiveBoneTransformationOnSelectedSkeletons(EBoneLiveTransformationType type);
    void applyLiveBoneTransformationOnNonKeyframes(C2DVertex* bone, C2DVertex* parent, long from, long to,
                                                  EBoneLiveTransformationDirection direction);

private:
    // Rebuilds the selected skeletons from the selection (duplicates
    // removed first).
    void rebuildSelectedSkeletons();
    void clearFullSkin();
    void walkFullSkin(C2DVertex* bone, std::vector<C2DVertex*>& leavingSelection);
    // Every skeleton vertex of the selected skeletons' bones gets keyframes
    // up to the frame.
    void extendSelectedSkeletonsTo(long long frame);
    // The frames of the keyframe markers just before and after the current
    // frame (the current frame itself when there is none).
    void neighbourKeyframes(long long current, long long& previous, long long& next) const;
    // A confirmed move or scale of whole skeletons or several joints goes
    // to the frames between the neighbouring markers.
    void confirmLiveTransformation(EBoneLiveTransformationType type);
    void liveMove(C2DVertex* bone, C2DMesh* skin, long long p, long long c, long long q);
    void liveScale(C2DVertex* bone, C2DMesh* skin, long long p, long long c, long long q);
    // Posing steps of onVerticesMoved.
    void inverseKinematics(C2DVertex* joint, QPointF target);
    void followTurnedChain(C2DVertex* joint);
    void propagateToFrameRange(C2DVertex* joint);
    void applyLiveApplierAfterTurn(C2DVertex* joint, C2DVertex* parent, bool ikRequested);

    QPointF toScreen(float x, float y) const;
    QPointF toDocument(double x, double y) const;
    void setStatus(const QString& text);

    bool isLiveApplierEnabled = false;
    QString skeletonName;
    QHash<C2DVertex*, QPointF> dragStartScreen;
    float startAngle = 0;
    float startLength = 0;
    std::vector<C2DMesh*> groupsMade;
    std::vector<C2DVertex*> fullSkin;
    std::vector<C2DVertex*> processedBones;
    // Membership of the two lists above, for big skins.
    std::unordered_set<C2DVertex*> inFullSkin;
    std::unordered_set<C2DVertex*> inProcessed;
    std::vector<CBoneSkeleton*> selectedSkeletons;
};
