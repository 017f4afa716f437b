/*
 * Draws a mouse picture at a point given in percent of the painting area. The text picks one of
 * three shared pictures at painting time, and the point and text are what goes to and from JSON.
 * Editing goes through one static panel that serves the whole class.
 */
#include "help/CMouseButtonSliderElement.h"

#include "help/CMouseButtonPanel.h"

#include <QPainter>

// A QPointer turns null by itself when the panel widget is destroyed.
QPointer<CMouseButtonPanel> CMouseButtonSliderElement::Panel;

namespace {

// The three button pictures, decoded once and shared by every element: an
// album of thousands of slides would otherwise decode them thousands of
// times while it loads.
const QList<QImage>& decodedButtonPictures()
{
    // A local static is initialised once even if several threads arrive together, which matters as
    // albums load on a worker thread.
    static const QList<QImage> pictures = [] {
        QList<QImage> decoded;
        for (const char* name : {":images/mouse1.png", ":images/mouse2.png", ":images/mouse3.png"})
            decoded.append(QImage(QLatin1String(name)));
        return decoded;
    }();
    return pictures;
}

} // namespace

CMouseButtonSliderElement::CMouseButtonSliderElement(QPointF p1, QString text)
    : p1(p1), text(std::move(text)), buttonPixmaps(decodedButtonPictures())
{
}

QImage CMouseButtonSliderElement::buttonPicture() const
{
    if (text.size() != 1)
        return QImage();
    // "2" gives index 1, the second picture; "4" gives 3, past the last index 2, and so a null
    // image.
    const int index = text.at(0).unicode() - '1';
    if (index < 0 || index >= buttonPixmaps.size())
        return QImage();
    return buttonPixmaps.at(index);
}

void CMouseButtonSliderElement::paintOn(QPainter* painter)
{
    float sx = 0.0f;
    float sy = 0.0f;
    PercentScale(painter, sx, sy);
    const double x = p1.x() * sx;
    const double y = p1.y() * sy;
    painter->setPen(Qt::black);
    const QImage picture = buttonPicture();
    if (!picture.isNull())
        painter->drawImage(QPoint(Pixel(x + 2), Pixel(y + 3)), picture);
}

QJsonObject CMouseButtonSliderElement::asJson()
{
    QJsonObject object{{QStringLiteral("type"), int(MouseButton)}, {QStringLiteral("text"), text}};
    WritePoint(object, "p1x", "p1y", p1);
    return object;
}

void CMouseButtonSliderElement::loadFromJson(QJsonObject object)
{
    // The picture list needs no update, because the new text is looked up at the next painting.
    p1 = ReadPoint(object, "p1x", "p1y");
    text = object.value(QStringLiteral("text")).toString();
}

void CMouseButtonSliderElement::showPanel()
{
    ShowPanelOf(Panel.data(), this);
}

void CMouseButtonSliderElement::CreatePanel(QWidget* stack)
{
    CreatePanelIn(Panel, stack);
}
