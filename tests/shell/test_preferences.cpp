// The preferences dialog and its four pages: presets from the settings,
// the order of applying, clamps, the restart note and what reaches the file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>

#include "audio/CAudioSettingsPanel.h"
#include "colour/ColourTestSupport.h"
#include "shell/CGPUSettingsPanel.h"
#include "shell/CGeneralSettingsPanel.h"
#include "shell/CPreferencesDialog.h"
#include "shell/CTabletPenSettingsPanel.h"

namespace {

// Checks the preferences dialog and its pages by finding controls by object name, changing them
// and comparing two places: the live settings object and the ini file read anew. A page takes its
// values from the settings when it is constructed and puts them back in apply, so the tests
// prepare the settings first and build the page afterwards. On the GPU page apply can open a
// message box and then waits for its answer, so a WarningCatcher has to be armed before an apply
// that is expected to warn.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(name);
    // Names the missing control in the output before the caller goes on to use the null pointer.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QVariant stored(const char* key)
{
    // Reads the file and not the live object, so it shows what has really been saved. A key that
    // is not there gives an invalid QVariant, which converts to 0 or false.
    QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
    return file.value(key);
}

// Answers the next message boxes with OK, keeping their titles.
struct WarningCatcher
{
    QStringList titles;
    // Good for one modal only; call it again before the next. The callback keeps this, so the
    // catcher must outlive the box it waits for.
    void expectOne()
    {
        onNextModal([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // Title and text are joined into one entry, which is why a test looks for "Wait!:
                // You modified".
                titles << box->windowTitle() + ": " + box->text();
                box->accept();
            }
        });
    }
};

// Adds only a suite name of its own; the settings object comes from the base.
class Preferences : public FreshSettings
{
};

} // namespace

TEST_F(Preferences, OpensOnTheGeneralPageWithFourEntries)
{
    CPreferencesDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    QListWidget* list = dialog.getContentsWidget();
    ASSERT_EQ(list->count(), 4);
    const char* const texts[] = {"General", "GPU", "Audio", "Table/Pen"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->item(i)->text(), texts[i]);
        EXPECT_FALSE(list->item(i)->icon().isNull());
    }
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog.getPagesWidget()->currentWidget(), dialog.getGeneralPage());
    // The order of the list and of the pages must agree: row 3, "Table/Pen", has to bring up the
    // tablet page.
    list->setCurrentRow(3);
    EXPECT_EQ(dialog.getPagesWidget()->currentWidget(), dialog.getTabletPenPage());
    EXPECT_EQ(list->maximumWidth(), 128);
    EXPECT_EQ(list->iconSize(), QSize(96, 84));
}

TEST_F(Preferences, CancelKeepsTheSettingsAndTheFile)
{
    // Saved first, so that the file is written before the dialog opens and the last check compares
    // it with a known state.
    settings->saveToFile();
    const QVariant undo = stored("undoHistorySize");
    CPreferencesDialog dialog(nullptr);
    // One control on each of three pages is moved away from its stored value, such as 100 to 40,
    // so that a page applied in spite of the cancel would show.
    child<QSpinBox>(dialog.getGeneralPage(), "undoHistorySpin")->setValue(40);
    child<QCheckBox>(dialog.getTabletPenPage(), "enableCheckBox")->setChecked(false);
    child<QCheckBox>(dialog.getAudioPage(), "scrubbingCheckbox")->setChecked(false);
    dialog.reject();
    EXPECT_EQ(settings->getUndoHistorySize(), 100);
    EXPECT_TRUE(settings->getEnableTabletPen());
    EXPECT_TRUE(settings->getUseAudioScrubbing());
    EXPECT_EQ(stored("undoHistorySize"), undo);
}

TEST_F(Preferences, AcceptWritesTheTabletAndAudioPagesThroughTheGeneralSave)
{
    CPreferencesDialog dialog(nullptr);
    child<QCheckBox>(dialog.getTabletPenPage(), "applyOnAlphaCheckbox")->setChecked(true);
    child<QRadioButton>(dialog.getAudioPage(), "radio44100")->setChecked(true);
    child<QCheckBox>(dialog.getAudioPage(), "scrubbingCheckbox")->setChecked(false);
    // Nothing else here asks for a save. For their values to reach the file, the tablet and audio
    // pages must have updated the settings before the general page saves them.
    dialog.accept();
    EXPECT_TRUE(settings->getEnableTabletPenOnAlpha());
    EXPECT_EQ(settings->getAudioSampleRate(), 44100);
    EXPECT_FALSE(settings->getUseAudioScrubbing());
    EXPECT_EQ(stored("enableTabletPenOnAlpha").toBool(), true);
    EXPECT_EQ(stored("audioSampleRate").toInt(), 44100);
    EXPECT_EQ(stored("useAudioScrubbing").toBool(), false);
}

