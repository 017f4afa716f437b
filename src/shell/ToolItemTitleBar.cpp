/*
 * Paints a section's title bar and shows or hides the content on a press. The tool box decides
 * between a tab and a full-width gradient. It is usually unknown at construction, since a section
 * is built without a parent; CToolBox::addItem() sets it later, and paintEvent() looks it up if it
 * is still missing.
 */
#include "shell/ToolItemTitleBar.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shell/CToolBox.h"
#include "shell/ToolItem.h"

namespace {
const char* const LabelStyle = "color : white; Background : transparent;";
}

ToolItemTitleBar::ToolItemTitleBar(ToolItem* item, QString title, QPixmap pixmap)
    : QWidget(item), item(item)
{
    setMinimumHeight(25);
    if (item)
        toolBox = qobject_cast<CToolBox*>(item->parentWidget());

    titleLabel = new QLabel(this);
    QFont titleFont = titleLabel->font();
    titleFont.setStyleStrategy(QFont::PreferAntialias);
    titleFont.setWeight(75);
    titleLabel->setFont(titleFont);
    titleLabel->setText(title);
    titleLabel->setStyleSheet(LabelStyle);
    // The title starts after the icon (x 4 to 28), which would otherwise
    // cover its first letters.
    if (!pixmap.isNull())
        titleLabel->setGeometry(33, 0, 200, 25);
    else
        titleLabel->setGeometry(10, 0, 200, 25);

    if (!pixmap.isNull()) {
        iconLabel = new QLabel(this);
        iconLabel->setPixmap(pixmap);
        iconLabel->setStyleSheet(LabelStyle);
        iconLabel->setGeometry(4, 2, 25, 25);
    }
}

void ToolItemTitleBar::mousePressEvent(QMouseEvent*)
{
    if (!item)
        return;
    // A section may have no content; the press then only repaints it.
    if (QWidget* content = item->getContent())
        content->setVisible(!content->isVisible());
    item->update();
}

void ToolItemTitleBar::paintEvent(QPaintEvent*)
{
    const int h = height();
    const int w = width();
    QPainter painter(this);

    if (!toolBox || toolBox->getUseTabStyle()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath tab;
        // The shape reaches below the bar so that its lower round corners are cut off: at height
        // 25 it spans y 2 to 35, and only the top corners show.
        tab.addRoundedRect(QRectF(1, 2, 150, h + 8), 8, 8);
        painter.fillPath(tab, QColor(48, 48, 48));
    } else {
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, QColor(37, 37, 37));
        gradient.setColorAt(1, QColor(17, 17, 17));
        painter.fillRect(QRect(0, 0, w, 25), gradient);
    }

    // Looked up after painting, so a box found here affects the next paint; this one used the tab
    // style.
    if (!toolBox && item)
        toolBox = qobject_cast<CToolBox*>(item->parentWidget());
}
