#pragma once

#include <QColor>
#include <QDataStream>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <vector>

#include "model/CRecordPool.h"

class C2DMesh;
class CPainter;
class CRenderArea;
class CTexture;

// The stroke parameters of one vertex or of a tool, with the dynamics that
// change width, angle and alpha from one point to the next, the drawing of
// one sub-segment and the pen's three stored forms (preset JSON, legacy
// "pen_" keys and the binary record).
class CPen : public CPooledRecord<CPen>
{
public:
    CPen();
    CPen(const CPen&) = delete;
    CPen& operator=(const CPen&) = delete;
    ~CPen();

    void reset();

    void update(C2DMesh* mesh, bool skipSize, bool stepRotation);
    // Draws one segment with this pen; defined with the renderers
    // (renderers/CPen_drawing.cpp), which own the painter.
    int drawLineTo(CRenderArea* area, CPainter* painter, double x1, double y1, double x2, double y2,
                   QColor startColor, QColor endColor, CPen* startPen, CPen* endPen, float tFrom, float tTo,
                   QColor unusedColor, float unusedValue, bool forceTranslucent, unsigned unusedFlags,
                   int frozenStampCount);
    void saveTo(QJsonObject* object);
    void loadFrom(QJsonObject* object);
    void saveToDataStream(QDataStream& stream, int version);
    bool loadFromDataStream(QDataStream& stream, int version);
    void duplicateTo(CPen** target);
    void copyTo(CPen* other);
    void applyColorToTexture(QColor c);

    QJsonObject serializeToJSon();
    QJsonObject deserializeFromString(QString text);
    QString serializeToString();
    static QImage LoadSampleFromFile(QString path);

    void setSizeDynamicsEnabled(bool on) { isSizeDynamicsEnabled = on; }
    bool getSizeDynamicsEnabled() const { return isSizeDynamicsEnabled; }
    void setLoopingDynamicsEnabled(bool on) { isLoopingDynamicsEnabled = on; }
    bool getLoopingDynamicsEnabled() const { return isLoopingDynamicsEnabled; }
    void setIsRotationDynamicsEnabled(bool on) { isRotationDynamicsEnabled = on; }
    bool getIsRotationDynamicsEnabled() const { return isRotationDynamicsEnabled; }
    void setIsAutomaticRotationDynamicsEnabled(bool on) { isAutomaticRotationDynamicsEnabled = on; }
    bool getIsAutomaticRotationDynamicsEnabled() const { return isAutomaticRotationDynamicsEnabled; }
    void setIsAlphaDynamicsEnabled(bool on) { isAlphaDynamicsEnabled = on; }
    bool getIsAlphaDynamicsEnabled() const { return isAlphaDynamicsEnabled; }
    void setIsAlphaLoopingDynamicsEnabled(bool on) { isAlphaLoopingDynamicsEnabled = on; }
    bool getIsAlphaLoopingDynamicsEnabled() const { return isAlphaLoopingDynamicsEnabled; }

    // The whole-number part of the noise amounts; below 1 means no noise.
    int getNoiseRange() const;
    int getPositionNoiseRange() const;

    // Pointers first and the flags packed in bits at the end (set in the
    // constructor): every vertex of an object holds a pen of its own, and
    // 104 bytes take a heap block of 112 where 120 took one of 128. No
    // virtual functions, for the same reason.
    QString textureName;
    CTexture* texture = nullptr;
    CRenderArea* renderArea = nullptr;
    QColor color = QColor(0, 0, 0, 255);
    float width = 0.8f;
    qint32 direction = 1;
    qint32 alphaDirection = 1;
    float minWidth = 0.8f;
    float maxWidth = 2.0f;
    float widthInc = 0.2f;
    float angle = 0;
    float alphaV = 0;
    float angleInc = 0;
    float alphaInc = 0.1f;
    float alphaMin = 0;
    float alphaMax = 1.0f;
    float spacement = 5.0f;
    float noise = 0;
    float positionNoise = 0;
    bool isApplyColor : 1;
    bool isFlippedVertically : 1;
    bool isFlippedHorizontally : 1;
    bool isLoopingDynamicsEnabled : 1;
    bool isSizeDynamicsEnabled : 1;
    bool isRotationDynamicsEnabled : 1;
    bool isAutomaticRotationDynamicsEnabled : 1;
    bool isAlphaDynamicsEnabled : 1;
    bool isAlphaLoopingDynamicsEnabled : 1;

    // Position of the last textured stamp, shared by every pen.
    static QPointF lastStampPosition;

    // One stamp of textured stamping, in screen pixels.
    struct Stamp
    {
        float x = 0;
        float y = 0;
        float scale = 0;
        float angle = 0;
        QColor color;
    };

    // Textured stamping of one sub-segment: lays the stamps (to the painter
    // when one is given, to `stamps` when not null) and answers the stamp
    // count while counting (frozen or recording), else 0.
    int drawlineWithTexture(CPainter* painter, float x1, float y1, float x2, float y2, float wa, float wb, float sa,
                            float sb, float spacing, float aa, float ab, float angleA, float angleB, bool flipH,
                            bool flipV, int count, bool recording, std::vector<Stamp>* stamps = nullptr);

private:
    void consumeSkippedNoise() const;
    // The untextured drawing of one sub-segment.
    void drawRoundJoint(CPainter* painter, float x, float y, float diameter, const QColor& c) const;
    void magicDrawLineWithAlpha(CPainter* painter, float wa, float wb, float divisor, const QColor& start, float zoom,
                                float x1, float y1, float x2, float y2) const;
    void drawlineWithPoints(CPainter* painter, const QColor& c, float x1, float y1, float x2, float y2, float da,
                            float db, float step, float alpha) const;
};
