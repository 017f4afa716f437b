/*
 * Draws and sizes list rows according to the text each one holds in its accessible-description
 * role. A "separator" becomes a grey line through the middle of a 10-pixel row, while "parent" and
 * "child" rows go to the stock painting with an altered copy of the option. Rows with other text,
 * or none, are left to QItemDelegate.
 */
#include "shell/CComboBoxDelegate.h"

#include <QFontMetrics>
#include <QPainter>

CComboBoxDelegate::CComboBoxDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

void CComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QString kind = index.data(Qt::AccessibleDescriptionRole).toString();
    if (kind == QLatin1String("separator")) {
        painter->setPen(Qt::gray);
        const int middle = (option.rect.top() + option.rect.bottom()) / 2;
        painter->drawLine(option.rect.left(), middle, option.rect.right(), middle);
        return;
    }
    if (kind == QLatin1String("parent")) {
        QStyleOptionViewItem heading = option;
        // A disabled row arrives without this flag and would be painted in the greyed palette;
        // only the copy is changed, so the row stays unselectable.
        heading.state |= QStyle::State_Enabled;
        QItemDelegate::paint(painter, heading, index);
        return;
    }
    if (kind == QLatin1String("child")) {
        QStyleOptionViewItem child = option;
        child.rect.setLeft(child.rect.left() + QFontMetrics(option.font).horizontalAdvance("    "));
        child.textElideMode = Qt::ElideNone;
        QItemDelegate::paint(painter, child, index);
        return;
    }
    QItemDelegate::paint(painter, option, index);
}

QSize CComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
        return QSize(0, 10);
    return QItemDelegate::sizeHint(option, index);
}
