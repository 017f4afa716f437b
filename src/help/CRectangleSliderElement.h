#pragma once

#include "help/CSliderElement.h"

class CRectanglePanel;
class CSliderItem;

// A dashed yellow rectangle between two opposite corners.
class CRectangleSliderElement : public CSliderElement
{
public:
    CRectangleSliderElement(CSliderItem* parent, QPointF p1, QPointF p2);
    ~CRectangleSliderElement() override;

    void paintOn(QPainter* painter) override;
    QJsonObject asJson() override;
    void loadFromJson(QJsonObject object) override;
    void showPanel() override;

    const QPointF& getP1() const { return p1; }
    void setP1(const QPointF& point) { p1 = point; }
    const QPointF& getP2() const { return p2; }
    void setP2(const QPointF& point) { p2 = point; }
    CSliderItem* getParentSlider() const { return parentSlider; }
    void setParentSlider(CSliderItem* slide) { parentSlider = slide; }

    // The outline in pixels of a window of `size`: corners rounded to the
    // nearest pixel, halves away from zero, both inside the rectangle.
    QRect pixelRect(const QSize& size) const;

    static void CreatePanel(QWidget* stack);
    static QPointer<CRectanglePanel> Panel;

private:
    QPointF p1;
    QPointF p2;
    CSliderItem* parentSlider = nullptr;
};