TEST_F(Preferences, TheGeneralPageShowsTheDefaults)
{
    CGeneralSettingsPanel page;
    EXPECT_TRUE(child<QRadioButton>(&page, "initWithPointClickPenRadio")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&page, "initWithFreeHandPenRadio")->isChecked());
    // The type is part of the lookup: initWithAutoCloseRadio is a QCheckBox in spite of its name,
    // and asking for a QRadioButton would find nothing.
    for (const char* name : {"initWithAutoCloseRadio", "initWithAutoSimplifly", "smoothBeforeSimplifyCheckbox",
                             "alsoCopyCheckbox", "alsoMoveCheckBox", "hideObjectsAtSourceWhenMoveCheckBox",
                             "drawPageDottedContoursCheckBox"})
        EXPECT_TRUE(child<QCheckBox>(&page, name)->isChecked()) << name;
    EXPECT_FALSE(child<QCheckBox>(&page, "clearKeyframesCheckBox")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&page, "minSpacementSpinBox")->value(), 10);
    EXPECT_EQ(child<QSpinBox>(&page, "simplifyFactorCountSpinEdit")->value(), 1);
    EXPECT_EQ(child<QComboBox>(&page, "simplificationMethodComboBox")->currentText(), "Default");
    EXPECT_EQ(child<QComboBox>(&page, "zoomComboBox")->currentText(), "Center");
    EXPECT_EQ(child<QSpinBox>(&page, "undoHistorySpin")->value(), 100);
    EXPECT_EQ(child<QSpinBox>(&page, "undoHistorySpin")->suffix(), " actions");
}

// The first four values go into the settings before the page is built; the other four are what
// apply should leave there, in the same order.
struct GeneralClampCase
{
    int storedTool;
    int storedFactor;
    int storedUndo;
    float storedSpacing;
    int expectedTool;
    int expectedFactor;
    int expectedUndo;
    float expectedSpacing;
};

class GeneralPageClamps : public FreshSettings, public ::testing::WithParamInterface<GeneralClampCase>
{
};

TEST_P(GeneralPageClamps, StoresWhatThePageCanShow)
{
    const GeneralClampCase& c = GetParam();
    settings->setInitialRenderTool(c.storedTool);
    settings->setSimplifyFactorCount(c.storedFactor);
    settings->setUndoHistorySize(c.storedUndo);
    settings->setMinSpacementWhileDrawing(c.storedSpacing);
    // No control is touched, so a value that differs after apply was changed by the limits of the
    // control that showed it.
    CGeneralSettingsPanel page;
    page.apply();
    EXPECT_EQ(settings->getInitialRenderTool(), c.expectedTool);
    EXPECT_EQ(settings->getSimplifyFactorCount(), c.expectedFactor);
    EXPECT_EQ(settings->getUndoHistorySize(), c.expectedUndo);
    EXPECT_FLOAT_EQ(settings->getMinSpacementWhileDrawing(), c.expectedSpacing);
    // The limited value has to be in the file too, not just in the live settings.
    EXPECT_EQ(stored("undoHistorySize").toInt(), c.expectedUndo);
    EXPECT_EQ(stored("simplifyFactorCount").toInt(), c.expectedFactor);
}

// In the second row the factor drops from 15 to 10 and the undo size from 2500 to 2000, the upper
// limits. The spacing goes from 2.5 to 2 because its spin box holds whole numbers. The third row
// lies within the limits, factor 0 included, and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Bounds, GeneralPageClamps,
                         ::testing::Values(GeneralClampCase{100, 1, 100, 10.0f, 100, 1, 100, 10.0f},
                                           GeneralClampCase{3847, 15, 2500, 2.5f, 3847, 10, 2000, 2.0f},
                                           GeneralClampCase{555, 0, 15, 50.0f, 555, 0, 15, 50.0f}));

