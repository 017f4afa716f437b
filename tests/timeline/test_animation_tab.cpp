// The Animation tab: the document's range and rate, the player with its
// Sync to FPS switch, the command buttons with their tips and previews.
#include "TimelineFixture.h"

#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include "audio/CAudioSampleViewer.h"
#include "selection/CGroupsWidget.h"
#include "shell/CHoverPushButtons.h"
#include "shell/CSpinBox.h"
#include "timeline/CAnimationTabWidget.h"

namespace {

// Works the Animation tab through its own widgets and checks what arrives in the document, the
// settings file, the ruler and the audio row. The base fixture builds the window and lays out its
// timeline panel, then the tab is fetched from that window, so the tests act on live, connected
// widgets. Spin box values, clicks and hover signals go in on the tab's side, and results are read
// back from the document, the ruler or the audio viewer. Command buttons are looked up by the
// start of their tooltip, which makes the tip texts part of what the tests depend on.
class AnimationTab : public TimelineTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: it creates the window that the next line reads the tab
        // from.
        TimelineTest::SetUp();
        tab = window->getGroupsWidget()->getAnimationTab();
    }

    // The command button whose tip starts with the text.
    CHoverPushButtons* button(const QString& tip) const
    {
        // The first match in child order wins, so a prefix shared by several tips returns the
        // earliest button. Without a match the result is null, and the tests that click at once
        // rely on an exact prefix.
        for (CHoverPushButtons* b : tab->findChildren<CHoverPushButtons*>())
            if (b->toolTip().startsWith(tip))
                return b;
        return nullptr;
    }

    // Borrowed from the window's widget tree and never deleted here.
    CAnimationTabWidget* tab = nullptr;
};

TEST_F(AnimationTab, IsTheOneInstanceInTheRightHandArea)
{
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(CAnimationTabWidget::Instance, tab);
    EXPECT_EQ(tab->getFrameStartSpinBox()->value(), 0);
    EXPECT_EQ(tab->getFrameStopSpinBox()->value(), 100);
    EXPECT_EQ(tab->getFrameRateSpinBox()->value(), 30);
    EXPECT_EQ(tab->getFrameRateSpinBox()->minimum(), 1);
    EXPECT_EQ(tab->getFrameRateSpinBox()->maximum(), 120);
}

TEST_F(AnimationTab, ButtonsShowTheirCommandsTipAndShortcut)
{
    // Tip and shortcut are joined by a tab character. A command without a shortcut, such as Stop,
    // still ends in the tab.
    const QStringList tips = {
        "Play animation\tSpace",
        "Stop animation\t",
        "Go to the beginning of animation\tHome",
        "Set where animation frames copy should start\tF9",
        "Set where animation frames copy should stop\tF10",
        "Past animation frames previously defined with F9 and F10 to current frame\tF11",
        "Past animation frames previously defined with F9 and F10 to current frame in reverse way\tCtrl+F3",
        "Move animation frames previously defined with F9 and F10 to current frame position\tCtrl+F4",
        "Interpolates animation between keyframes or timeline selection\tF2",
        "Hide all selected objects on back frames(or inside timeline selection)\tCtrl+F6",
        "Show all selected objects on back frames(or inside timeline selection)\tF6",
        "Show selected objects on current frame, copying last visible content of selected objects to it\tF7",
        "Hide all selected objects on current frame or frames in timeline selection\tCtrl+F7",
        "Show all selected objects on front frames(or inside timeline selection)\tF8",
        "Hide all selected objects on front frames(or inside timeline selection)\tCtrl+F8",
    };
    QStringList shown;
    for (CHoverPushButtons* b : tab->findChildren<CHoverPushButtons*>())
        shown << b->toolTip();
    // Comparing the whole lists also fixes the order and the number of buttons, so one that is
    // added, dropped or moved fails here.
    EXPECT_EQ(shown, tips);
}

TEST_F(AnimationTab, SyncToFpsIsCheckedWhileOffAndStoresTheInverseOfAClick)
{
    QPushButton* sync = tab->getSyncToFpsButton();
    // The checked state is the inverse of the setting: checked means playback is not synched, and
    // the audio row then carries its alert.
    EXPECT_TRUE(sync->isChecked());
    EXPECT_TRUE(panel->getViewer()->hasAlert());
    sync->click();
    EXPECT_FALSE(sync->isChecked());
    EXPECT_TRUE(settings->getPlayIsSynchedToFps());
    // Reading the file through a separate QSettings object shows that the click was written to
    // storage and not just kept in memory.
    QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
    EXPECT_TRUE(file.value("playIsSynchedToFps").toBool());
    EXPECT_FALSE(panel->getViewer()->hasAlert());
    sync->click();
    EXPECT_FALSE(settings->getPlayIsSynchedToFps());
    EXPECT_EQ(panel->getViewer()->alertText(), "Exhibition is not synched to your project FPS. You must enable it "
                                               "otherwise audio synch with video can be inaccurate");
}

