#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class CSliderElement;
class CSliderItem;

// Plays one slide: steps its frames every 150 ms, composes them at the
// picture's own size in a back buffer (patch frames accumulate over the
// full first picture), stretches the buffer over the whole widget and
// paints the slide's elements on top; a 33 ms repaint keeps moving
// elements going. In authoring mode (a command of 1 to 5) a drag on the
// picture makes an element of that kind.
class CSliderViewerWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FrameIntervalMs = 150;
    static constexpr int RepaintIntervalMs = 33;

    explicit CSliderViewerWidget(QWidget* parent = nullptr);

    // The viewer never owns the slide; null detaches it and keeps the
    // picture on show.
    void setSlider(CSliderItem* slide);
    CSliderItem* getSlider() const { return slider; }
    void startAnimation(bool start);
    void updateImage(QImage picture);
    QImage getImage() const { return image; }
    bool isAnimating() const { return frameTimer.isActive(); }
    void setCurrentSliderFrameIndex(int index);
    int getCurrentSliderFrameIndex() const { return frameIndex; }

    // Authoring: 0 none, 1 arrow, 2 key combination, 3 rectangle, 4 text,
    // 5 mouse button.
    void setCommand(int value);
    int getCommand() const { return command; }
    void setIsEncoding(bool value) { isEncoding = value; }
    bool getIsEncoding() const { return isEncoding; }

    // Composes the current frame into the back buffer.
    void renderTo();
    const QImage& getBackBuffer() const { return backBuffer; }

signals:
    void onElementedAdded(CSliderElement* element);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onTimeOut();

private:
    void endEncoding(int frame);

    bool isEncoding = false;
    int command = 0;
    int frameIndex = 0;
    CSliderItem* slider = nullptr;
    QImage backBuffer;
    QImage image;
    QPoint pressPoint;
    QTimer frameTimer;
    QTimer repaintTimer;
};
