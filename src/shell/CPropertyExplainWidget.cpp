/*
 * Paints a preview of one stroke property over a chessboard, inside a rounded frame. The value
 * setters store a number and call update, so several changes before the next paint cost one
 * repaint. paintEvent draws the board, then a cross or the picture, then the frame; paintPicture
 * picks the drawing by type and scales it to the widget. The board is drawn once per resize into
 * an image that each paint copies. A mouse press leads to a popup for the attached slider.
 */
#include "shell/CPropertyExplainWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/CRenderArea.h"
#include "model/CMathFunctions.h"
#include "shell/CSlider.h"
#include "shell/CSliderPopupDIalog.h"

namespace {

// The pictures of the noise and spacing types are the same on every paint.
constexpr unsigned RandomSeed = 120;

// Replaces the colour's own alpha: 25 becomes 0.25, and values outside 0 to 100 are clamped to the
// range setAlphaF accepts.
QColor withAlpha(QColor color, double percent)
{
    color.setAlphaF(std::clamp(percent / 100.0, 0.0, 1.0));
    return color;
}

// A rectangle from (x1, y1) to (x2, y2), both corners included.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QPen plainPen(const QColor& color)
{
    return QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The sign of a dynamics picture: which way the stroke changes.
QString dynamicsSign(float minimum, float maximum)
{
    // Equal values give an empty string, and drawBracketAndSign then draws the bracket alone.
    if (minimum > maximum)
        return QStringLiteral(" -");
    if (minimum < maximum)
        return QStringLiteral("+");
    return QString();
}

void drawBracketAndSign(QPainter& painter, const QPen& pen, int w, int h, const QString& sign)
{
    painter.setPen(pen);
    // Open at the bottom, with ends 5 px long: for w = 60 it spans x = 5 to 55. The sign's
    // baseline lies at half the height, so the sign stands above the middle.
    const QPoint bracket[] = {QPoint(5, 10), QPoint(5, 5), QPoint(w - 5, 5), QPoint(w - 5, 10)};
    painter.drawPolyline(bracket, 4);
    if (!sign.isEmpty())
        painter.drawText(QPoint(w / 2 - 4, h / 2), sign);
}

} // namespace

CPropertyExplainWidget::CPropertyExplainWidget(QWidget* parent)
    : QWidget(parent),
      unusableText(tr("No texture selected")),
      highlightPen(plainPen(QColor("#6089c2"))),
      chessColor(Qt::black),
      explanationColor(Qt::white)
{
    setCursor(Qt::PointingHandCursor);
}

void CPropertyExplainWidget::setHint(const QString& text)
{
    hint = text;
    setToolTip(hint);
}

void CPropertyExplainWidget::setUsable(bool value)
{
    usable = value;
    // The tool tip has two texts to show in turn, so the hint is kept in its own field and put
    // back when the property becomes usable again.
    setToolTip(usable ? hint : unusableText);
    update();
}

void CPropertyExplainWidget::setUnusableText(const QString& text)
{
    unusableText = text;
    update();
}

void CPropertyExplainWidget::setHighlightColor(const QColor& color)
{
    highlightPen.setColor(color);
    update();
}

void CPropertyExplainWidget::setChessColor(const QColor& color)
{
    chessColor = color;
    update();
}

void CPropertyExplainWidget::setExplanationColor(const QColor& color)
{
    explanationColor = color;
    update();
}

// Stores the value unchecked; paintPicture has to cope with whatever arrives. The first argument
// must match the header's spelling exactly, as in setMinSizeINc.
#define VELUMINA_EXPLAIN_SETTER(Name, field)            \
    void CPropertyExplainWidget::Name(float value)      \
    {                                                   \
        field = value;                                  \
        update();                                       \
    }

VELUMINA_EXPLAIN_SETTER(setMaxSize, maxSize)
VELUMINA_EXPLAIN_SETTER(setMinSizeINc, minSizeInc)
VELUMINA_EXPLAIN_SETTER(setMaxSizeInc, maxSizeInc)
VELUMINA_EXPLAIN_SETTER(setCurrentSize, currentSize)
VELUMINA_EXPLAIN_SETTER(setCurrentSizeInc, currentSizeInc)
VELUMINA_EXPLAIN_SETTER(setRotation, rotation)
VELUMINA_EXPLAIN_SETTER(setRotationNoise, rotationNoise)
VELUMINA_EXPLAIN_SETTER(setPositionNoise, positionNoise)
VELUMINA_EXPLAIN_SETTER(setSpacement, spacement)
VELUMINA_EXPLAIN_SETTER(setMinAlphaInc, minAlphaInc)
VELUMINA_EXPLAIN_SETTER(setMaxAlphaInc, maxAlphaInc)
VELUMINA_EXPLAIN_SETTER(setCurrentAlphaInc, currentAlphaInc)

#undef VELUMINA_EXPLAIN_SETTER

void CPropertyExplainWidget::setAlpha(const float& value)
{
    // Written out because its parameter is a const reference, which the macro's signature does not
    // match.
    alpha = value;
    update();
}

void CPropertyExplainWidget::resizeEvent(QResizeEvent* event)
{
    const int w = width();
    const int h = height();
    chessImage = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    chessImage.fill(Qt::transparent);
    // An empty widget gives a null image, on which a QPainter cannot be opened.
    if (!chessImage.isNull()) {
        QPainter painter(&chessImage);
        int rowStart = 0;
        // Squares of 10 px with gaps of 10 px. The start flips between 0 and 10, so one row has
        // squares at 0, 20, 40 and the next at 10, 30, 50.
        for (int y = 0; y < h; y += 10) {
            for (int x = rowStart; x < w; x += 20)
                painter.fillRect(corners(x, y, x + 9, y + 9), chessColor);
            rowStart = rowStart == 0 ? 10 : 0;
        }
    }
    event->accept();
}

void CPropertyExplainWidget::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, w, h), 5, 5, Qt::AbsoluteSize);
    // Set before the board is drawn, so that its corners are cut round too. The clip stays where
    // it is when a picture later moves or turns the painter.
    painter.setClipPath(frame);
    painter.drawImage(0, 0, chessImage);

    if (!usable) {
        painter.setPen(plainPen(Qt::white));
        painter.drawLine(QPoint(w / 2 - 3, h / 2 - 3), QPoint(w / 2 + 3, h / 2 + 3));
        painter.drawLine(QPoint(w / 2 + 3, h / 2 - 3), QPoint(w / 2 - 3, h / 2 + 3));
    } else {
        paintPicture(painter);
    }

    // Some pictures leave the painter translated or rotated, and the frame would be drawn out of
    // place without this reset.
    painter.resetTransform();
    painter.setPen(plainPen(QColor(Qt::darkCyan)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
    event->accept();
}

void CPropertyExplainWidget::paintPicture(QPainter& painter)
{
    const int w = width();
    const int h = height();
    const int halfW = w / 2;
    const int halfH = h / 2;

    switch (type) {
    case ExplainSize: {
        // The square's share of the height is the size's share of maxSize: h = 40, currentSize =
        // 10 and maxSize = 50 give 8. A maxSize of zero gives infinity or NaN, which the next test
        // drops before it is converted to int.
        const float d = std::roundf(float(h * (currentSize / maxSize)));
        if (!std::isfinite(d))
            break;
        if (d > 0) {
            const int side = CMathFunctions::truncToInt(d);
            painter.fillRect(QRect(CMathFunctions::truncToInt(halfW - d * 0.5),
                                   CMathFunctions::truncToInt(halfH - d * 0.5), side, side),
                             explanationColor);
        } else if (d < 0) {
            QFont small = painter.font();
            small.setPixelSize(10);
            painter.setFont(small);
            painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::asprintf("%3.2f px", currentSize));
        }
        break;
    }
    case ExplainRotation:
    case ExplainAlpha: {
        // The origin moves to the middle so that rotate turns the square about its own centre. For
        // h = 40 the side is 36, drawn from -18.
        painter.translate(halfW, halfH);
        if (type == ExplainRotation)
            painter.rotate(rotation);
        const int s = h - 4;
        const QColor fill = type == ExplainAlpha ? withAlpha(explanationColor, alpha) : explanationColor;
        painter.fillRect(QRect(CMathFunctions::truncToInt(-s * 0.5), CMathFunctions::truncToInt(-s * 0.5), s, s), fill);
        break;
    }
    case ExplainRotationNoise: {
        // Restarting the sequence gives each bar the same random number on every paint, so the
        // picture changes with the property and does not flicker.
        srand(RandomSeed);
        const int n = CMathFunctions::truncToInt(w / 3.0);
        if (n < 4)
            break;
        const int f = h - 12;
        const int t = CMathFunctions::truncToInt(-f * 0.5);
        // In long long, 2 * noise cannot overflow as it could in int. The test for noise > 0 below
        // also keeps the modulo from dividing by zero.
        const long long noise = CMathFunctions::truncToInt(rotationNoise);
        // i counts units of 3 px, so bars stand 24 px apart: w = 60 gives n = 20 and bars at x =
        // 9, 33 and 57.
        for (int i = 3; i < n; i += 8) {
            // Without the reset each bar's shift and turn would add to those of the bars before
            // it.
            painter.resetTransform();
            painter.translate(3 * i, halfH);
            // Whole degrees from 0 to 2 * noise - 1: a noise of 30 gives 0 to 59.
            if (noise > 0)
                painter.rotate(double(rand() % (2 * noise)));
            painter.fillRect(corners(-1, t, 1, t + f - 1), explanationColor);
        }
        break;
    }
    case ExplainPositionNoise: {
        srand(RandomSeed);
        const int n = CMathFunctions::truncToInt(w / 3.0);
        if (n < 4)
            break;
        const int f = h - 12;
        const int t = CMathFunctions::truncToInt(-f * 0.5);
        const int noise = CMathFunctions::truncToInt(positionNoise);
        // Centres the random offsets on zero. For a noise of 11 the remainders 0 to 10 become -5
        // to 5, and after the division by 5 a bar moves at most 1 px each way from its rest
        // position (-1, t).
        const double centre = (double(positionNoise) - 1) * 0.5;
        for (int i = 3; i < n; i += 4) {
            painter.resetTransform();
            painter.translate(3 * i, halfH);
            // The result is dropped, but the call uses up a number; without it every bar would get
            // different offsets.
            rand();
            int x = -1;
            int y = t;
            if (noise >= 1) {
                // Two statements fix which number goes to x and which to y; inside one expression
                // the order of the calls could vary.
                const int r1 = rand();
                const int r2 = rand();
                x = CMathFunctions::truncToInt(((r1 % noise) - centre) / 5 - 1);
                y = CMathFunctions::truncToInt(((r2 % noise) - centre) / 5 + t);
            }
            painter.fillRect(corners(x, y, x + 2, y + f - 1), explanationColor);
        }
        break;
    }
    case ExplainSpacement: {
        srand(RandomSeed);
        const int n = CMathFunctions::truncToInt(w / 3.0);
        if (n < 8)
            break;
        const int f = h - 12;
        const int top = CMathFunctions::truncToInt((f + 3) * 0.5);
        // Bars are 3 px wide, so a spacement up to 5 makes them touch, while 15 gives a step of 13
        // and gaps of 10 px.
        const double step = std::max(0.0, double(spacement) - 5) + 3;
        int x = 9;
        for (int bar = 0; bar < n - 7; ++bar) {
            painter.fillRect(corners(x, top, x + 2, top + f - 1), explanationColor);
            // The fraction is dropped at every bar, so a step of 3.7 still advances by 3.
            x = CMathFunctions::truncToInt(x + step);
            if (x > w)
                break;
        }
        break;
    }
    case ExplainSizeDynamics: {
        // Draws a square centred on the middle line; the caller gives its left edge. The minimum
        // stands at the left, the current size in the middle and the maximum at the right, 2 px
        // from the edge.
        const auto square = [&](float side, int left) {
            const int s = CMathFunctions::truncToInt(side);
            painter.fillRect(QRect(left, CMathFunctions::truncToInt(side * -0.5 + halfH), s, s), explanationColor);
        };
        // A size equal to maxSize fills 80% of the height: with h = 40 and maxSize = 50, 25 gives
        // 16. The isfinite tests below skip squares when maxSize is zero.
        const float a = std::roundf(float(h * 0.8 * (minSizeInc / maxSize)));
        const float b = std::roundf(float(h * (currentSizeInc / maxSize) * 0.8));
        const float c = std::roundf(float(h * 0.8 * (maxSizeInc / maxSize)));
        if (std::isfinite(a))
            square(a, 2);
        if (std::isfinite(b))
            square(b, CMathFunctions::truncToInt(halfW - b * 0.5));
        if (std::isfinite(c))
            square(c, CMathFunctions::truncToInt(w - c) - 2);
        drawBracketAndSign(painter, highlightPen, w, h, dynamicsSign(minSizeInc, maxSizeInc));
        break;
    }
    case ExplainAlphaDynamics: {
        // The squares share one size, half the height, and differ only in opacity, which is given
        // in percent.
        const double s = h * 0.5;
        const int side = CMathFunctions::truncToInt(s);
        const int top = CMathFunctions::truncToInt(halfH - s * 0.5);
        painter.fillRect(QRect(2, top, side, side), withAlpha(explanationColor, minAlphaInc));
        painter.fillRect(QRect(CMathFunctions::truncToInt(halfW - s * 0.5), top, side, side),
                         withAlpha(explanationColor, currentAlphaInc));
        painter.fillRect(QRect(CMathFunctions::truncToInt(w - s) - 2, top, side, side),
                         withAlpha(explanationColor, maxAlphaInc));
        drawBracketAndSign(painter, highlightPen, w, h, dynamicsSign(minAlphaInc, maxAlphaInc));
        break;
    }
    }
}

void CPropertyExplainWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Without an attached slider there is nothing to adjust, so a click opens no popup.
    if (!slider)
        return;
    auto* popup = new CSliderPopupDIalog(slider, CRenderArea::renderArea);
    popup->show();
}

void CPropertyExplainWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default handler calls mousePressEvent, so the second press of a double-click runs the
    // popup code again.
    QWidget::mouseDoubleClickEvent(event);
}
