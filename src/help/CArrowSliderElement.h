#pragma once

#include "help/CSliderElement.h"

#include <QString>

class CArrowPanel;
class CSliderItem;
class QWidget;

// An arrow from a label (p1) to its tip (p2). An arrow read from a file
// slides its label in from near the left edge, one percent per paint.
class CArrowSliderElement : public CSliderElement
{
public:
    CArrowSliderElement(CSliderItem* parent, QPointF p1, QPointF p2, QString text);
    ~CArrowSliderElement() override;

    void paintOn(QPainter* painter) override;
    QJsonObject asJson() override;
    void loadFromJson(QJsonObject object) override;
    void showPanel() override;

    const QPointF& getP1() const { return p1; }
    void setP1(const QPointF& point) { p1 = point; }
    const QPointF& getP2() const { return p2; }
    void setP2(const QPointF& point) { p2 = point; }
    const QString& getText() const { return text; }
    void setText(const QString& value) { text = value; }
    CSliderItem* getParentSlider() const { return parentSlider; }
    void setParentSlider(CSliderItem* slide) { parentSlider = slide; }
    int getSlideInOffset() const { return slideInOffset; }

    // The shared editor panel, made once as the last page of `stack`.
    static void CreatePanel(QWidget* stack);
    static QPointer<CArrowPanel> Panel;

private:
    int slideInOffset = 0;
    QPointF p1;
    QPointF p2;
    QString text;
    CSliderItem* parentSlider = nullptr;
};