TEST_F(AnimationTab, AStartAfterTheEndSnapsBackWithoutASecondNotice)
{
    // The spy counts notices from the start box. The 150 gives one; putting the box back to 0 must
    // not give a second, or handlers would run again for a value the user never entered.
    QSignalSpy changes(tab->getFrameStartSpinBox(), QOverload<int>::of(&QSpinBox::valueChanged));
    tab->getFrameStartSpinBox()->setValue(150);
    EXPECT_EQ(drawn()->frameStart, 0);
    EXPECT_EQ(tab->getFrameStartSpinBox()->value(), 0);
    EXPECT_EQ(changes.size(), 1);

    tab->getFrameStartSpinBox()->setValue(20);
    EXPECT_EQ(drawn()->frameStart, 20);
    // A stop of 10 would lie before the start of 20, so the document keeps 100 and the box returns
    // to it.
    tab->getFrameStopSpinBox()->setValue(10);
    EXPECT_EQ(drawn()->frameEnd, 100);
    EXPECT_EQ(tab->getFrameStopSpinBox()->value(), 100);
    tab->getFrameStopSpinBox()->setValue(60);
    EXPECT_EQ(drawn()->frameEnd, 60);
    // The duration counts from frame 0 and not from the start frame: 60 / 30 = 2 s, although the
    // range 20..60 is shorter.
    EXPECT_FLOAT_EQ(panel->getViewer()->getDuration(), 2.0f);
}

TEST_F(AnimationTab, TheRateGoesStraightIntoTheDocumentAndTheAudioRow)
{
    tab->getFrameRateSpinBox()->setValue(25);
    EXPECT_EQ(drawn()->frameRate, 25);
    // The end is still 100, so 100 frames at 25 per second last 4 s.
    EXPECT_FLOAT_EQ(panel->getViewer()->getDuration(), 4.0f);
    // Changing the rate alone does not mark the document as changed.
    EXPECT_FALSE(drawn()->hasChanges());

    // Play takes its interval from the box.
    tab->getFrameRateSpinBox()->setValue(24);
    button("Play animation")->click();
    // 1000 ms / 24 is 41.67, cut down to whole milliseconds.
    EXPECT_EQ(window->getPlayerInterval(), 41);
    button("Stop animation")->click();
    EXPECT_FALSE(window->isPlaying());
}

TEST_F(AnimationTab, AnOpenedDocumentsRangeAndRateAreShownAsTheyAre)
{
    drawn()->frameStart = 5;
    drawn()->frameEnd = 50;
    drawn()->frameRate = 240;
    // The fields were set behind the widgets' back, so the boxes, the ruler and the audio row
    // follow only after this call.
    window->resetAnimationUI();
    EXPECT_EQ(tab->getFrameStartSpinBox()->value(), 5);
    EXPECT_EQ(tab->getFrameStopSpinBox()->value(), 50);
    EXPECT_EQ(tab->getFrameRateSpinBox()->value(), 240);
    // The rate above the box's usual range is not cut into the document.
    EXPECT_EQ(drawn()->frameRate, 240);
    EXPECT_FLOAT_EQ(panel->getViewer()->getDuration(), 50.0f / 240.0f);
    // Frames 5..50 are 46 frames with both ends counted. Spread over the 1000 px ruler that is
    // about 21.74 px each, and the zoom is a tenth of it, about 2.17.
    EXPECT_FLOAT_EQ(ruler->getZoom(), 1000.0f / 46 / 10);
    EXPECT_FALSE(ruler->hasSelection());
}

TEST_F(AnimationTab, HoveringARangeOrVisibilityButtonPreviewsItOnTheRuler)
{
    const std::pair<const char*, CTimelineWidget::ETimelineAction> cases[] = {
        {"Move animation frames", CTimelineWidget::CopyReverseOrMove},
        {"Past animation frames previously defined with F9 and F10 to current frame\t",
         CTimelineWidget::CopyReverseOrMove},
        {"Interpolates animation", CTimelineWidget::Interpolate},
        {"Hide all selected objects on back", CTimelineWidget::InvalidateToBack},
        {"Show all selected objects on back", CTimelineWidget::FixToBack},
        {"Show selected objects on current", CTimelineWidget::FixToCurrent},
        {"Hide all selected objects on current", CTimelineWidget::InvalidateCurrent},
        {"Show all selected objects on front", CTimelineWidget::FixToFront},
        {"Hide all selected objects on front", CTimelineWidget::InvalidateToFront},
    };
    for (const auto& c : cases) {
        CHoverPushButtons* b = button(c.first);
        ASSERT_NE(b, nullptr) << c.first;
        // The signals are emitted directly, so no real mouse movement is needed.
        emit b->onEnter();
        EXPECT_EQ(ruler->getAction(), c.second) << c.first;
        // The click comes between enter and leave, so the preview must also be gone after its
        // command has run.
        b->click();
        emit b->onLeave();
        EXPECT_EQ(ruler->getAction(), CTimelineWidget::None) << c.first;
    }
    // The marks and the player preview nothing.
    emit button("Set where animation frames copy should start")->onEnter();
    EXPECT_EQ(ruler->getAction(), CTimelineWidget::None);
}

TEST_F(AnimationTab, TheMarkButtonsSetTheCopyMarks)
{
    // One point with keyframes on frames 0..29, so both marked frames, 4 and 9, have stored
    // content.
    addAnimated(1, 30, [](int f) { return float(f); });
    window->goToFrame(4, false, false, false, false);
    button("Set where animation frames copy should start")->click();
    window->goToFrame(9, false, false, false, false);
    button("Set where animation frames copy should stop")->click();
    EXPECT_EQ(drawn()->frameIn, 4);
    EXPECT_EQ(drawn()->frameOut, 9);
    // The ruler takes its selection from the two marks, both ends included.
    EXPECT_EQ(ruler->getSelection(), std::make_pair(4LL, 9LL));
}

} // namespace
