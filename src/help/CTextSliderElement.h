#pragma once

#include "help/CSliderElement.h"

#include <QString>

// A one-line white text label on a dark band; p1 starts its baseline. It
// has no editor panel.
class CTextSliderElement : public CSliderElement
{
public:
    CTextSliderElement(QPointF p1, QPointF p2, QString text);

    void paintOn(QPainter* painter) override;
    QJsonObject asJson() override;
    void loadFromJson(QJsonObject object) override;

    const QPointF& getP1() const { return p1; }
    const QPointF& getP2() const { return p2; }
    const QString& getText() const { return text; }

private:
    QPointF p1;
    // Kept from the drag that made the label; never drawn nor stored.
    QPointF p2;
    QString text;
};
