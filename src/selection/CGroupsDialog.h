#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class QListWidgetItem;

namespace Ui {
class CGroupsDialog;
}

// Asks for a name, offering the names that exist in a list below the line
// edit: typing selects the matching name, Up and Down walk the list, Return
// accepts. Two optional boxes say whether a new group starts locked and
// whether it gets a staple. Used for group names and pen preset names.
class CGroupsDialog : public QDialog
{
    Q_OBJECT

public:
    CGroupsDialog(QString text, QStringList names, bool showOptions, bool startLocked, QWidget* parent);
    ~CGroupsDialog() override;

    // The accepted name; empty after a rejection.
    QString getSelectedGroup() const { return selectedGroup; }
    bool willBeGroupsLocked() const;
    bool willBeGroupsHasAStaple() const;

    // Selects the row matching the text: exactly (with case) first, else
    // the first starting with it (without case); none otherwise.
    void findItemAtList(QString text);

    // Runs a dialog without the option boxes; the accepted name, or the
    // empty text.
    static QString ShowGroupsDialog(QString title, QStringList names, QString text, QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onCompletion(QString text);
    void on_groupsLineEdit_textChanged(QString text);
    void onSelectPriorGroup();
    void onSelectNextGroup();
    void on_listWidget_clicked(QModelIndex index);
    void itemDoubleClicked(QListWidgetItem* item);
    void on_CGroupsDialog_accepted();
    void apply();
    void cancel();

private:
    // Moves the selection one row up (-1) or down (+1).
    void walk(int step);

    Ui::CGroupsDialog* ui = nullptr;
    QString selectedGroup;
};
