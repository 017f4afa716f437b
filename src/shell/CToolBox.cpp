/*
 * Stacks sections in a vertical layout and passes style changes on to their title bars. addItem()
 * links each bar to this box, and the bars read the style from here when they paint.
 */
#include "shell/CToolBox.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shell/ToolItem.h"
#include "shell/ToolItemTitleBar.h"

CToolBox::CToolBox(QWidget* parent)
    : QWidget(parent)
{
    boxLayout = new QVBoxLayout();
    boxLayout->setSpacing(1);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    setLayout(boxLayout);
    setObjectName("CToolBox");
}

CToolBox::~CToolBox() = default;

ToolItem* CToolBox::addItem(ToolItem* item)
{
    if (!item)
        return nullptr;

    // Take the closing stretch out; it goes back in after the new section.
    if (boxLayout->count() > 1) {
        // takeAt() hands the stretch over to the caller, so it must be deleted here.
        QLayoutItem* last = boxLayout->takeAt(boxLayout->count() - 1);
        delete last;
    }
    if (ToolItemTitleBar* bar = item->getTitleBar())
        bar->setToolbox(this);

    boxLayout->addWidget(item);
    boxLayout->setSpacing(0);
    boxLayout->addStretch();
    return item;
}

int CToolBox::getTotalItemsHeight()
{
    // QRect::bottom() is top + height - 1, hence the + 1: top 0 and bottom 299 give 300.
    const QRect area = boxLayout->geometry();
    return area.bottom() - area.top() + 1;
}

void CToolBox::setUseTabStyle(bool tabStyle)
{
    useTabStyle = tabStyle;
    for (int i = 0; i < boxLayout->count(); ++i) {
        // The closing stretch has no widget, so the cast gives null and it is skipped.
        auto* item = dynamic_cast<ToolItem*>(boxLayout->itemAt(i)->widget());
        if (!item)
            continue;
        ToolItemTitleBar* bar = item->getTitleBar();
        if (!bar)
            continue;
        if (!tabStyle && bar->getLabelIcon())
            bar->getLabelIcon()->setGeometry(1, 0, 25, 25);
        bar->update();
    }
}
