/*
 * Fills a combo box with Qt's colour names and keeps each colour in its item's decoration role,
 * which color and setColor read back.
 */
#include "colour/CColorListEditor.h"

#include <QIcon>

CColorListEditor::CColorListEditor(QWidget* parent)
    : QComboBox(parent)
{
    populateList();
}

QColor CColorListEditor::color() const
{
    const int index = currentIndex();
    if (index < 0)
        return QColor();
    return qvariant_cast<QColor>(itemData(index, Qt::DecorationRole));
}

void CColorListEditor::setColor(QColor value)
{
    for (int i = 0; i < count(); ++i) {
        // Names can share a colour: setting cyan selects "aqua", which comes first in the list.
        if (qvariant_cast<QColor>(itemData(i, Qt::DecorationRole)) == value) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void CColorListEditor::populateList()
{
    const QStringList names = QColor::colorNames();
    const QColor transparent(Qt::transparent);
    for (int i = 0; i < names.size(); ++i) {
        const QColor named(names[i]);
        insertItem(i, QIcon(), names[i]);
        setItemData(i, named, Qt::DecorationRole);
        // Alpha counts in this comparison, so "black" does not match.
        if (named == transparent)
            setCurrentIndex(i);
    }
}
