#pragma once

#include <QItemDelegate>

// Draws the page-size list: a heading row in normal colours although it
// cannot be chosen, indented preset rows and thin separator lines.
class CComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit CComboBoxDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
