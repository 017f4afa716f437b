#pragma once

#include <QHash>
#include <QString>
#include <QTableWidget>

class C2DMesh;
class QMenu;
class QPushButton;

// The document's groups as a flat table, one row per group in the order of
// the document's group list, each with six small buttons and the group's
// name. It only reports what the user does, through its signals; row r
// always shows the group at position r of the group list.
class CListWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit CListWidget(QWidget* parent = nullptr);
    ~CListWidget() override = default;

    void addGroup(C2DMesh* group);
    void insertGroup(C2DMesh* group, int row);
    void removeGroup(C2DMesh* group);
    void clearGroups();
    void updateGroupUI(C2DMesh* group);
    QPushButton* getLockButtonFor(C2DMesh* group) const;
    void ensureGroupIsSelected(C2DMesh* group);

    QMenu* getContextMenu() const { return contextMenu; }

signals:
    void onItemSelected(int index, QString text);
    void onItemDeleted(C2DMesh* group);
    void onItemAddToGroup(C2DMesh* group);
    void onItemDeleteFromGroup(C2DMesh* group);
    void onItemLockUnlockGroup(C2DMesh* group, QPushButton* button);
    void onGroupSpotUp(C2DMesh* group);
    void onGroupMoveUp(C2DMesh* group);
    void onGroupMoveDown(C2DMesh* group);
    void onGroupRenamed(QString name);

public slots:
    void cellClick(int row, int col);
    void onEraseButtonClick(bool b);
    void onAddButtonClick(bool b);
    void onDeleteButtonClick(bool b);
    void onLockButtonClick(bool b);
    void onMoveUpButtonClick(bool b);
    void onMoveDownButtonClick(bool b);
    void onRenameGroupActionTriggered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createGroupItemAtRow(C2DMesh* group, int row);
    QPushButton* createButton(C2DMesh* group, const QString& icon, const QString& tip, int row, int column,
                              void (CListWidget::*slot)(bool));
    // The group of the button that sent the running click, made the
    // selected row; null when the sender is no row button.
    C2DMesh* groupOfSender();
    // The group's position in the document's group list, -1 when absent.
    static int groupIndex(C2DMesh* group);

    QHash<QPushButton*, C2DMesh*> buttonGroups;
    QHash<C2DMesh*, QPushButton*> lockButtons;
    QMenu* contextMenu = nullptr;
};
