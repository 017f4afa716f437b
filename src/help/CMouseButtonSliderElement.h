#pragma once

#include "help/CSliderElement.h"

#include <QImage>
#include <QList>
#include <QString>

class CMouseButtonPanel;

// A mouse picture with one button marked: the text "1", "2" or "3" picks
// the left, middle or right button; any other text draws nothing.
class CMouseButtonSliderElement : public CSliderElement
{
public:
    CMouseButtonSliderElement(QPointF p1, QString text);

    void paintOn(QPainter* painter) override;
    QJsonObject asJson() override;
    void loadFromJson(QJsonObject object) override;
    void showPanel() override;

    const QPointF& getP1() const { return p1; }
    const QString& getText() const { return text; }
    // The picture for the text, or null when the text names no button.
    QImage buttonPicture() const;

    static void CreatePanel(QWidget* stack);
    static QPointer<CMouseButtonPanel> Panel;

private:
    QPointF p1;
    QString text;
    // Images, not pixmaps: albums are read on a worker thread.
    QList<QImage> buttonPixmaps;
};
