#pragma once

#include <QComboBox>
#include <QMetaType>

#include "document/CResolution.h"

class CComboBoxDelegate;
class QStandardItemModel;

Q_DECLARE_METATYPE(CResolution)

// The page-size chooser of the main tool bar: a heading "Custom
// Resolutions" and one indented row per preset of CResolution::Resolutions.
// Each preset row keeps the preset's index in Qt::UserRole.
class CResolutionsComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CResolutionsComboBox(QWidget* parent = nullptr);
    ~CResolutionsComboBox() override;

    void fillResolutionsCombobox();
    void addParentItem(QStandardItemModel* model, const QString& text);
    void addChildItem(QStandardItemModel* model, const QString& text, const QVariant& data);
    void addResolution(CResolution resolution);
    void selectResolutionBySize(int width, int height);
    bool containResolutionBySize(int width, int height) const;
    CResolution getCurrentResolution() const;

public slots:
    void onCurrentIndexChanged(int index);

signals:
    void onResolutionChanged(CResolution resolution);

private:
    // Makes the row of that preset current and reports the preset.
    void selectPreset(int presetIndex);

    CComboBoxDelegate* delegate = nullptr;
};
