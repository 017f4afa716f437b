// The audio row of the timeline: seeking, the audio frames its visible part
// covers, dragging the audio's offset, the two waveform looks and its menu.
#include "TimelineFixture.h"

#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "support/ToneFiles.h"

namespace {

class Waveform : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        qputenv("SDL_AUDIODRIVER", "dummy");
        ASSERT_TRUE(dir.isValid());
        row = panel->getViewer();
        // 10 px a frame at 30 frames a second: 300 px a second.
        row->setScaleAndScrollX(1.0f, 0);
        row->setAlert(false, QString());
    }

    void TearDown() override
    {
        row->clear();
        sample.reset();
        TimelineTest::TearDown();
    }

    void loadTone(double seconds, int rate = 44100, int channels = 2)
    {
        const QString path = dir.filePath("tone.wav");
        ASSERT_TRUE(writeToneWav(path, rate, channels, seconds));
        sample = std::make_unique<CAudioSample>(path, rate);
        ASSERT_FALSE(sample->error());
        row->setSample(sample.get());
    }

    void redraw() { row->grab(); }

    void mouse(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent event(type, QPoint(x, 10), row->mapToGlobal(QPoint(x, 10)), button, held, mods);
        QApplication::sendEvent(row, &event);
    }

    QTemporaryDir dir;
    std::unique_ptr<CAudioSample> sample;
    CAudioSampleViewer* row = nullptr;
};

TEST_F(Waveform, AClickAsksForTheTimeUnderThePointer)
{
    QSignalSpy positions(row, &CAudioSampleViewer::onNewPosition);
    std::vector<Qt::MouseButtons> downs;
    QObject::connect(row, &CAudioSampleViewer::onMouseDown, [&downs](Qt::MouseButtons b) { downs.push_back(b); });
    mouse(QEvent::MouseButtonPress, 150, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(positions.size(), 1);
    EXPECT_FLOAT_EQ(positions.at(0).at(0).toFloat(), 0.5f);
    EXPECT_EQ(drawn()->currentFrame, 15);
    mouse(QEvent::MouseMove, 300, Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(positions.at(1).at(0).toFloat(), 1.0f);
    EXPECT_EQ(drawn()->currentFrame, 30);
    EXPECT_EQ(downs, std::vector<Qt::MouseButtons>{Qt::LeftButton});
}

TEST_F(Waveform, RecordsTheAudioFramesTheVisibleRowCovers)
{
    loadTone(10.0);
    redraw();
    // 44100 Hz at 300 px a second: 147 frames a column.
    EXPECT_EQ(row->getTimelinePositionInAudioFrames(), 0);
    EXPECT_EQ(row->getAudioFrameStartIndex(), 0);
    EXPECT_EQ(row->getAudioFrameStopIndex(), 147LL * (row->width() + 1));

    // Audio starting one second after timeline time 0.
    row->setSampleStartPosition(-1.0f);
    redraw();
    EXPECT_EQ(row->getTimelinePositionInAudioFrames(), -44100);
    EXPECT_EQ(row->getAudioFrameStartIndex(), 0);

    // Audio ending left of the row.
    row->setSampleStartPosition(20.0f);
    redraw();
    EXPECT_EQ(row->getAudioFrameStartIndex(), -1);
    EXPECT_EQ(row->getAudioFrameStopIndex(), -1);
}

TEST_F(Waveform, DraggingWithTheMiddleButtonMovesTheAudioAlongTheTimeline)
{
    loadTone(2.0);
    QSignalSpy drags(row, &CAudioSampleViewer::onNewSamplePosition);
    mouse(QEvent::MouseButtonPress, 100, Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, 115, Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, 130, Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, 130, Qt::MiddleButton, Qt::NoButton);
    EXPECT_NEAR(row->getSampleStartPosition(), -0.1f, 1e-5);
    ASSERT_EQ(drags.size(), 1);
    EXPECT_FLOAT_EQ(drags.at(0).at(0).toFloat(), 0.0f);
    // The drag's start is an undo step.
    EXPECT_EQ(drawn()->getChanges().size(), 1);

    // Alt with the left button drags too, and seeks nothing.
    QSignalSpy positions(row, &CAudioSampleViewer::onNewPosition);
    mouse(QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    mouse(QEvent::MouseMove, 70, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    EXPECT_NEAR(row->getSampleStartPosition(), 0.0f, 1e-5);
    EXPECT_EQ(positions.size(), 0);
}

TEST_F(Waveform, DrawsTheWaveformItsCursorAndTheAudiosSpan)
{
    loadTone(1.0);
    row->adjustPosition(2.0f);
    const QImage image = row->grab().toImage();
    // The audio's span (first 300 px) is darker-framed differently from the
    // rest; the tone draws white columns around the middle.
    EXPECT_NE(image.pixelColor(500, 20), image.pixelColor(100, 20));
    int white = 0;
    for (int x = 10; x < 290; ++x)
        white += image.pixelColor(x, 12).lightness() > 230;
    EXPECT_GT(white, 200);
    // The cursor at 2 s is the white line at x = 600.
    EXPECT_GT(image.pixelColor(600, 3).lightness(), 230);
    EXPECT_LT(image.pixelColor(500, 3).lightness(), 200);

    // "Phased" stands bars on the bottom edge: the top stays clear at the
    // middle of a column where the default look had white.
    row->setViewerType(CAudioSampleViewer::PhasedViewer);
    const QImage phased = row->grab().toImage();
    int bottom = 0;
    for (int x = 10; x < 290; ++x)
        bottom += phased.pixelColor(x, row->height() - 2).lightness() > 230;
    EXPECT_GT(bottom, 200);
    EXPECT_LT(phased.pixelColor(150, 1).lightness(), 200);
}

TEST_F(Waveform, TheViewerMenuStoresTheLookInTheSettings)
{
    QMenu* menu = row->getContextMenu();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Import audio sample", "Clear audio", "Viewer"}));
    QMenu* viewer = menu->actions().at(2)->menu();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->actions().at(0)->isChecked());
    viewer->actions().at(1)->trigger();
    EXPECT_EQ(row->getViewerType(), CAudioSampleViewer::PhasedViewer);
    EXPECT_TRUE(viewer->actions().at(1)->isChecked());
    EXPECT_FALSE(viewer->actions().at(0)->isChecked());
    QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
    EXPECT_FALSE(file.value("isAudioViewerUsingDefaultMode").toBool());
    // A new row starts in that look.
    CAudioSampleViewer another;
    EXPECT_EQ(another.getViewerType(), CAudioSampleViewer::PhasedViewer);

    // The import item runs the window's import, whose file question is
    // answered here (cancelled).
    QStringList asked;
    prompts.openFile = [&](const QString& caption, const QString&) {
        asked << caption;
        return QString();
    };
    QSignalSpy imports(row, &CAudioSampleViewer::onMenuImportAudio);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(imports.size(), 1);
    EXPECT_EQ(asked, QStringList{"Import Audio File"});
}

} // namespace
