// The page-size chooser: its rows, selection by size and what it reports.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QWidget>

#include "document/CResolution.h"
#include "shell/CResolutionsComboBox.h"

#include "FreshPresetsTest.h"

namespace {

// CResolution::Resolutions is static, so a preset redefined in one case would outlast it. Cases
// build their box in the test body, once the base fixture's set-up has run.
class ResolutionsComboBoxTest : public FreshPresetsTest
{
protected:
    int rowNamed(const CResolutionsComboBox& box, const QString& name)
    {
        // Row texts end in four spaces and findText matches the whole text by default, so the
        // padding has to be added here. A missing name gives -1.
        return box.findText(name + "    ");
    }
};

} // namespace

TEST_F(ResolutionsComboBoxTest, ListsAHeadingThenEveryPresetIndented)
{
    CResolutionsComboBox box;
    ASSERT_EQ(box.count(), CResolution::Resolutions.size() + 1);
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    ASSERT_TRUE(model);

    QStandardItem* heading = model->item(0);
    EXPECT_EQ(heading->text(), "Custom Resolutions");
    EXPECT_FALSE(heading->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(heading->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(heading->data(Qt::AccessibleDescriptionRole).toString(), "parent");
    const QFont font = heading->data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());

    for (int i = 0; i < CResolution::Resolutions.size(); ++i) {
        QStandardItem* row = model->item(i + 1);
        EXPECT_EQ(row->text(), CResolution::Resolutions[i].name + "    ");
        // The user-role number is the index into Resolutions, not the row: row 1 carries 0 because
        // the heading takes row 0.
        EXPECT_EQ(row->data(Qt::UserRole).toUInt(), uint(i));
        EXPECT_EQ(row->data(Qt::AccessibleDescriptionRole).toString(), "child");
    }
}

TEST_F(ResolutionsComboBoxTest, ChoosingARowReportsItsPreset)
{
    CResolutionsComboBox box;
    QSignalSpy spy(&box, &CResolutionsComboBox::onResolutionChanged);
    const int row = rowNamed(box, "HD TV (1280x720 px)");
    ASSERT_GE(row, 0);
    box.setCurrentIndex(row);
    ASSERT_EQ(spy.count(), 1);
    const CResolution reported = spy.at(0).at(0).value<CResolution>();
    EXPECT_EQ(reported.name, "HD TV (1280x720 px)");
    EXPECT_EQ(int(reported.width), 1280);
    EXPECT_EQ(int(reported.height), 720);
}

TEST_F(ResolutionsComboBoxTest, SelectingBySizePrefersTheNamedPresetsOverTheUserDefinedOne)
{
    CResolutionsComboBox box;
    box.selectResolutionBySize(1920, 1080);
    EXPECT_EQ(box.currentText(), "FULL HD (1920x1080 px)    ");
    EXPECT_TRUE(box.containResolutionBySize(1920, 1080));

    // No named preset is 800x600, so only the user-defined entry can match. The two lookups treat
    // it differently: containResolutionBySize leaves it out, while selectResolutionBySize falls
    // back on it, at index 0.
    CResolution::RedefineUserDefinedResolution("", 800, 600, 0);
    EXPECT_FALSE(box.containResolutionBySize(800, 600));
    box.selectResolutionBySize(800, 600);
    EXPECT_EQ(box.currentData(Qt::UserRole).toUInt(), 0u);

    QSignalSpy spy(&box, &CResolutionsComboBox::onResolutionChanged);
    const int before = box.currentIndex();
    box.selectResolutionBySize(123, 45);
    EXPECT_EQ(box.currentIndex(), before);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ResolutionsComboBoxTest, SelectingTheCurrentRowReportsOnceAnotherRowTwice)
{
    CResolutionsComboBox box;
    box.selectResolutionBySize(1920, 1080);
    QSignalSpy spy(&box, &CResolutionsComboBox::onResolutionChanged);
    // Qt stays silent when the index does not change, so this single report comes from
    // selectResolutionBySize itself. Moving to another row adds the index change to it, which
    // makes 1 + 2 = 3 in all.
    box.selectResolutionBySize(1920, 1080);
    EXPECT_EQ(spy.count(), 1);
    box.selectResolutionBySize(1280, 720);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(int(spy.last().at(0).value<CResolution>().width), 1280);
}

TEST_F(ResolutionsComboBoxTest, RefillingTheListReportsNothing)
{
    CResolutionsComboBox box;
    box.selectResolutionBySize(1280, 720);
    QSignalSpy spy(&box, &CResolutionsComboBox::onResolutionChanged);
    // Emptying and refilling a combo box normally moves its current index, so the refill has to
    // keep those changes from reaching onResolutionChanged.
    box.fillResolutionsCombobox();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(box.count(), CResolution::Resolutions.size() + 1);
}

TEST(ResolutionsComboBoxEmpty, WithoutPresetsOnlyTheHeadingIsListed)
{
    // This case runs without the fixture and puts the list back by hand. Its checks are EXPECT,
    // which carry on after a failure, so the restoring last line is still reached.
    const QVector<CResolution> saved = CResolution::Resolutions;
    CResolution::Resolutions.clear();
    CResolutionsComboBox box;
    EXPECT_EQ(box.count(), 1);
    box.selectResolutionBySize(1920, 1080);
    EXPECT_FALSE(box.containResolutionBySize(1920, 1080));
    EXPECT_EQ(box.getCurrentResolution().width, 0.0f);
    CResolution::Resolutions = saved;
}
