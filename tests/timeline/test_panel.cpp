// The timeline panel: layout, player and frame controls, audio controls,
// keyframe tracks and their groups, and the easing picker.
#include "TimelineFixture.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTimer>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSampleViewer.h"
#include "selection/CGroupsTree.h"
#include "shell/CSlider.h"
#include "shell/CSpinBox.h"
#include "timeline/CInterpolationTypeWidget.h"

namespace {

// Answers the next modal dialog: a text input gets the text and is accepted
// (or rejected when the text is null); a message box gets the button.
class ModalAnswer
{
public:
    // Construct it before the call that opens the dialog. A modal dialog holds that call until it
    // closes, and this timer, ticking in the dialog's own event loop, is what closes it.
    explicit ModalAnswer(QString text, QMessageBox::StandardButton button = QMessageBox::Yes)
        : text(std::move(text)), button(button)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start();
    }

    // These stay empty until a dialog has been answered, so a test that compares the title also
    // proves that a dialog came up. Only a text input fills in the proposed value.
    QString title;
    QString label;
    QString proposed;

private:
    // Runs on each tick. With no modal widget both casts give null and the timer keeps running, so
    // the dialog may appear at any later tick. Once one is found the timer stops before the dialog
    // closes, so one object answers one dialog.
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            // The texts are copied before the dialog closes, because the widget may be gone once
            // the blocked call returns.
            title = input->windowTitle();
            label = input->labelText();
            proposed = input->textValue();
            timer.stop();
            // Null and empty differ here: QString() cancels the dialog, while "" would be accepted
            // as an empty text.
            if (text.isNull()) {
                input->reject();
            } else {
                input->setTextValue(text);
                input->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            title = box->windowTitle();
            label = box->text();
            timer.stop();
            // A box without the wanted button is rejected instead, so the test fails on its
            // expectations rather than hanging in the dialog.
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
        }
    }

    QString text;
    QMessageBox::StandardButton button;
    // As a member the timer ends with this object, so the lambda that holds the this pointer can't
    // fire afterwards.
    QTimer timer;
};

using Panel = TimelineTest;

TEST_F(Panel, LaysItsChildrenOutAtFixedPlaces)
{
    // The left column is 90 pixels wide, and the tabs, audio row and ruler all start at its edge.
    // The audio row covers y 25 to 50 and the ruler goes on from 50 to 100.
    EXPECT_EQ(panel->getTracksTabs()->geometry(), QRect(90, 0, 1000, 24));
    EXPECT_EQ(panel->getMuteBox()->geometry(), QRect(1, 25, 25, 24));
    EXPECT_EQ(panel->getVolumeSlider()->geometry(), QRect(26, 30, 62, 15));
    EXPECT_EQ(panel->getViewer()->geometry(), QRect(90, 25, 1000, 25));
    EXPECT_EQ(ruler->geometry(), QRect(90, 50, 1000, 50));
    EXPECT_EQ(panel->getAddTrackButton()->geometry(), QRect(0, 0, 18, 25));
    EXPECT_EQ(panel->getUnselectFromTrackButton()->geometry(), QRect(72, 0, 18, 25));
    EXPECT_EQ(panel->getPlayButton()->geometry(), QRect(0, 50, 30, 25));
    EXPECT_EQ(panel->getRewindButton()->geometry(), QRect(60, 50, 30, 25));
    EXPECT_EQ(panel->getCurrentFrameSpinBox()->geometry(), QRect(0, 78, 60, 21));
    EXPECT_EQ(panel->getInterpolateButton()->geometry(), QRect(60, 78, 30, 21));
}

TEST_F(Panel, ButtonsTakeTheirTipsFromTheWindowsActions)
{
    EXPECT_EQ(panel->getPlayButton()->toolTip(), "Play animation\tSpace");
    // This tip ends in a bare tab: the tab before the shortcut is there even when no shortcut
    // follows it.
    EXPECT_EQ(panel->getStopButton()->toolTip(), "Stop animation\t");
    EXPECT_EQ(panel->getRewindButton()->toolTip(), "Go to the beginning of animation\tHome");
    EXPECT_EQ(panel->getInterpolateButton()->toolTip(),
              "Interpolates animation between keyframes or timeline selection\tF2");
    EXPECT_EQ(panel->getAddTrackButton()->toolTip(), "Add new track");
    EXPECT_EQ(panel->getSelectFromTrackButton()->toolTip(), "Add track group points to selection");
}

