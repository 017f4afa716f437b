/*
 * Shows one borrowed slide and lets a mouse drag add elements to it. One timer advances the frame
 * index, the other only asks for repaints. Each paint composes the current frame into a buffer of
 * the picture's size, stretches that over the widget and draws the elements straight onto the
 * widget. The buffer keeps its content between paints, because patch frames change only part of
 * it. Set the slide before starting the animation, since setSlider stops the frame timer.
 */
#include "help/CSliderViewerWidget.h"

#include "help/CArrowSliderElement.h"
#include "help/CMouseButtonSliderElement.h"
#include "help/CRectangleSliderElement.h"
#include "help/CShortCutSliderElement.h"
#include "help/CSliderItem.h"
#include "help/CTextSliderElement.h"
#include "prompt/CPromptService.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

namespace
{
void setQualityHints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Asks for an element's text; false when the dialog is cancelled.
bool askText(QWidget* parent, const QString& title, const QString& label, QString& text)
{
    bool accepted = false;
    text = CPromptService::instance().askText(parent, title, label, QString(), &accepted);
    return accepted;
}
} // namespace

CSliderViewerWidget::CSliderViewerWidget(QWidget* parent)
    : QWidget(parent)
{
    qRegisterMetaType<CSliderElement*>("CSliderElement*");
    // Qt then does not clear the background before a paint, so paintEvent has to cover the whole
    // widget, as both of its branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    connect(&frameTimer, &QTimer::timeout, this, &CSliderViewerWidget::onTimeOut);
    connect(&repaintTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    repaintTimer.start(RepaintIntervalMs);
}

void CSliderViewerWidget::setSlider(CSliderItem* slide)
{
    slider = slide;
    if (slider)
        slider->setParentViewer(this);
    frameIndex = 0;
    frameTimer.stop();
    update();
}

void CSliderViewerWidget::startAnimation(bool start)
{
    frameIndex = 0;
    if (start) {
        frameTimer.start(FrameIntervalMs);
    } else {
        frameTimer.stop();
        update();
    }
}

void CSliderViewerWidget::updateImage(QImage picture)
{
    image = std::move(picture);
    update();
}

void CSliderViewerWidget::setCurrentSliderFrameIndex(int index)
{
    frameIndex = index;
    update();
}

void CSliderViewerWidget::setCommand(int value)
{
    command = value;
    update();
}

void CSliderViewerWidget::onTimeOut()
{
    if (!slider || slider->frames.size() < 2)
        return;
    // Three frames run 0, 1, 2, 0. Slides with fewer than two frames never get here.
    frameIndex = frameIndex + 1 < slider->frames.size() ? frameIndex + 1 : 0;
    update();
}

void CSliderViewerWidget::renderTo()
{
    // The buffer is replaced only when the picture size changes, since a new one would lose the
    // patches painted so far.
    if (backBuffer.isNull() || backBuffer.size() != image.size())
        backBuffer = image.isNull() ? QImage() : QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (backBuffer.isNull())
        return;

    QPainter painter(&backBuffer);
    setQualityHints(painter);
    if (!slider) {
        painter.drawImage(0, 0, image);
        return;
    }
    const int frames = slider->frames.size();
    // An index outside the frames, as in a slide without any, falls back to the picture from
    // updateImage.
    if (frameIndex < 0 || frameIndex >= frames) {
        painter.drawImage(0, 0, image);
        return;
    }
    // Frame 0 covers what the last round of patches left. With the timer stopped, the chosen frame
    // is drawn at the top left without using its rectangle.
    if (!frameTimer.isActive() || frameIndex == 0) {
        painter.drawImage(0, 0, slider->frames.at(frameIndex));
        return;
    }

    const QImage& frame = slider->frames.at(frameIndex);
    if (frame.size() == backBuffer.size()) {
        if (!isEncoding)
            painter.drawImage(0, 0, frame);
        return;
    }
    const QRect rect = slider->frameRects.value(frameIndex);
    // A smaller frame without a usable rectangle cannot be placed, so the first picture is drawn
    // again, which also wipes earlier patches.
    if (rect.width() < 1 || rect.height() < 1) {
        painter.drawImage(0, 0, slider->frames.at(0));
        return;
    }
    painter.drawImage(rect, frame, frame.rect());
    if (isEncoding)
        endEncoding(frameIndex);
}

void CSliderViewerWidget::endEncoding(int frame)
{
    qDebug("Frame %d ja estava encodado", frame);
    // Earlier frames are only logged. With 5 frames, encoding ends at index 4.
    if (!slider || frame < slider->frames.size() - 1)
        return;
    const QByteArray line(108, '-');
    qDebug("%s", line.constData());
    isEncoding = false;
    frameTimer.stop();
    frameIndex = 0;
    update();
    qDebug("Fim do Encoding");
    qDebug("%s", line.constData());
}

void CSliderViewerWidget::paintEvent(QPaintEvent*)
{
    if (!isVisible())
        return;
    renderTo();
    QPainter painter(this);
    setQualityHints(painter);
    if (!backBuffer.isNull())
        painter.drawImage(rect(), backBuffer, backBuffer.rect());
    else
        painter.fillRect(rect(), QColor(20, 20, 120));
    if (slider) {
        // Elements go on the widget rather than into the buffer, so moving ones leave no trail and
        // percentages refer to the widget's size.
        for (CSliderElement* element : slider->elements)
            element->paintOn(&painter);
    }
}

void CSliderViewerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        pressPoint = event->localPos().toPoint();
}

void CSliderViewerWidget::mouseMoveEvent(QMouseEvent*)
{
}

void CSliderViewerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint release = event->localPos().toPoint();
    if (!slider || command < 1 || command > 5)
        return;
    const float w = float(width());
    const float h = float(height());
    // In a widget 640 wide, a press at x 160 becomes 25 percent.
    const QPointF from(float(pressPoint.x()) / w * 100.0f, float(pressPoint.y()) / h * 100.0f);
    const QPointF to(float(release.x()) / w * 100.0f, float(release.y()) / h * 100.0f);
    // The dialog runs an event loop: keep the slide the drag was made on.
    CSliderItem* slide = slider;

    CSliderElement* element = nullptr;
    QString text;
    switch (command) {
    case CSliderElement::Arrow:
        // The answer is not tested, so a cancelled dialog still makes an arrow; the other kinds
        // that ask need a text that is not empty.
        askText(this, tr("Arrow"), tr("Text:"), text);
        element = new CArrowSliderElement(slide, from, to, text);
        break;
    case CSliderElement::ShortCut:
        if (askText(this, tr("ShortCut"), tr("ShortCut Text:"), text) && !text.isEmpty())
            element = new CShortCutSliderElement(slide, from, text);
        break;
    case CSliderElement::Rectangle:
        element = new CRectangleSliderElement(slide, from, to);
        break;
    case CSliderElement::Text:
        if (askText(this, tr("Text"), tr("Text:"), text) && !text.isEmpty())
            element = new CTextSliderElement(from, to, text);
        break;
    case CSliderElement::MouseButton:
        if (askText(this, tr("Text"), tr("MouseButton:"), text) && !text.isEmpty())
            element = new CMouseButtonSliderElement(from, text);
        break;
    default:
        break;
    }
    if (!element)
        return;
    if (slider != slide) {
        // The slide was taken away while the dialog was open.
        delete element;
        return;
    }
    // From here the slide owns the element. It is in the list before the signal, so receivers can
    // find it there.
    slide->elements.append(element);
    update();
    emit onElementedAdded(element);
}

