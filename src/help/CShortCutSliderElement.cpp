/*
 * Draws a key combination as a row of cap images with names on them, and moves its point and text
 * to and from JSON. The point is a percentage scaled to the painter's window at each paint, while
 * cap sizes and spacing are fixed in pixels.
 */
#include "help/CShortCutSliderElement.h"

#include "help/CShortCutPanel.h"

#include <QPainter>
#include <QStringList>

QPointer<CShortCutPanel> CShortCutSliderElement::Panel;

CShortCutSliderElement::CShortCutSliderElement(CSliderItem* parent, QPointF p1, QString text)
    : p1(p1), parentSlider(parent), text(std::move(text)),
      keyPixmap(QStringLiteral(":images/key.png")), longKeyPixmap(QStringLiteral(":images/longkey.png"))
{
}

CShortCutSliderElement::~CShortCutSliderElement()
{
    ReleasePanelOf(Panel.data(), this);
}

void CShortCutSliderElement::paintOn(QPainter* painter)
{
    float sx = 0.0f;
    float sy = 0.0f;
    PercentScale(painter, sx, sy);
    const double x = p1.x() * sx;
    const double y = p1.y() * sy;
    painter->setPen(Qt::black);
    // An empty text still splits into one empty name, so one short blank cap is drawn.
    const QStringList keys = text.split(QLatin1Char('+'));
    for (int i = 0; i < keys.size(); ++i) {
        // In a window 800 wide, p1.x of 10 gives x 80: the names start at 80, 112 and 144, and
        // each cap image 4 pixels further left.
        const double kx = 32.0 * i + x;
        const QPoint corner(Pixel(kx) - 4, Pixel(y) - 15);
        const bool shortKey = keys.at(i).size() < 2;
        painter->drawImage(QRect(corner, shortKey ? QSize(30, 30) : QSize(55, 30)),
                           shortKey ? keyPixmap : longKeyPixmap);
        painter->drawText(QPoint(Pixel(kx), Pixel(y)), keys.at(i));
    }
}

QJsonObject CShortCutSliderElement::asJson()
{
    QJsonObject object{{QStringLiteral("type"), int(ShortCut)}, {QStringLiteral("text"), text}};
    WritePoint(object, "p1x", "p1y", p1);
    return object;
}

void CShortCutSliderElement::loadFromJson(QJsonObject object)
{
    p1 = ReadPoint(object, "p1x", "p1y");
    text = object.value(QStringLiteral("text")).toString();
}

void CShortCutSliderElement::showPanel()
{
    ShowPanelOf(Panel.data(), this);
}

void CShortCutSliderElement::CreatePanel(QWidget* stack)
{
    CreatePanelIn(Panel, stack);
}
