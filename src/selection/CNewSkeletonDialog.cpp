/*
 * Keeps the name in the line edit from start to end: the constructor proposes one, accept replaces
 * it with a free one, reject empties it, and getSkeletonName reads whatever is left there.
 */
#include "selection/CNewSkeletonDialog.h"

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "ui_CNewSkeletonDialog.h"

CNewSkeletonDialog::CNewSkeletonDialog(CRenderArea* renderArea, QWidget* parent)
    : QDialog(parent), canvas(renderArea), ui(new Ui::CNewSkeletonDialog)
{
    ui->setupUi(this);
    setMinimumSize(size());
    setMaximumSize(size());
    ui->nameLineEdit->setText(buildAvailableSkeletonName(QStringLiteral("Bone")));
    ui->nameLineEdit->selectAll();
    ui->nameLineEdit->setFocus();
}

CNewSkeletonDialog::~CNewSkeletonDialog()
{
    delete ui;
}

QString CNewSkeletonDialog::getSkeletonName() const
{
    return ui->nameLineEdit->text();
}

bool CNewSkeletonDialog::isThisNameAvailable(QString name) const
{
    CDrawn* drawn = canvas ? canvas->getDrawn() : nullptr;
    if (!drawn)
        return true;
    // A longer name blocks its own beginnings: a group called "Bone12" makes "Bone" and "Bone1"
    // unavailable, while "Bone2" stays free.
    for (C2DMesh* group : drawn->groups)
        if (group && group->name().startsWith(name, Qt::CaseSensitive))
            return false;
    return true;
}

QString CNewSkeletonDialog::buildAvailableSkeletonName(QString base) const
{
    if (isThisNameAvailable(base))
        return base;
    // Only the prefixes of the group names are taken, so this ends.
    for (qint64 n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (isThisNameAvailable(candidate))
            return candidate;
    }
}

void CNewSkeletonDialog::accept()
{
    // The text is corrected before the dialog closes, so the caller may receive a name other than
    // the one typed.
    ui->nameLineEdit->setText(buildAvailableSkeletonName(ui->nameLineEdit->text()));
    QDialog::accept();
}

void CNewSkeletonDialog::reject()
{
    // Clearing the field is how a cancelled dialog comes to report an empty name.
    ui->nameLineEdit->clear();
    QDialog::reject();
}
