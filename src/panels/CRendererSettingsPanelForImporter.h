#pragma once

#include "panels/CRendererSettingsPanel.h"

class QTableWidget;

// The predefined-shape tool's panel: the shape library as a table of
// thumbnails, two per row in name order. The current cell is the shape the
// tool's next click inserts; a context menu deletes a shape's two files.
class CRendererSettingsPanelForImporter : public CRendererSettingsPanel
{
    Q_OBJECT

public:
    static constexpr int CellSize = 150;

    CRendererSettingsPanelForImporter(C2DMeshRender* tool, QWidget* parent);

    // Refills the table from the shapes folder.
    void reloadAllShapes();
    QTableWidget* getTableWidget() const { return tableWidget; }
    void updateSettings() override {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onItemSelected(QString name, QString path);
    void onTableCustomContextMenuRequested(QPoint pos);
    void onDeleteItem(bool triggered = false);

public:
    ToolItem* shapesItem = nullptr;

private:
    // The shapes section (and the table in it) grows to the table's rows.
    void fitShapesSection();

    QTableWidget* tableWidget = nullptr;
    QWidget* shapesPanel = nullptr;
};