TEST_F(Panel, PlayStopAndTheFrameBoxDriveThePlayer)
{
    drawn()->frameRate = 24;
    panel->getPlayButton()->click();
    EXPECT_TRUE(window->isPlaying());
    // 1000 / 24 is 41.67, and the fraction is dropped.
    EXPECT_EQ(window->getPlayerInterval(), 41);
    panel->getStopButton()->click();
    EXPECT_FALSE(window->isPlaying());

    // Starting from frame 20 makes the next step tell something: the box has to change to 0, and
    // the frame has to move to reach 10.
    window->goToFrame(20, false, true, false, false);
    drawn()->frameStart = 10;
    panel->getCurrentFrameSpinBox()->setValue(0);
    EXPECT_EQ(drawn()->currentFrame, 10);
    // The two sides differ. A value below the start moved to the start, but one past the end
    // leaves the frame at 10 instead of going to the last frame.
    panel->getCurrentFrameSpinBox()->setValue(150);
    EXPECT_EQ(drawn()->currentFrame, 10);
    panel->getCurrentFrameSpinBox()->setValue(42);
    EXPECT_EQ(drawn()->currentFrame, 42);
    // A visit shows the new frame in the box without running it again.
    window->goToFrame(12, false, true, false, false);
    EXPECT_EQ(panel->getCurrentFrameSpinBox()->value(), 12);
}

TEST_F(Panel, AClickOnTheAudioRowGoesToTheFrameOfItsTime)
{
    drawn()->frameRate = 24;
    // Scale 1 and scroll 0 pin the mapping from pixels to time, on which the x of the click
    // depends.
    panel->getViewer()->setScaleAndScrollX(1.0f, 0);
    QSignalSpy positions(panel->getViewer(), &CAudioSampleViewer::onNewPosition);
    // 10 x 24 px per second: 2.5 s is x = 600.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(600, 10), QPoint(600, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(panel->getViewer(), &press);
    ASSERT_EQ(positions.size(), 1);
    EXPECT_FLOAT_EQ(positions.at(0).at(0).toFloat(), 2.5f);
    // 2.5 s at 24 frames per second is frame 60.
    EXPECT_EQ(drawn()->currentFrame, 60);
}

TEST_F(Panel, VolumeAndMuteReachTheAudioDevice)
{
    CAudioDevice* device = CAudioDevice::Device;
    ASSERT_NE(device, nullptr);
    panel->getVolumeSlider()->setValue(150);
    // The slider counts in hundredths, so 150 is a volume of 1.5.
    EXPECT_FLOAT_EQ(device->getVolume(), 1.5f);
    EXPECT_EQ(panel->getVolumeSlider()->getLegend(), "vol 1.50x");
    panel->getVolumeSlider()->setValue(0);
    EXPECT_EQ(panel->getVolumeSlider()->getLegend(), "vol 0.00x");
    // The box works the other way round from its name: checked means audible, and clearing it
    // mutes the device.
    panel->getMuteBox()->setChecked(false);
    EXPECT_TRUE(device->isMuted());
    panel->getMuteBox()->setChecked(true);
    EXPECT_FALSE(device->isMuted());
}

