#pragma once

#include "help/CSliderElement.h"

#include <QImage>
#include <QString>

class CShortCutPanel;
class CSliderItem;

// The key caps of a key combination ("Ctrl+Shift+S"), one cap per key name,
// 32 pixels apart; names of two or more characters get the long cap.
class CShortCutSliderElement : public CSliderElement
{
public:
    CShortCutSliderElement(CSliderItem* parent, QPointF p1, QString text);
    ~CShortCutSliderElement() override;

    void paintOn(QPainter* painter) override;
    QJsonObject asJson() override;
    void loadFromJson(QJsonObject object) override;
    void showPanel() override;

    const QPointF& getP1() const { return p1; }
    void setP1(const QPointF& point) { p1 = point; }
    const QString& getText() const { return text; }
    CSliderItem* getParentSlider() const { return parentSlider; }

    static void CreatePanel(QWidget* stack);
    static QPointer<CShortCutPanel> Panel;

private:
    QPointF p1;
    CSliderItem* parentSlider = nullptr;
    QString text;
    // Images, not pixmaps: albums are read on a worker thread.
    QImage keyPixmap;
    QImage longKeyPixmap;
};