TEST_F(Preferences, TheGeneralPageTakesTheFreeHandPen)
{
    CGeneralSettingsPanel page;
    child<QRadioButton>(&page, "initWithFreeHandPenRadio")->setChecked(true);
    // Items are picked by position, so the test also fixes their order: index 2 has to mean
    // Hausdorff here, and index 1 below the zoom at the mouse position.
    child<QComboBox>(&page, "simplificationMethodComboBox")->setCurrentIndex(2);
    child<QComboBox>(&page, "zoomComboBox")->setCurrentIndex(1);
    page.apply();
    EXPECT_EQ(settings->getInitialRenderTool(), 3847);
    EXPECT_EQ(settings->getSimplificationMethod(), CVeluminaSettings::HausdorffSimplification);
    EXPECT_EQ(settings->getZoomMethod(), CVeluminaSettings::ZoomAtMousePosition);
    EXPECT_EQ(stored("initialRenderTool").toInt(), 3847);
}

TEST_F(Preferences, TheGpuPageShowsTheStoredChoicesAndTheirExplanations)
{
    CGPUSettingsPanel page;
    QComboBox* scale = child<QComboBox>(&page, "scaleComboBox");
    ASSERT_EQ(scale->count(), 8);
    EXPECT_EQ(scale->currentText(), "Auto (Recommended)");
    // The restart test selects index 5 and expects this 1.5 to be stored.
    EXPECT_EQ(scale->itemData(5).toDouble(), 1.5);
    QComboBox* quality = child<QComboBox>(&page, "viewPortQualityComboBox");
    EXPECT_EQ(quality->currentText(), "Balanced");
    QLabel* explanation = child<QLabel>(&page, "viewPortQualityExplanationLabel");
    EXPECT_TRUE(explanation->text().startsWith("Balances performance and brush quality"));
    // Changing the index alone has to swap the explanation; no apply is involved.
    quality->setCurrentIndex(2);
    EXPECT_TRUE(explanation->text().startsWith("Uses the same brush rendering and texture processing"));
    QComboBox* brushes = child<QComboBox>(&page, "brushRenderingOptimizationCombobox");
    brushes->setCurrentIndex(1);
    EXPECT_TRUE(child<QLabel>(&page, "brushRenderingOptimizationExplanationLabel")
                    ->text()
                    .startsWith("Optimizes viewport rendering for maximum responsiveness"));
    EXPECT_TRUE(child<QRadioButton>(&page, "lowProfileRadio")->isChecked());
}

TEST_F(Preferences, AChangedScaleIsSavedAtOnceAndAsksForARestart)
{
    // A forced buffer with a width other than 1920, so that the reset done by an untouched page
    // can be seen.
    settings->setUseForceInternalRenderBufferSize(true);
    settings->setInternalBufferSizeWidth(640);
    {
        // Untouched: no note, but the forced buffer is switched off.
        CGPUSettingsPanel page;
        // No catcher is armed: an untouched page must not open a box, and nothing here would
        // answer one.
        page.apply();
        EXPECT_FALSE(settings->getUseForceInternalRenderBufferSize());
        EXPECT_EQ(settings->getInternalBufferSizeWidth(), 1920);
        EXPECT_EQ(settings->getInternalBufferSizeHeight(), 1080);
    }

    WarningCatcher warnings;
    CGPUSettingsPanel page;
    child<QComboBox>(&page, "scaleComboBox")->setCurrentIndex(5);
    child<QComboBox>(&page, "brushRenderingOptimizationCombobox")->setCurrentIndex(2);
    warnings.expectOne();
    page.apply();
    EXPECT_EQ(settings->getUiScale(), 1.5);
    // Already in the file after this page's own apply, without the general page that saves for the
    // tablet and audio pages.
    EXPECT_EQ(stored("uiScale").toDouble(), 1.5);
    EXPECT_EQ(settings->getViewPortBrushOtimization(), CVeluminaSettings::FinalQuality);
    // The scale and the brush choice were both changed, yet there is a single note. The assertion
    // is fatal because the next line reads entry 0.
    ASSERT_EQ(warnings.titles.size(), 1);
    EXPECT_TRUE(warnings.titles[0].startsWith("Wait!: You modified Velumina rendering profile."));
}

TEST_F(Preferences, AScaleNoItemCarriesIsStoredAsAutomatic)
{
    settings->setUiScale(1.1);
    WarningCatcher warnings;
    CGPUSettingsPanel page;
    // None of the eight items carries 1.1, so the box has no current item.
    EXPECT_EQ(child<QComboBox>(&page, "scaleComboBox")->currentIndex(), -1);
    warnings.expectOne();
    page.apply();
    // With no item to read, apply stores 0.0. That differs from 1.1, so it counts as a change and
    // brings up the note.
    EXPECT_EQ(settings->getUiScale(), 0.0);
    EXPECT_EQ(warnings.titles.size(), 1);
}

