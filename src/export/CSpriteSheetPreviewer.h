#pragma once

#include <QWidget>

// The sprite-sheet tab's preview: the grid of cells the sheet will have and
// its size in pixels.
class CSpriteSheetPreviewer : public QWidget
{
    Q_OBJECT

public:
    explicit CSpriteSheetPreviewer(QWidget* parent = nullptr);

    void setDrawingSize(float frameWidth, float frameHeight, float frameCount, float columns);
    void updateColumnCount(float columns);

    // The sheet's rows and size in pixels for the stored values.
    int rowCount() const;
    QSize sheetSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float frameWidth = 1;
    float frameHeight = 1;
    float frameCount = 1;
    float columnCount = 2;
};
