#pragma once

#include <QDialog>
#include <QString>

class CRenderArea;

namespace Ui {
class CNewSkeletonDialog;
}

// Asks for the name of a new skeleton, proposing a free one ("Bone",
// "Bone1", ...); an accepted name is made free by adding the first number
// that no group name of the document starts with. A cancelled dialog
// reports an empty name.
class CNewSkeletonDialog : public QDialog
{
    Q_OBJECT

public:
    CNewSkeletonDialog(CRenderArea* canvas, QWidget* parent);
    ~CNewSkeletonDialog() override;

    QString getSkeletonName() const;
    // The first of base, base1, base2, ... that no group name of the
    // document starts with (case-sensitive).
    QString buildAvailableSkeletonName(QString base) const;
    // True when no group name of the document starts with the name.
    bool isThisNameAvailable(QString name) const;

public slots:
    void accept() override;
    void reject() override;

private:
    CRenderArea* canvas = nullptr;
    Ui::CNewSkeletonDialog* ui = nullptr;
};
