#pragma once

#include "shell/CBaseWindow.h"

class C2DMeshRender;
class CPenSampleWidget;
class QTableWidget;

// The brush library: the presets saved for one tool, each as a row with its
// sample stroke and name. A double click picks a row and closes the dialog;
// loading the picked preset is the caller's.
class CPenSelectionDialog : public CBaseWindow
{
    Q_OBJECT

public:
    CPenSelectionDialog(C2DMeshRender* tool, QWidget* parent);
    ~CPenSelectionDialog() override;

    // The picked row, or null when none was double-clicked.
    CPenSampleWidget* getPenSampleWidget() const { return picked; }
    QTableWidget* getTableWidget() const { return table; }

public slots:
    void onCellDoubleClicked(int row, int column);

private:
    C2DMeshRender* tool = nullptr;
    QTableWidget* table = nullptr;
    CPenSampleWidget* picked = nullptr;
};
