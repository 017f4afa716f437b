#pragma once

#include "renderers/C2DMeshRender.h"
#include "renderers/CStrokeGeometryCache.h"

class CStrokeCurve;
class QImage;

// The point-click pen tool and the renderer of pen objects: smooth curves
// through their vertices, optionally filled, carrying brush and eraser
// strokes painted inside their outline, stroked with each vertex's pen.
class CCubicMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindPen;

    explicit CCubicMeshRender(CRenderArea* area);

    void render(C2DMesh* mesh) override;
    void prepareMeshForDistruction(C2DMesh* mesh) override;
    void releaseKeptGeometry() override;
    void drawPaintingInstructions(int x, int y) override;
    C2DMesh* createMesh() override;
    void reset() override;
    void keyDown(int key) override;
    void mouseMove(int x, int y, int button) override;
    void onExportPen(QJsonObject* object) override;
    void onImportPen(QJsonObject* object) override;
    float getCorrectionScale() override { return 1.5f; }
    bool isCompatibleWith(C2DMeshRender* other) override;
    bool hasSupportForLiveShape() override { return true; }
    bool rendersThroughPainterOnly() override { return true; }
    bool tessellatesApart(C2DMesh* mesh) override;
    // The object's drawing blends its colours over what lies below by the
    // plain rule, alpha included: lines, stamps and fills, and the brushes
    // and erasers inside its own fill; no soft discs.
    static bool blendsPlainly(const C2DMesh* mesh);
    bool prepareApart(C2DMesh* mesh, ApartStroke& stroke) override;
    void tessellate(C2DMesh* mesh, CPainter* capturing, ApartStroke& stroke) override;
    bool drawBeforeCapture(C2DMesh* mesh, CPainter* painter, ApartStroke& stroke) override;
    void finishApart(C2DMesh* mesh, ApartStroke& stroke) override;
    bool hasPenNature() override { return true; }
    bool hasBrushNature() override { return false; }
    bool hasDummyNature() override { return false; }
    bool useForegroundColor() override { return true; }
    bool isNoBrushTextureModeSupported() override { return true; }
    bool isSaveAndLoadPenSettingsAllowed() override { return true; }
    bool isControlPointsAllowed() override { return true; }
    QImage* getIcon() override { return icon; }
    QImage* getToolIcon() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+1"); }
    QPoint getCursorHotSpot() override { return QPoint(1, 39); }

    void loadInternalTextures() { lineTextureId = 0; }

    // The kept geometry of the pen objects drawn so far.
    CStrokeGeometryCache& getGeometryCache() { return geometryCache; }

private:
    // Draws the object from its kept geometry, made anew when the object
    // changed; false when it is not kept (it draws itself directly).
    bool renderFromCache(C2DMesh* mesh, CPainter* painter);
    // The object's entry, with in `stroke` whether it must be made anew
    // (counted as a build) or the mapping it is replayed through; null when
    // the object is not kept. Canvas's thread only.
    CStrokeGeometryCache::Entry* keptEntry(C2DMesh* mesh, CPainter* painter, ApartStroke& stroke);
    // Records the object's drawing into `entry` (any thread: it touches
    // nothing but the mesh, the painter and the entry).
    void buildGeometry(C2DMesh* mesh, CPainter* painter, CStrokeGeometryCache::Entry& entry);
    void replayKept(const CStrokeGeometryCache::Entry& entry, CPainter* painter, const ApartStroke& stroke);
    // Gives the mesh the rendered polygon a direct drawing leaves, and
    // seeds the random numbers where that drawing does.
    static void addKeptPolygon(C2DMesh* mesh, const CStrokeGeometryCache::Entry& entry,
                               const CPainterRecording::Mapping& mapping);
    void renderDirect(C2DMesh* mesh, CPainter* painter);
    // What of an object drawStroke() draws: all of it, or apart from each
    // other its outline (which touches nothing but the mesh and the
    // painter, and can be kept or tessellated apart) and the rest (its
    // fill and the brushes inside it, drawn before the outline).
    enum class StrokeParts { All, Outline, Inside };
    // The fill and outline of renderDirect(), touching nothing but the
    // mesh and the painter (and, with `seedNoise`, the random numbers);
    // true when it drew the outline, or for the inside alone when it drew
    // anything.
    bool drawStroke(C2DMesh* mesh, CPainter* painter, bool seedNoise, StrokeParts parts = StrokeParts::All);
    // The fill, and the brushes inside it; false, with nothing drawn, when
    // an object with brushes lies off the picture (the outline is not
    // drawn either).
    bool drawInside(C2DMesh* mesh, const CStrokeCurve& curve, int segments, bool outline, CPainter* painter,
                    StrokeParts parts);
    // What a stroke thread draws of the object: the outline alone for an
    // object with brushes, whose rest the canvas's thread draws.
    static StrokeParts apartParts(const C2DMesh* mesh);
    // Starts the polygon the drawing leaves with the object's first point.
    void leaveFirstPoint(C2DMesh* mesh);
    void strokeOutline(C2DMesh* mesh, CStrokeCurve& curve, int segments, CPainter* painter, bool seedNoise);
    // The fill and brushes of an object that has brushes attached: the
    // brushes drawn inside its outline, on the secondary layer laid over
    // the picture when it has an eraser (which then cuts this object alone).
    void drawBrushesInside(C2DMesh* mesh, const QPolygonF& polygon, const QRectF& box, CPainter* painter);
    // The same at once on `painter` for an object whose erasers only cut
    // holes in its fill, before its other brushes; false (nothing drawn)
    // for any other.
    bool drawCutsInPlace(C2DMesh* mesh, const QPolygonF& polygon, CPainter* painter);

    unsigned int lineTextureId = 0;
    CStrokeGeometryCache geometryCache;
    std::vector<quint32> description;
    size_t pruneAt = 4096;
};
