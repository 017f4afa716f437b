#pragma once

#include <QGLWidget>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>

// A test bed of the rasterizer's stencil techniques, in a window of its
// own: left clicks add points to the mask polygon, right clicks to the shape
// polygon, a middle click empties both. The second image covers the
// background; the shape is filled with the first image only where it lies
// inside the mask (both polygons filled by the even-odd rule through the
// stencil buffer); the outlines are drawn as lines (mask white, shape
// yellow) and every clicked point as a dot.
class CRenderingEngineWidget : public QGLWidget
{
    Q_OBJECT

public:
    enum EPointList {
        MaskPoints = 0,
        ShapePoints = 1
    };

    CRenderingEngineWidget(const QString& firstImagePath, const QString& secondImagePath, QWidget* parent = nullptr);
    ~CRenderingEngineWidget() override;

    // The images as loaded (null when a file did not load: that layer is
    // then left out).
    const QImage& getFirstImage() const { return firstImage; }
    const QImage& getSecondImage() const { return secondImage; }

    const QVector<QPointF>& getPoints(EPointList list) const { return points[list]; }
    void addPoint(EPointList list, const QPointF& point);
    void clearPoints();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawImageQuad(unsigned int texture);
    // Inverts the given stencil bit over the polygon's fan: afterwards the
    // bit is set exactly on the pixels inside the polygon by the even-odd
    // rule.
    void writeStencilBit(const QVector<QPointF>& polygon, unsigned int bit);
    void drawOutline(const QVector<QPointF>& polygon, float red, float green, float blue);

    QImage firstImage;
    QImage secondImage;
    unsigned int firstTexture = 0;
    unsigned int secondTexture = 0;
    QVector<QPointF> points[2];
};
