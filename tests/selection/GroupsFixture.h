#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <initializer_list>

#include "canvas/CanvasFixture.h"
#include "selection/CGroupItemPanel.h"
#include "selection/CGroupTreeItem.h"
#include "selection/CGroupsTree.h"
#include "selection/CGroupsWidget.h"

// Rows as text: the name, "+" when expanded (with marks), the children in
// brackets; top-level rows joined by commas.
inline QString TreeShape(QTreeWidgetItem* item, bool marks)
{
    QString text = item->text(1) + (marks && item->isExpanded() ? "+" : "");
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << TreeShape(item->child(i), marks);
        text += "[" + children.join(",") + "]";
    }
    return text;
}

inline QString TreeShape(QTreeWidget* tree, bool marks)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << TreeShape(tree->topLevelItem(i), marks);
    return rows.join(",");
}

// The main window's groups panel with the fixture's canvas and document.
// Questions and modal dialogs are answered by the test: every question is
// recorded and gets `answer`; a modal dialog goes to `onDialog` (rejected
// when it is unset).
class GroupsFixture : public CanvasFixture
{
protected:
    struct Question
    {
        int icon;
        QString title;
        QString text;
    };

    void SetUp() override
    {
        CanvasFixture::SetUp();
        panel = window->getGroupsWidget();
        prompts.message = [this](int icon, const QString& title, const QString& text, int) {
            questions.push_back({icon, title, text});
            return answer;
        };
        prompts.exec = [this](QDialog* dialog) {
            return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
        };
    }

    CGroupsTree* tree() const { return panel->getCurrentTree(); }
    C2DMeshRender* pen() const { return area->getMeshRenderByKind(100); }

    // A group of the document holding the given vertices; withRow adds its
    // row as the last top-level row.
    C2DMesh* group(const QString& name, std::initializer_list<C2DVertex*> members = {}, bool withRow = true)
    {
        C2DMesh* g = drawn()->createGroup(nullptr, name, false);
        for (C2DVertex* v : members)
            g->addPoint(v);
        if (withRow)
            tree()->addGroup(g, true);
        return g;
    }

    CGroupTreeItem* row(C2DMesh* g) const { return tree()->findGroupItem(g); }
    QPushButton* lockOf(C2DMesh* g) const { return row(g)->panel->getLockButton(); }

    // Answers the next text or choice dialogs with the text (or rejects
    // them when it is null).
    void answerInput(const QString& text)
    {
        onDialog = [this, text](QDialog* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            if (input) {
                inputLabels << input->labelText();
                inputTitles << input->windowTitle();
                inputPresets << input->textValue();
                inputChoices << input->comboBoxItems();
            }
            if (text.isNull() || !input)
                return int(QDialog::Rejected);
            input->setTextValue(text);
            return int(QDialog::Accepted);
        };
    }

    // The selected rows' texts, in the tree's order.
    QStringList selectedNames() const
    {
        QStringList names;
        for (QTreeWidgetItem* item : tree()->selectedItems())
            names << item->text(1);
        return names;
    }

    CGroupsWidget* panel = nullptr;
    std::vector<Question> questions;
    int answer = QMessageBox::Yes;
    std::function<int(QDialog*)> onDialog;
    QStringList inputLabels;
    QStringList inputTitles;
    QStringList inputPresets;
    QList<QStringList> inputChoices;
};

// The groups panel over a document with one pen object of four points.
class GroupsOnAnObject : public GroupsFixture
{
protected:
    void SetUp() override
    {
        GroupsFixture::SetUp();
        object = addObject(pen(), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    }

    C2DVertex* v(int i) const { return object->get(i); }
    int snapshots() const { return drawn()->getChanges().size(); }

    C2DMesh* object = nullptr;
};