TEST_F(Preferences, TheOtherProfileWaitsForTheNextStart)
{
    ASSERT_EQ(settings->getProfile(), CVeluminaSettings::LowProfile);
    WarningCatcher warnings;
    {
        CGPUSettingsPanel page;
        child<QRadioButton>(&page, "highProfile")->setChecked(true);
        warnings.expectOne();
        page.apply();
    }
    // The running session keeps the low profile while the file already holds the high one. The two
    // differ until the next start.
    EXPECT_EQ(settings->getProfile(), CVeluminaSettings::LowProfile);
    EXPECT_EQ(settings->getProfileOnDisk(), CVeluminaSettings::HighProfile);
    // Later accepts with the page untouched remind again.
    CGPUSettingsPanel again;
    // The page shows the profile on disk. It still differs from the one in use, so apply warns
    // again although nothing was touched.
    EXPECT_TRUE(child<QRadioButton>(&again, "highProfile")->isChecked());
    warnings.expectOne();
    again.apply();
    EXPECT_EQ(warnings.titles.size(), 2);
}

TEST_F(Preferences, TheTabletPageShowsItsOptionsOnlyWhileTabletInputIsOn)
{
    settings->setEnableTabletPen(false);
    settings->setEnableTabletPenOnAlpha(true);
    CTabletPenSettingsPanel page;
    QCheckBox* enable = child<QCheckBox>(&page, "enableCheckBox");
    const QList<QCheckBox*> dependent = {child<QCheckBox>(&page, "applyOnWidthCheckbox"),
                                         child<QCheckBox>(&page, "applyOnAlphaCheckbox"),
                                         child<QCheckBox>(&page, "useToolAsMinimumWIdthCheckBox")};
    EXPECT_FALSE(enable->isChecked());
    // The page itself is never shown, so isVisible would be false for every box. isHidden tells
    // whether the box was hidden on its own account.
    for (QCheckBox* box : dependent)
        EXPECT_TRUE(box->isHidden() && !box->isEnabled());
    enable->setChecked(true);
    for (QCheckBox* box : dependent)
        EXPECT_TRUE(!box->isHidden() && box->isEnabled());
    EXPECT_TRUE(dependent[0]->isChecked());
    // Ticked because the settings had alpha switched on before the page was built, even though
    // tablet input was off.
    EXPECT_TRUE(dependent[1]->isChecked());
    EXPECT_FALSE(dependent[2]->isChecked());

    // Hidden boxes keep their states, and apply stores them.
    dependent[2]->setChecked(true);
    enable->setChecked(false);
    page.apply();
    EXPECT_FALSE(settings->getEnableTabletPen());
    EXPECT_TRUE(settings->getEnableTabletPenOnWidth());
    EXPECT_TRUE(settings->getEnableTabletPenOnAlpha());
    EXPECT_TRUE(settings->getConsiderPenWidthAsMinimum());
}

TEST_F(Preferences, TheAudioPageListsTheDevicesAndTheRate)
{
    // Neither value has a match on the page: no entry bears this name and no radio button stands
    // for 22050. The page must then select nothing.
    settings->setAudioDeviceName("no such device");
    settings->setAudioSampleRate(22050);
    CAudioSettingsPanel page;
    QComboBox* devices = child<QComboBox>(&page, "deviceComboBox");
    // The entry with the empty name and data -1 comes first, so the list is not empty even on a
    // machine without audio devices.
    ASSERT_GE(devices->count(), 1);
    EXPECT_EQ(devices->itemText(0), QString());
    EXPECT_EQ(devices->itemData(0).toInt(), -1);
    EXPECT_EQ(devices->currentIndex(), -1);
    EXPECT_FALSE(child<QRadioButton>(&page, "radio44100")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&page, "radio48000")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&page, "scrubbingCheckbox")->isChecked());
    // With no current device and neither rate checked, apply falls back to an empty name and
    // 48000, so the unmatched values do not survive.
    page.apply();
    EXPECT_EQ(settings->getAudioDeviceName(), QString());
    EXPECT_EQ(settings->getAudioSampleRate(), 48000);

    settings->setAudioSampleRate(44100);
    CAudioSettingsPanel again;
    EXPECT_TRUE(child<QRadioButton>(&again, "radio44100")->isChecked());
    // The empty name stored by the first page matches entry 0, so this time a device entry is
    // current.
    EXPECT_EQ(child<QComboBox>(&again, "deviceComboBox")->currentIndex(), 0);
}
