/*
 * Fills a combo box from the shared preset list and turns a choice of row into
 * onResolutionChanged. Rows are found by the preset index they store, not by their position,
 * because the heading takes up the first row. A choice by the user arrives through
 * onCurrentIndexChanged(), one made by size through selectPreset().
 */
#include "shell/CResolutionsComboBox.h"

#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>

#include "shell/CComboBoxDelegate.h"

namespace {

bool hasSize(const CResolution& preset, int width, int height)
{
    return int(preset.width) == width && int(preset.height) == height;
}

} // namespace

CResolutionsComboBox::CResolutionsComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Registering the type by name lets the signal carry a CResolution through queued connections.
    qRegisterMetaType<CResolution>("CResolution");
    fillResolutionsCombobox();
    delegate = new CComboBoxDelegate(this);
    setItemDelegate(delegate);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CResolutionsComboBox::onCurrentIndexChanged);
}

CResolutionsComboBox::~CResolutionsComboBox() = default;

void CResolutionsComboBox::fillResolutionsCombobox()
{
    // Refilling is no choice of the user: the rows the toolkit makes current
    // on the way must not change the page.
    const QSignalBlocker blocker(this);
    clear();
    // The combo box releases the model it replaces when it owns it.
    QStandardItemModel* fresh = new QStandardItemModel(this);
    setModel(fresh);
    addParentItem(fresh, "Custom Resolutions");
    for (const CResolution& preset : CResolution::Resolutions)
        addChildItem(fresh, preset.name, QVariant(uint(preset.index)));
}

void CResolutionsComboBox::addParentItem(QStandardItemModel* model, const QString& text)
{
    QStandardItem* item = new QStandardItem(text);
    // The heading can be neither chosen nor highlighted. It also has no Qt::UserRole data, so a
    // lookup by preset index cannot match it.
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    item->setData("parent", Qt::AccessibleDescriptionRole);
    QFont font = item->font();
    font.setWeight(75);
    font.setItalic(true);
    item->setData(font, Qt::FontRole);
    model->appendRow(item);
}

void CResolutionsComboBox::addChildItem(QStandardItemModel* model, const QString& text, const QVariant& data)
{
    QStandardItem* item = new QStandardItem(text + QString(4, ' '));
    item->setData(data, Qt::UserRole);
    item->setData("child", Qt::AccessibleDescriptionRole);
    model->appendRow(item);
}

void CResolutionsComboBox::addResolution(CResolution resolution)
{
    // Adds a row only; the preset list is not touched. getCurrentResolution() looks the index up
    // in that list, so the preset should be there as well.
    if (QStandardItemModel* items = qobject_cast<QStandardItemModel*>(model()))
        addChildItem(items, resolution.name, QVariant(uint(resolution.index)));
}

void CResolutionsComboBox::selectPreset(int presetIndex)
{
    // The index is wrapped as uint because the rows store it that way. The explicit emit covers a
    // row that is already current, for which Qt sends no change. When the row does change,
    // listeners hear the signal twice and must tolerate that.
    setCurrentIndex(findData(QVariant(uint(presetIndex)), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    emit onResolutionChanged(CResolution::Resolutions.at(presetIndex));
}

void CResolutionsComboBox::selectResolutionBySize(int width, int height)
{
    const QVector<CResolution>& presets = CResolution::Resolutions;
    // Preset 0 is tried last, so a later preset of the same size wins over it. A size that matches
    // none leaves the selection as it is.
    for (int i = 1; i < presets.size(); ++i) {
        if (hasSize(presets.at(i), width, height)) {
            selectPreset(i);
            return;
        }
    }
    if (!presets.isEmpty() && hasSize(presets.first(), width, height))
        selectPreset(0);
}

bool CResolutionsComboBox::containResolutionBySize(int width, int height) const
{
    const QVector<CResolution>& presets = CResolution::Resolutions;
    // Preset 0 is left out, so a size found only there gives false, although
    // selectResolutionBySize() would select it.
    for (int i = 1; i < presets.size(); ++i)
        if (hasSize(presets.at(i), width, height))
            return true;
    return false;
}

CResolution CResolutionsComboBox::getCurrentResolution() const
{
    const QVector<CResolution>& presets = CResolution::Resolutions;
    // With the heading or no row current there is no data, and preset 0 is used. An index outside
    // the list ends there too, and an empty list gives a default CResolution.
    const QVariant data = currentData(Qt::UserRole);
    int index = data.isValid() ? int(data.toUInt()) : 0;
    if (index < 0 || index >= presets.size())
        index = 0;
    return presets.isEmpty() ? CResolution() : presets.at(index);
}

void CResolutionsComboBox::onCurrentIndexChanged(int)
{
    // With no presets registered there is nothing to report.
    if (CResolution::Resolutions.isEmpty())
        return;
    emit onResolutionChanged(getCurrentResolution());
}