TEST_F(Panel, AddingATrackMakesItCurrentWithItsOwnGroup)
{
    addMarker(5);
    ModalAnswer answer("Walk");
    panel->getAddTrackButton()->click();
    EXPECT_EQ(answer.title, "New Keyframe Track");
    EXPECT_EQ(answer.label, "Track name:");
    EXPECT_EQ(answer.proposed, "Default");
    ASSERT_EQ(drawn()->tracks.size(), 2);
    EXPECT_EQ(panel->getTracksTabs()->count(), 2);
    EXPECT_EQ(panel->getTracksTabs()->tabText(1), "Walk");
    EXPECT_EQ(panel->getTracksTabs()->currentIndex(), 1);
    EXPECT_EQ(drawn()->currentTrackIndex, 1);
    // The document's own keyFrames list holds the markers of the current track. Adding a track
    // puts the marker on frame 5 away in tracks[0] and leaves this list empty for the new one.
    EXPECT_TRUE(drawn()->keyFrames.isEmpty());
    EXPECT_EQ(drawn()->tracks[0].keyframes.size(), 1);
    ASSERT_NE(drawn()->tracks[1].group, nullptr);
    EXPECT_EQ(drawn()->tracks[1].group->name(), "Walk");
    // Only the new track has brought a group; the first track adds no name to this list.
    EXPECT_EQ(drawn()->getGroupNames(), QStringList{"Walk"});

    // Switching back loads the first track's markers.
    panel->getTracksTabs()->setCurrentIndex(0);
    EXPECT_EQ(markerFrames(), QVector<qint64>{5});
    // A cancelled dialog adds nothing.
    ModalAnswer cancel{QString()};
    // The earlier answer stopped its timer after its one dialog, so only the cancelling one can
    // reply here.
    panel->getAddTrackButton()->click();
    EXPECT_EQ(drawn()->tracks.size(), 2);
}

TEST_F(Panel, RenamingActsOnTheCurrentTrack)
{
    drawn()->tracks.append(CKeyFrameTrack("Second", {}));
    // The track was appended straight to the document, so the tabs have to be rebuilt before the
    // panel is used.
    panel->createTabsForTracksOnUI();
    ModalAnswer answer("Run");
    panel->getTrackMenu()->actions().front()->trigger();
    EXPECT_EQ(answer.proposed, "Default");
    EXPECT_EQ(drawn()->tracks[0].name, "Run");
    EXPECT_EQ(drawn()->tracks[1].name, "Second");
    EXPECT_EQ(panel->getTracksTabs()->tabText(0), "Run");
    EXPECT_TRUE(drawn()->hasChanges());
}

TEST_F(Panel, TheOnlyTrackCannotBeClosed)
{
    ModalAnswer answer(QString(), QMessageBox::Ok);
    // The signal is emitted by hand, which runs the directly connected slots before the next line,
    // just as a click on the tab's close button would.
    emit panel->getTracksTabs()->tabCloseRequested(0);
    EXPECT_EQ(answer.title, "Wait a minute!");
    EXPECT_EQ(answer.label, "You can't delete your only track.");
    EXPECT_EQ(drawn()->tracks.size(), 1);
}

TEST_F(Panel, ClosingATrackLeftOfTheCurrentOneKeepsTheCurrentTrack)
{
    drawn()->tracks.append(CKeyFrameTrack("Second", {}));
    drawn()->tracks.append(CKeyFrameTrack("Third", {}));
    panel->createTabsForTracksOnUI();
    panel->getTracksTabs()->setCurrentIndex(1);
    // The marker is added after the switch to the second track, so it belongs to that track's
    // current list.
    addMarker(33);
    {
        ModalAnswer no(QString(), QMessageBox::No);
        emit panel->getTracksTabs()->tabCloseRequested(0);
        EXPECT_EQ(no.title, "Hold on!");
        EXPECT_EQ(no.label, "Are you really sure you want to delete this track?");
        EXPECT_EQ(drawn()->tracks.size(), 3);
    }
    ModalAnswer yes(QString(), QMessageBox::Yes);
    emit panel->getTracksTabs()->tabCloseRequested(0);
    ASSERT_EQ(drawn()->tracks.size(), 2);
    EXPECT_EQ(drawn()->tracks[0].name, "Second");
    // With track 0 gone, "Second" moves from index 1 to 0, and the current index has to move with
    // it to stay on the same track.
    EXPECT_EQ(drawn()->currentTrackIndex, 0);
    EXPECT_EQ(panel->getTracksTabs()->currentIndex(), 0);
    // The marker on 33 was added since the last switch. It would be lost if closing reloaded the
    // track without keeping its current markers first.
    EXPECT_EQ(markerFrames(), QVector<qint64>{33});

    // Undo brings the closed track back.
    area->rollbackDrawn();
    EXPECT_EQ(drawn()->tracks.size(), 3);
    EXPECT_EQ(panel->getTracksTabs()->count(), 3);
}

