/*
 * Builds a section as a layout with the title bar first and the optional content below;
 * getTitleBar() relies on that order.
 */
#include "shell/ToolItem.h"

#include <QVBoxLayout>

#include "shell/ToolItemTitleBar.h"

ToolItem::ToolItem(const QString& title, QWidget* content, QPixmap pixmap)
    : QWidget(nullptr), content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 1, 0);
    layout->setSpacing(0);
    layout->addWidget(new ToolItemTitleBar(this, title, pixmap));
    if (content)
        layout->addWidget(content);
}

ToolItemTitleBar* ToolItem::getTitleBar() const
{
    QLayout* itemLayout = layout();
    if (!itemLayout || itemLayout->count() == 0)
        return nullptr;
    return dynamic_cast<ToolItemTitleBar*>(itemLayout->itemAt(0)->widget());
}

// Leaving the event accepted keeps the press from being passed on to the parent widget.
void ToolItem::mousePressEvent(QMouseEvent*)
{
}
