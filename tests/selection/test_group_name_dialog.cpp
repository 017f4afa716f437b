/*
 * Exercises the dialog that asks for a group name, with a line edit for typing and a list of
 * existing names. Typing moves the list's selection, and stepping through the list can copy a name
 * back into the line. Accepting returns the typed text, or the selected row's name if the line is
 * empty, and Escape returns an empty name. The dialog is never shown: its slots are called by name
 * and events are sent to it directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "selection/CGroupsDialog.h"

namespace {

struct NameDialog
{
    // The names differ by case on purpose, and their order gives the rows 0 to 3 that the tests
    // expect.
    NameDialog(bool showOptions = false, bool startLocked = false)
        : dialog("Name:", {"Arm", "arm left", "Leg", "leg"}, showOptions, startLocked, nullptr)
    {
        // findChild gives null if no child has that name and type, which the first test asserts
        // against.
        line = dialog.findChild<QLineEdit*>("groupsLineEdit");
        list = dialog.findChild<QListWidget*>("listWidget");
    }

    // The selected row, -1 for none.
    int selected() const
    {
        const QList<QListWidgetItem*> items = list->selectedItems();
        return items.isEmpty() ? -1 : list->row(items.first());
    }
    // Calling by name goes through Qt's meta-object, so it works even if the slot isn't public.
    void up() { QMetaObject::invokeMethod(&dialog, "onSelectPriorGroup"); }
    void down() { QMetaObject::invokeMethod(&dialog, "onSelectNextGroup"); }
    void apply() { QMetaObject::invokeMethod(&dialog, "apply"); }

    CGroupsDialog dialog;
    QLineEdit* line = nullptr;
    QListWidget* list = nullptr;
};

} // namespace

TEST(GroupNameDialog, TypingSelectsTheExactNameFirstThenTheFirstStartingWithIt)
{
    NameDialog d;
    ASSERT_TRUE(d.line && d.list);
    struct Case
    {
        const char* typed;
        int row;
    };
    // Only "leg" has an exact match, row 3, which beats the earlier "Leg". The others ignore case
    // and take the first name that starts with the text: "LEG" gives row 2 and "arm l" row 1.
    // Empty text starts every name, so it gives row 0.
    for (const Case& c : {Case{"leg", 3}, Case{"LEG", 2}, Case{"ARM", 0}, Case{"arm l", 1}, Case{"zz", -1},
                          Case{"", 0}}) {
        d.line->setText(c.typed);
        EXPECT_EQ(d.selected(), c.row) << c.typed;
        EXPECT_EQ(d.line->text(), c.typed);
    }
}

TEST(GroupNameDialog, UpAndDownWalkTheListAndCopyOnlyWhatTheyStepTo)
{
    NameDialog d;
    d.line->setText("zz");
    ASSERT_EQ(d.selected(), -1);
    // From no selection, up wraps to the last row. The text is copied just on a step from one row
    // to another, so "zz" survives this one.
    d.up();
    EXPECT_EQ(d.selected(), 3);
    EXPECT_EQ(d.line->text(), "zz");
    d.up();
    EXPECT_EQ(d.selected(), 2);
    EXPECT_EQ(d.line->text(), "Leg");
    // Copying into the line edit does not search again: the row stays.
    d.down();
    d.down();
    // The first down went from row 2 to 3 and copied "leg"; the second ran off the end, which
    // clears the selection and keeps the text.
    EXPECT_EQ(d.selected(), -1);
    EXPECT_EQ(d.line->text(), "leg");
    d.down();
    EXPECT_EQ(d.selected(), 0);
    EXPECT_EQ(d.line->text(), "leg");
    d.up();
    EXPECT_EQ(d.selected(), -1);
}

TEST(GroupNameDialog, AcceptingGivesTheTypedTextOrTheSelectedRowAndEscapeNothing)
{
    {
        NameDialog d;
        d.line->setText("zz");
        d.apply();
        EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(d.dialog.getSelectedGroup(), "zz");
    }
    {
        NameDialog d;
        d.line->setText("Le");
        // Clearing the line selects row 0, so accepting with empty text gives "Arm".
        d.line->clear();
        d.apply();
        EXPECT_EQ(d.dialog.getSelectedGroup(), "Arm");
    }
    {
        NameDialog d;
        d.line->setText("leg");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d.dialog, &escape);
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(d.dialog.getSelectedGroup().isEmpty());
    }
}

TEST(GroupNameDialog, OptionBoxesShowOnlyWhenAskedForAndStartLockedOnRequest)
{
    // Asking for a locked start has no effect while the options are hidden.
    NameDialog plain(false, true);
    EXPECT_EQ(plain.line->width(), 441);
    // isHidden is used because isVisible would be false for any child of a dialog that isn't
    // shown.
    EXPECT_TRUE(plain.dialog.findChild<QCheckBox*>("lockedCheckBox")->isHidden());
    EXPECT_TRUE(plain.dialog.findChild<QCheckBox*>("stapleCheckBox")->isHidden());
    EXPECT_FALSE(plain.dialog.willBeGroupsLocked());
    EXPECT_FALSE(plain.dialog.willBeGroupsHasAStaple());

    NameDialog options(true, true);
    EXPECT_EQ(options.line->width(), 341);
    EXPECT_FALSE(options.dialog.findChild<QCheckBox*>("lockedCheckBox")->isHidden());
    EXPECT_TRUE(options.dialog.willBeGroupsLocked());
    EXPECT_FALSE(options.dialog.willBeGroupsHasAStaple());
}
