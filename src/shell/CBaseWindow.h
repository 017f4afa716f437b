#pragma once

#include <QDialog>

// Base of the program's frameless dialogs: paints its own dark title strip
// and moves the window when its top 30 pixels are dragged.
class CBaseWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CBaseWindow(QWidget* parent = nullptr);

    static constexpr int DragStripHeight = 30;
    static constexpr int TitleStripHeight = 25;

    bool getIsDragging() const { return isDragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    bool isDragging = false;
};
