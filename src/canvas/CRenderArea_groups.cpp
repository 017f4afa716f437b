// Turning the selected points into a named group of the document.
#include "canvas/CRenderArea.h"

#include <QAbstractButton>
#include <QInputDialog>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "selection/CGroupsTree.h"
#include "selection/CGroupsWidget.h"
#include "shell/CRenderWindow.h"

void CRenderArea::createGroupWithSelectedPoints(bool lock)
{
    if (!drawn || !selectionStore)
        return;
    const QStringList names = drawn->getGroupNames();

    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Groups"));
    dialog.setLabelText(tr("Select or type a name for this group"));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(true);
    const int result = dialogHooks.exec ? dialogHooks.exec(&dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    const QString name = dialog.textValue();
    if (name.isEmpty())
        return;

    drawn->commit();
    C2DMesh* group = names.contains(name) ? drawn->addSelectionToExistingGroup(selectionStore, name)
                                          : drawn->createGroup(selectionStore, name, true);
    if (!group)
        return;
    if (lock) {
        group->isLocked = true;
        group->refreshVerticesLockState();
        selectionStore->removeAll();
        CGroupsWidget* groups = renderWindow ? renderWindow->getGroupsWidget() : nullptr;
        if (groups && groups->getCurrentTree())
            if (QAbstractButton* button = groups->getCurrentTree()->getLockButtonFor(group))
                button->setChecked(true);
    }
    update();
}
