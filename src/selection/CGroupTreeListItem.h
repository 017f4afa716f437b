#pragma once

#include <QVector>
#include <QtGlobal>

// The stored form of one row of the groups tree and its subtree: whether the
// row was expanded, the position of its group in the document's group list
// and its child rows in display order. Document files and undo snapshots
// keep the nesting of groups as lists of these.
class CGroupTreeListItem
{
public:
    CGroupTreeListItem() = default;
    CGroupTreeListItem(qint32 index, bool expanded, QVector<CGroupTreeListItem> children = {})
        : expanded(expanded), index(index), children(std::move(children))
    {
    }

    bool operator==(const CGroupTreeListItem& other) const
    {
        return expanded == other.expanded && index == other.index && children == other.children;
    }
    bool operator!=(const CGroupTreeListItem& other) const { return !(*this == other); }

    bool expanded = false;
    qint32 index = 0;
    QVector<CGroupTreeListItem> children;
};
