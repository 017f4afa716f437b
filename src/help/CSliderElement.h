#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QPointer>
#include <QStackedWidget>

class QPainter;

// An overlay a slide draws over its picture: an arrow with a label, key
// caps, a dashed rectangle, a text label or a mouse picture. Points are in
// percent of the shown picture (0 to 100 over its width and height); the
// painter's window rectangle is that picture. Elements are owned by their
// slide and destroyed through this base.
class CSliderElement
{
public:
    // The "type" numbers of the slide album file.
    enum Type { Arrow = 1, ShortCut = 2, Rectangle = 3, Text = 4, MouseButton = 5 };

    virtual ~CSliderElement();

    virtual void paintOn(QPainter* painter);
    virtual QJsonObject asJson();
    virtual void loadFromJson(QJsonObject object);
    virtual void showPanel();

    // Pixels per percent of the painter's window, in single precision.
    static void PercentScale(const QPainter* painter, float& sx, float& sy);
    // The integer part of a pixel position, kept inside the int range so a
    // damaged coordinate cannot overflow.
    static int Pixel(double value);
    // A point of an element object ("p1x"/"p1y"...); absent keys read 0.0.
    static QPointF ReadPoint(const QJsonObject& object, const char* xKey, const char* yKey);
    // Writes a point as two reals under the given keys.
    static void WritePoint(QJsonObject& object, const char* xKey, const char* yKey, const QPointF& point);

protected:
    // An element kind's editor panel is made once, as the last page of the
    // stacked widget given first, and shared by every element of the kind.
    template <class PanelType>
    static void CreatePanelIn(QPointer<PanelType>& panel, QWidget* stack)
    {
        if (panel)
            return;
        panel = new PanelType(stack);
        if (QStackedWidget* stacked = qobject_cast<QStackedWidget*>(stack))
            stacked->addWidget(panel);
    }

    // Empties the shared panel if it is editing `element`, which is going:
    // the panel must not keep editing an element that is gone.
    template <class PanelType, class ElementType>
    static void ReleasePanelOf(PanelType* panel, const ElementType* element)
    {
        if (panel && panel->getElement() == element)
            panel->load(nullptr);
    }

    // Makes the panel the stack's current page and shows `element` in it.
    template <class PanelType, class ElementType>
    static void ShowPanelOf(PanelType* panel, ElementType* element)
    {
        if (!panel)
            return;
        if (QStackedWidget* stacked = qobject_cast<QStackedWidget*>(panel->parentWidget()))
            stacked->setCurrentWidget(panel);
        panel->load(element);
    }
};
