/*
 * Paints an arrow whose points are stored in percent and scaled to pixels at each paint, turns it
 * into JSON and back, and shares one editor panel among the arrows. Painting also changes state:
 * each paint of a labelled arrow brings slideInOffset one step nearer 0, so the slide-in runs as
 * fast as the repaints come. The offset gets its start value in loadFromJson(), so an arrow built
 * by the constructor alone stands in place at once.
 */
#include "help/CArrowSliderElement.h"

#include "help/CArrowPanel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

QPointer<CArrowPanel> CArrowSliderElement::Panel;

CArrowSliderElement::CArrowSliderElement(CSliderItem* parent, QPointF p1, QPointF p2, QString text)
    : p1(p1), p2(p2), text(std::move(text)), parentSlider(parent)
{
}

CArrowSliderElement::~CArrowSliderElement()
{
    // The shared panel keeps a plain pointer to the element it shows, so it must let go of this
    // one before it is gone.
    ReleasePanelOf(Panel.data(), this);
}

void CArrowSliderElement::paintOn(QPainter* painter)
{
    float sx = 0.0f;
    float sy = 0.0f;
    PercentScale(painter, sx, sy);
    if (text.isEmpty())
        slideInOffset = 0;
    else if (slideInOffset > 0)
        --slideInOffset;

    // With p1 at 30 percent a loaded arrow has offset 30: the first paint lowers it to 29 and puts
    // the label at 1 percent, and the 30th puts it at 30.
    const double x1 = p1.x() * sx - double(float(slideInOffset) * sx);
    const double y1 = p1.y() * sy;
    const double x2 = p2.x() * sx;
    const double y2 = p2.y() * sy;
    const QPointF tip(x2, y2);
    QPointF start(x1, y1);

    if (!text.isEmpty()) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        const QFontMetrics metrics(painter->font());
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const int h = metrics.height();
        const int n = int(lines.size());
        // The box reaches 10 pixels past the text on both sides and starts one line height above
        // the point.
        const int bx = Pixel(x1 - 10);
        const int by = Pixel(y1 - h);

        painter->setPen(QPen(QBrush(Qt::transparent), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(QColor(0, 0, 210, 100));
        painter->drawRoundedRect(QRectF(bx, by, widest + 20, n * h + 7), 5, 5, Qt::AbsoluteSize);

        painter->setPen(Qt::white);
        QString rich = QStringLiteral("<font color='white'>") + text + QStringLiteral("</font>");
        // HTML treats a plain newline as a space.
        rich.replace(QLatin1String("\n"), QLatin1String("<br>"));
        painter->save();
        painter->translate(x1, Pixel(y1 - h - 1));
        QTextDocument document;
        document.setDefaultFont(painter->font());
        document.setHtml(rich);
        document.drawContents(painter);
        painter->restore();

        painter->fillRect(QRect(Pixel(bx - 5.0), Pixel(by - 5.0), 10, 10), Qt::cyan);
        // The line leaves the box at its bottom left corner when the tip is lower, otherwise at
        // its top right. The 6 and 19 land on the last pixel inside a box n * h + 7 high and
        // widest + 20 wide.
        if (y1 < y2)
            start = QPointF(bx, by + n * h + 6);
        else
            start = QPointF(bx + widest + 19, by);
    }

    // The direction in radians with y pointing up; a start on the tip has
    // none, and then neither head nor shadow is drawn.
    const float dx = float(x2 - start.x());
    const float dy = float(y2 - start.y());
    // acos() covers only 0 to pi, so an arrow pointing down the screen is turned into 2 pi -
    // theta: from (0, 0) to (10, 10) it gives 0.785, then 5.498.
    float theta = std::acos(dx / std::sqrt(dx * dx + dy * dy));
    if (start.y() < y2)
        theta = 6.28319f - theta;
    const bool hasDirection = std::isfinite(theta);
    QPainterPath head;
    if (hasDirection) {
        head.moveTo(tip);
        // The head's two back corners lie 20 pixels from the tip, 0.32 radians to either side of
        // the shaft.
        head.lineTo(x2 - 20 * std::cos(theta + 0.32f), y2 + 20 * std::sin(theta + 0.32f));
        head.lineTo(x2 - 20 * std::cos(theta - 0.32f), y2 + 20 * std::sin(theta - 0.32f));
        head.closeSubpath();
    }

    if (!text.isEmpty() && hasDirection) {
        const QColor shadow(0, 0, 0, 40);
        painter->save();
        painter->translate(2 * std::cos(theta + 10), -2 * std::sin(theta + 10));
        painter->fillPath(head, shadow);
        painter->setPen(QPen(shadow, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(start, tip);
        painter->restore();
    }
    if (hasDirection)
        painter->fillPath(head, QColor(0, 255, 0));
    if (!text.isEmpty()) {
        painter->setBrush(QColor(0, 255, 0));
        painter->setPen(QPen(QColor(0, 255, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawEllipse(QRectF(start.x() - 5, start.y() - 5, 10, 10));
    }
    painter->drawLine(start, tip);
    painter->setBrush(Qt::transparent);
}

QJsonObject CArrowSliderElement::asJson()
{
    QJsonObject object{{QStringLiteral("type"), int(Arrow)}, {QStringLiteral("text"), text}};
    WritePoint(object, "p1x", "p1y", p1);
    WritePoint(object, "p2x", "p2y", p2);
    return object;
}

void CArrowSliderElement::loadFromJson(QJsonObject object)
{
    p1 = ReadPoint(object, "p1x", "p1y");
    p2 = ReadPoint(object, "p2x", "p2y");
    text = object.value(QStringLiteral("text")).toString();
    // The label starts as many percent left of its place as it stands from
    // the left edge (a damaged coordinate is held to the int range).
    slideInOffset = Pixel(p1.x());
}

void CArrowSliderElement::showPanel()
{
    ShowPanelOf(Panel.data(), this);
}

void CArrowSliderElement::CreatePanel(QWidget* stack)
{
    CreatePanelIn(Panel, stack);
}
