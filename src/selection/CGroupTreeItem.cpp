#include "selection/CGroupTreeItem.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include "model/C2DMesh.h"
#include "selection/CGroupItemPanel.h"

namespace {

// The kind icons, each decoded once and shared by every row showing it.
QIcon kindIconFor(const QString& path)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return it.value();
}

} // namespace

CGroupTreeItem::CGroupTreeItem(C2DMesh* group, QTreeWidget* tree) : QTreeWidgetItem(tree, 0), group(group) { }

void CGroupTreeItem::setKindIcon(const QString& path)
{
    kindIcon = path;
    emitDataChanged();
}

QVariant CGroupTreeItem::data(int column, int role) const
{
    if (column == 1 && group) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return group->name();
        if (role == Qt::DecorationRole)
            return kindIcon.isEmpty() ? QVariant() : QVariant(kindIconFor(kindIcon));
    }
    return QTreeWidgetItem::data(column, role);
}

CGroupTreeItem::~CGroupTreeItem()
{
    // The view destroys the panel later; until then its buttons must not
    // reach this row.
    if (panel)
        panel->item = nullptr;
}