TEST_F(Panel, TrackGroupsCollectAndSelectPoints)
{
    C2DMesh* object = addAnimated(3, 2, [](int f) { return float(f); });
    // Nothing has been selected yet, so this call gives the track a group that exists but has no
    // points.
    panel->addSelectionToCurrentTrack(true);
    C2DMesh* group = drawn()->tracks[0].group;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getCount(), 0);

    area->addVertexToSelection(object->vertices[0], false);
    area->addVertexToSelection(object->vertices[1], false);
    panel->getAddToTrackButton()->click();
    // The second click adds the same two points again, and the count of 2 shows that a point
    // enters the group once.
    panel->getAddToTrackButton()->click();
    EXPECT_EQ(group->getCount(), 2);
    area->clearSelection();
    // Only the second vertex is selected for the removal, which leaves the first as the group's
    // single point.
    area->addVertexToSelection(object->vertices[1], false);
    panel->getRemoveFromTrackButton()->click();
    EXPECT_EQ(group->getCount(), 1);

    area->clearSelection();
    panel->getSelectFromTrackButton()->click();
    EXPECT_TRUE(area->selectionStore->contains(object->vertices[0]));
    panel->getUnselectFromTrackButton()->click();
    EXPECT_EQ(area->selectionStore->getCount(), 0);
}

TEST_F(Panel, DoubleClickingATrackWithAGroupSpotlightsIt)
{
    C2DMesh* object = addAnimated(2, 2, [](int f) { return float(f); });
    // This object stays out of the group, so the final count of 2 shows that only the group's
    // points get selected.
    addAnimated(2, 2, [](int f) { return 50.0f + f; });
    // Without a group nothing happens.
    emit panel->getTracksTabs()->tabBarDoubleClicked(0);
    EXPECT_FALSE(area->isInSpotlightMode());

    selectAll(object);
    panel->addSelectionToCurrentTrack(false);
    // Clearing first means that the two selected points at the end come from the double click and
    // not from selectAll.
    area->clearSelection();
    emit panel->getTracksTabs()->tabBarDoubleClicked(0);
    EXPECT_TRUE(area->isInSpotlightMode());
    EXPECT_TRUE(area->isInEditMode());
    EXPECT_EQ(area->selectionStore->getCount(), 2);
}

// ---------------------------------------------------------------------------
// Easing picker

TEST_F(Panel, ThePickerSetsTheEasingOfItsMarkerAndCloses)
{
    addMarker(20);
    // Two markers share frame 20. The picker finds its marker by frame and changes the first
    // match: that one gets type 2 and the second keeps its 3.
    addMarker(20, 3);
    QPointer<CInterpolationTypeWidget> picker = new CInterpolationTypeWidget(QPoint(40, 50), 20, nullptr);
    picker->show();
    ASSERT_EQ(picker->getButtons().size(), 4);
    EXPECT_EQ(picker->geometry(), QRect(40, 50, 100, 30));
    // The buttons are 25 pixels wide, so the one at index 2 starts at 50 and four of them fill the
    // width of 100. The index is also the easing type that is stored.
    EXPECT_EQ(picker->getButtons()[2]->geometry(), QRect(50, 1, 25, 28));
    EXPECT_EQ(picker->getButtons()[2]->toolTip(), "Ease Out");
    picker->getButtons()[2]->pressed();
    EXPECT_EQ(drawn()->keyFrames[0].interpolationType, 2);
    EXPECT_EQ(drawn()->keyFrames[1].interpolationType, 3);
    EXPECT_FALSE(drawn()->hasChanges());
    // Deferred deletes wait for the event loop, which doesn't run here, so they are delivered by
    // hand. The QPointer then turns null if the picker has deleted itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
}

TEST_F(Panel, APickerWhoseMarkerIsGoneStaysOpenUntilItLosesTheFocus)
{
    QPointer<CInterpolationTypeWidget> picker = new CInterpolationTypeWidget(QPoint(40, 50), 20, nullptr);
    picker->show();
    // No marker was added on frame 20, so this press has nothing to change and must not close the
    // picker.
    picker->getButtons()[1]->pressed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Has to be an ASSERT, as the next lines use the picker and would dereference null if it were
    // gone.
    ASSERT_FALSE(picker.isNull());
    EXPECT_TRUE(picker->isVisible());
    // Sending the event directly spares the test from needing real window focus.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(picker, &out);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
}

} // namespace
