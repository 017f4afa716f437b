/*
 * Drives two colour inputs and reads back what they hold, paint and report. The swatch changes
 * either through setColor, which is silent, or through its modal dialog, which emits onColorChange
 * once for an accepted pick. The list can give back only colours it has a name for.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "colour/CColorListEditor.h"
#include "colour/CSimpleColorSelector.h"
#include "support/ColorDialogSupport.h"

TEST(SimpleColorSelector, ReportsOnlyColoursPickedInItsDialog)
{
    CSimpleColorSelector swatch(QColor(10, 20, 30), nullptr);
    QSignalSpy changes(&swatch, &CSimpleColorSelector::onColorChange);

    swatch.setColor(QColor(1, 2, 3));
    EXPECT_EQ(swatch.getColor(), QColor(1, 2, 3));
    EXPECT_EQ(changes.count(), 0);

    pickSwatchColor(&swatch, QColor());   // cancelled
    EXPECT_EQ(swatch.getColor(), QColor(1, 2, 3));
    EXPECT_EQ(changes.count(), 0);

    // The alpha of 128 comes back too. takeFirst empties the spy, so the count of 1 after the next
    // pick is that pick's own.
    pickSwatchColor(&swatch, QColor(200, 100, 50, 128));
    EXPECT_EQ(swatch.getColor(), QColor(200, 100, 50, 128));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).value<QColor>(), QColor(200, 100, 50, 128));

    // An invalid colour alone cancelled above; with true it ends in a reported pick of alpha 0.
    pickSwatchColor(&swatch, QColor(), true);
    EXPECT_EQ(swatch.getColor().alpha(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).value<QColor>().alpha(), 0);
}

TEST(SimpleColorSelector, ItsDialogShowsAlphaAndATransparentButton)
{
    CSimpleColorSelector swatch(QColor(Qt::red), nullptr);
    QString title;
    QColor preset;
    bool alpha = false;
    QString tip;
    bool icon = false;
    // Queued before the click, which does not return while the modal dialog is open: the timer
    // fires in the dialog's event loop, reads it and rejects it, and the click then returns with
    // the locals filled.
    QTimer::singleShot(0, &swatch, [&]() {
        auto* dialog = swatch.findChild<QColorDialog*>();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        preset = dialog->currentColor();
        alpha = dialog->testOption(QColorDialog::ShowAlphaChannel);
        auto* button = dialog->findChild<QPushButton*>(CSimpleColorSelector::TransparentButtonName);
        ASSERT_NE(button, nullptr);
        tip = button->toolTip();
        icon = !button->icon().isNull();
        EXPECT_EQ(button->geometry(), QRect(550, 200, 58, 25));
        dialog->reject();
    });
    QTest::mouseClick(&swatch, Qt::RightButton);
    EXPECT_EQ(title, "Select Background Color");
    EXPECT_EQ(preset, QColor(Qt::red));
    EXPECT_TRUE(alpha);
    EXPECT_EQ(tip, "Use Transparent Background");
    EXPECT_TRUE(icon);
}

TEST(SimpleColorSelector, PaintsItsColourInsideABlackOutline)
{
    CSimpleColorSelector swatch(QColor(0, 200, 0), nullptr);
    swatch.resize(40, 20);
    const QImage image = swatch.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(20, 10)), QColor(0, 200, 0));
    // At 40 x 20 the last column is 39 and the last row 19, so these points touch all four sides.
    for (QPoint edge : {QPoint(0, 0), QPoint(39, 10), QPoint(20, 19), QPoint(0, 10)})
        EXPECT_EQ(QColor(image.pixel(edge)), QColor(Qt::black)) << edge.x() << "," << edge.y();
}

TEST(ColorListEditor, ListsTheNamedColoursAndStartsOnTransparent)
{
    CColorListEditor list(nullptr);
    EXPECT_EQ(list.count(), QColor::colorNames().size());
    EXPECT_EQ(list.currentText(), "transparent");
    EXPECT_EQ(list.color(), QColor(Qt::transparent));
    EXPECT_EQ(list.property("color").value<QColor>(), QColor(Qt::transparent));

    list.setColor(QColor(255, 0, 0));
    EXPECT_EQ(list.currentText(), "red");
    EXPECT_EQ(list.color(), QColor(255, 0, 0));
    // Two names of one colour: the earlier one.
    list.setColor(QColor(0, 255, 255));
    EXPECT_EQ(list.currentText(), "aqua");

    // A colour without a name is not kept: no entry is selected, and color() is invalid instead of
    // (1, 2, 3).
    list.setColor(QColor(1, 2, 3));
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_FALSE(list.color().isValid());
}
