#pragma once

#include <QDialog>

namespace Ui {
class CMergeTargetSelectionDialog;
}

// Asks, during a merge import while objects are selected, whether to merge
// with the selected objects only or with the entire scene.
class CMergeTargetSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CMergeTargetSelectionDialog(QWidget* parent);
    ~CMergeTargetSelectionDialog() override;

    bool isOnlySelection() const;

private:
    Ui::CMergeTargetSelectionDialog* ui = nullptr;
};
