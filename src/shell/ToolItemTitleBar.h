/*
 * Declares the bar that toggles its section's content and takes its painting style from the tool
 * box.
 */
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class CToolBox;
class QLabel;
class ToolItem;

// The painted title bar of a ToolItem; a press opens or closes the section.
class ToolItemTitleBar : public QWidget
{
public:
    ToolItemTitleBar(ToolItem* item, QString title, QPixmap pixmap);

    QLabel* getLabelIcon() const { return iconLabel; }
    QLabel* getLabelTitle() const { return titleLabel; }
    CToolBox* getToolbox() const { return toolBox; }
    void setToolbox(CToolBox* value) { toolBox = value; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Stays null when the bar is made without a picture, so callers must check getLabelIcon().
    QLabel* iconLabel = nullptr;
    QLabel* titleLabel = nullptr;
    ToolItem* item = nullptr;
    // Null until the section joins a tool box.
    CToolBox* toolBox = nullptr;
};
