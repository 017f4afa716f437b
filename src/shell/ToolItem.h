#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class ToolItemTitleBar;

// One collapsible section of a CToolBox: a title bar above a content widget.
class ToolItem : public QWidget
{
public:
    ToolItem(const QString& title, QWidget* content, QPixmap pixmap = QPixmap());

    // The bar in the first place of the section's layout, or null.
    ToolItemTitleBar* getTitleBar() const;
    QWidget* getContent() const { return content; }

protected:
    // A press on the section's background is swallowed.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* content = nullptr;
};
