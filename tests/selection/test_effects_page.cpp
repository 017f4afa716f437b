/*
 * Changes the effects page through its sliders and check boxes, then compares the page with the
 * drawn document's postEffects. Values travel both ways: a change on the page writes the whole set
 * of controls into the document and takes one snapshot, while undo, a new document or a load sets
 * the controls from the document. Sliders hold integers, so a loaded float can show a little low
 * and stays exact in the document until the next change on the page stores the slider's figure.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTemporaryDir>

#include "canvas/CanvasFixture.h"
#include "document/CResolution.h"
#include "panels/CEffectsWidget.h"
#include "selection/CGroupsWidget.h"
#include "shell/CSlider.h"

// The Post-production page of the main window's right-hand tab area, on the
// fixture's canvas and document.
class EffectsPage : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        page = window->getGroupsWidget()->getEffectsWidget();
    }

    const CDrawnPostEffects& effects() const { return drawn()->postEffects; }
    // Tests compare this count with an earlier reading, so it doesn't matter how many snapshots
    // the set-up itself leaves behind.
    int snapshots() const { return drawn()->getChanges().size(); }
    QList<int> sliderValues() const
    {
        // The order matters, because the expected lists below are compared position by position.
        return {page->getSaturateSlider()->value(),      page->getExposureValueSlider()->value(),
                page->getExposureGammaSlider()->value(), page->getBrightThresholdSlider()->value(),
                page->getBlurSlider()->value(),          page->getGlareMixSlider()->value()};
    }

    CEffectsWidget* page = nullptr;
};

TEST_F(EffectsPage, IsTheSingleInstanceAndStartsAtTheDefaults)
{
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(CEffectsWidget::instance, page);
    EXPECT_FALSE(page->getSaturateCheckBox()->isChecked());
    EXPECT_FALSE(page->getExposureCheckBox()->isChecked());
    EXPECT_FALSE(page->getGlareCheckBox()->isChecked());
    // Apart from blur, which is in whole units, a slider counts hundredths: 80 is a bright level
    // of 0.8, and 50 a mix factor of 0.5.
    EXPECT_EQ(sliderValues(), (QList<int>{100, 100, 100, 80, 4, 50}));
    EXPECT_EQ(page->getBlurSlider()->minimum(), 3);
}

TEST_F(EffectsPage, EveryStepIsOneSnapshotAndWritesEveryValue)
{
    const int before = snapshots();
    // Starts at 101 because the slider already stands at 100. The ten changes end at 110, which is
    // stored as 1.1.
    for (int value = 101; value <= 110; ++value)
        page->getSaturateSlider()->setValue(value);
    EXPECT_EQ(snapshots(), before + 10);
    EXPECT_FLOAT_EQ(effects().getSaturation(), 1.1f);
    EXPECT_EQ(page->getSaturateSlider()->getLegend(), "Saturation 1.10");

    // Ticking a box stores the other values from the controls too.
    drawn()->postEffects.setGlareMixFactor(0.9f);
    // The 0.9 went straight into the document, so the mix slider still stands at 50 and this tick
    // writes 0.5 over it.
    page->getGlareCheckBox()->setChecked(true);
    EXPECT_EQ(snapshots(), before + 11);
    EXPECT_TRUE(effects().getIsGlare());
    EXPECT_FLOAT_EQ(effects().getGlareMixFactor(), 0.5f);

    page->getBlurSlider()->setValue(12);
    EXPECT_FLOAT_EQ(effects().getGlareBlurSize(), 12.0f);
    EXPECT_EQ(page->getBlurSlider()->getLegend(), "Blur Ammount 12.00");

    // Undo brings the document's values back and the page follows them.
    ASSERT_TRUE(area->rollbackDrawn());
    // One undo reverts just the blur step, from 12 to 4; the earlier tick has its own snapshot and
    // stays.
    EXPECT_FLOAT_EQ(effects().getGlareBlurSize(), 4.0f);
    EXPECT_EQ(page->getBlurSlider()->value(), 4);
    EXPECT_TRUE(page->getGlareCheckBox()->isChecked());
}

TEST_F(EffectsPage, ReopenedDocumentsReloadThePageWithoutASnapshot)
{
    QTemporaryDir dir;
    drawn()->postEffects.setIsExposure(true);
    drawn()->postEffects.setSaturation(0.53f);
    drawn()->postEffects.setGlareBrightLevel(0.25f);
    drawn()->postEffects.setGlareBlurSize(7);
    const QString path = dir.filePath("effects.vel");
    prompts.saveFile = [&](const QString&, const QString&) { return path; };
    ASSERT_TRUE(area->saveAsDrawn());
    page->getSaturateSlider()->setLegend("kept", false);

    // Puts the page back to its defaults first, so the values seen after the load must come from
    // the saved document.
    area->newDrawn(CResolution("NewResolution", 640, 480, 0), QColor(Qt::white));
    EXPECT_FALSE(page->getExposureCheckBox()->isChecked());
    EXPECT_EQ(sliderValues(), (QList<int>{100, 100, 100, 80, 4, 50}));

    ASSERT_TRUE(drawn()->load(path, true));
    const int before = snapshots();
    EXPECT_TRUE(page->getExposureCheckBox()->isChecked());
    // Cut toward zero in single precision: 0.53 shows as 52.
    EXPECT_EQ(sliderValues(), (QList<int>{52, 100, 100, 25, 7, 50}));
    // The slider moved from 100 to 52, yet its legend stayed, so a reload doesn't go through the
    // legend update that a user's change triggers.
    EXPECT_EQ(page->getSaturateSlider()->getLegend(), "kept");
    EXPECT_FLOAT_EQ(effects().getSaturation(), 0.53f);
    EXPECT_EQ(snapshots(), before);

    // Moving one slider stores them all, so the cut 52 now replaces the exact 0.53.
    page->getGlareMixSlider()->setValue(51);
    EXPECT_FLOAT_EQ(effects().getSaturation(), 0.52f);
}
