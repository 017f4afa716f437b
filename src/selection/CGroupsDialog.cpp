/*
 * Lets the user type or pick one name, keeping a line edit and a list in step. Typing runs
 * findItemAtList, which selects a row; walking or clicking the list writes the row's name back
 * with the edit's signals blocked, so the two do not chase each other. apply stores the text and
 * accepts, and the accepted handler falls back on the selected row when the text is empty.
 */
#include "selection/CGroupsDialog.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QSignalBlocker>

#include "prompt/CPromptService.h"
#include "selection/CGroupsTree.h"
#include "ui_CGroupsDialog.h"

CGroupsDialog::CGroupsDialog(QString text, QStringList names, bool showOptions, bool startLocked, QWidget* parent)
    : QDialog(parent), ui(new Ui::CGroupsDialog)
{
    ui->setupUi(this);
    ui->descriptionLabel->setText(text);
    ui->listWidget->addItems(names);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    selectedGroup.clear();

    // The window context lets these keys work while the line edit holds the focus.
    auto shortcut = [this](const QKeySequence& key, void (CGroupsDialog::*slot)()) {
        auto* s = new QShortcut(key, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_Up), &CGroupsDialog::onSelectPriorGroup);
    shortcut(QKeySequence(Qt::Key_Down), &CGroupsDialog::onSelectNextGroup);
    shortcut(QKeySequence(Qt::Key_Enter), &CGroupsDialog::apply);
    shortcut(QKeySequence(Qt::Key_Return), &CGroupsDialog::apply);
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, &CGroupsDialog::itemDoubleClicked);

    // startLocked counts only when the boxes are shown.
    if (!showOptions) {
        ui->groupsLineEdit->resize(441, ui->groupsLineEdit->height());
        ui->lockedCheckBox->hide();
        ui->stapleCheckBox->hide();
    } else if (startLocked) {
        ui->lockedCheckBox->setChecked(true);
    }

    setModal(true);
    ui->groupsLineEdit->setFocus();
    setMinimumSize(size());
    setMaximumSize(size());
}

CGroupsDialog::~CGroupsDialog()
{
    delete ui;
}

bool CGroupsDialog::willBeGroupsLocked() const
{
    return ui->lockedCheckBox->isChecked();
}

bool CGroupsDialog::willBeGroupsHasAStaple() const
{
    return ui->stapleCheckBox->isChecked();
}

void CGroupsDialog::findItemAtList(QString text)
{
    QList<QListWidgetItem*> found = ui->listWidget->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        found = ui->listWidget->findItems(text, Qt::MatchStartsWith);
    if (found.isEmpty()) {
        ui->listWidget->clearSelection();
        return;
    }
    ui->listWidget->setCurrentItem(found.first());
}

void CGroupsDialog::onCompletion(QString text)
{
    findItemAtList(text);
}

void CGroupsDialog::on_groupsLineEdit_textChanged(QString text)
{
    findItemAtList(text);
}

// With nothing selected, Up starts at the last row and Down at the first, leaving the text alone.
// Stepping past an end clears the selection: with three names and row 2 selected, Down gives 3 and
// selects none, and the next Down selects row 0.
void CGroupsDialog::walk(int step)
{
    QListWidget* list = ui->listWidget;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) {
        if (list->count() > 0)
            list->setCurrentRow(step < 0 ? list->count() - 1 : 0);
        return;
    }
    const int row = list->row(selected.first()) + step;
    if (row < 0 || row >= list->count()) {
        list->setCurrentRow(-1);
        list->clearSelection();
        return;
    }
    list->setCurrentRow(row);
    const QList<QListWidgetItem*> now = list->selectedItems();
    if (!now.isEmpty()) {
        // Unblocked, the new text would run findItemAtList, which takes the first match: with the
        // same name in rows 1 and 2, the step to 2 would jump back to 1.
        const QSignalBlocker blocker(ui->groupsLineEdit);
        ui->groupsLineEdit->setText(now.first()->text());
    }
}

void CGroupsDialog::onSelectPriorGroup()
{
    walk(-1);
}

void CGroupsDialog::onSelectNextGroup()
{
    walk(1);
}

void CGroupsDialog::on_listWidget_clicked(QModelIndex)
{
    const QList<QListWidgetItem*> selected = ui->listWidget->selectedItems();
    if (selected.isEmpty())
        return;
    {
        const QSignalBlocker blocker(ui->groupsLineEdit);
        ui->groupsLineEdit->setText(selected.first()->text());
    }
    ui->groupsLineEdit->setFocus();
}

// The first click of the pair has already put the row's name in the line edit, where apply reads
// it.
void CGroupsDialog::itemDoubleClicked(QListWidgetItem*)
{
    apply();
}

// Runs inside accept(), after apply has stored the text, so a row reached by walk with an empty
// edit still gives its name.
void CGroupsDialog::on_CGroupsDialog_accepted()
{
    const QList<QListWidgetItem*> selected = ui->listWidget->selectedItems();
    if (!selected.isEmpty() && ui->groupsLineEdit->text().isEmpty())
        selectedGroup = selected.first()->text();
}

void CGroupsDialog::apply()
{
    selectedGroup = ui->groupsLineEdit->text();
    accept();
}

void CGroupsDialog::cancel()
{
    selectedGroup.clear();
    reject();
}

void CGroupsDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
}

QString CGroupsDialog::ShowGroupsDialog(QString title, QStringList names, QString text, QWidget* parent)
{
    CGroupsDialog dialog(text, names, false, false, parent);
    dialog.setWindowTitle(title);
    // An empty result stands for a rejection, but also for accepting with neither text nor a
    // selected row.
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.getSelectedGroup();
}
