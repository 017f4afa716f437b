/*
 * Takes a document through its life on disk: starting a new one, saving under various names,
 * opening good, refused and moved files, and undoing audio changes. The tests write real files
 * below the fixture's dir, load them back into the same drawn object, and compare its fields, the
 * window title and the undo state with what is expected. A successful save empties the undo stack,
 * so the tests about unsaved changes save first and commit afterwards. Where a call must fail, the
 * state is recorded beforehand and must survive it.
 */
#include "DocumentFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <sndfile.h>

#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CTexture.h"
#include "shell/CRenderWindow.h"
#include "support/TestPaths.h"

namespace {

// A tenth of a second of silence, mono, 48000 Hz.
bool writeWav(const QString& file)
{
    SF_INFO info = {};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
    if (!out)
        return false;
    // 4800 samples at 48000 per second give the 0.1 s that the audio test expects as duration.
    std::vector<short> silence(4800, 0);
    sf_write_short(out, silence.data(), sf_count_t(silence.size()));
    sf_close(out);
    return true;
}

} // namespace

class DocumentFiles : public DocumentFixture
{
};

TEST_F(DocumentFiles, NewDocumentTakesThePresetAndResetsTheRest)
{
    buildRichDocument();
    // Leaves an entry on the undo stack, so that hasChanges() being false below shows that
    // newDrawn() emptied it.
    drawn->commit();
    // The fractions show that sizes are cut and not rounded: 1280.9 gives 1280, where rounding
    // would give 1281.
    drawn->newDrawn(CResolution("NewResolution", 1280.9f, 720.5f, 0), QColor(Qt::green));
    expectDocumentInvariants(drawn);
    EXPECT_EQ(drawn->width, 1280);
    EXPECT_EQ(drawn->height, 720);
    EXPECT_EQ(drawn->backgroundColor, QColor(Qt::green));
    EXPECT_EQ(window->windowTitle(), "Velumina - ");
    ASSERT_EQ(drawn->tracks.size(), 1);
    EXPECT_EQ(drawn->tracks[0].name, "Default");
    ASSERT_EQ(drawn->textures.size(), 2u);
    EXPECT_EQ(drawn->textures[1]->name, "brush2");
    EXPECT_EQ(drawn->pngSequenceName, "frame");
    EXPECT_TRUE(drawn->spriteSheetPath.isEmpty());
    EXPECT_EQ(drawn->getFrame()->getCount(), 0);
    EXPECT_TRUE(drawn->groups.empty());
    EXPECT_FALSE(drawn->hasChanges());
    EXPECT_TRUE(drawn->filePath.isNull());
    EXPECT_EQ(drawn->gridColor, QColor(0, 0, 100, 70));
    EXPECT_EQ(drawn->frameEnd, 100);
}

TEST_F(DocumentFiles, ExtensionIsCheckedWithoutCaseAndAddedWhenMissing)
{
    addPenObject({{0, 0}, {10, 10}});
    drawn->filePath = path("plain");
    ASSERT_TRUE(drawn->saveAs());
    EXPECT_EQ(drawn->filePath, path("plain.vel"));
    EXPECT_TRUE(QFile::exists(path("plain.vel")));

    drawn->filePath = path("CAPS.VEL");
    ASSERT_TRUE(drawn->saveAs());
    EXPECT_EQ(drawn->filePath, path("CAPS.VEL"));
    EXPECT_TRUE(drawn->load(path("CAPS.VEL"), true));

    // The end of the name decides: this one has .vel in the middle and valid content, and is still
    // refused.
    QFile::copy(path("plain.vel"), path("copy.vel.bak"));
    int objects = drawn->getFrame()->getCount();
    EXPECT_FALSE(drawn->load(path("copy.vel.bak"), true));
    EXPECT_EQ(drawn->filePath, path("CAPS.VEL"));
    EXPECT_EQ(drawn->getFrame()->getCount(), objects);
}

TEST_F(DocumentFiles, SavingStoresTheFrameBeingEditedAndEmptiesTheUndoStack)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}});
    drawn->currentFrame = 5;
    object->loadKeyFrame(5, false);
    drawn->commit();
    // Changes the live vertex alone. Nothing here stores it in keyframe 5, so the value read back
    // after the load shows that the save did.
    object->get(0)->x = 77;
    // The marker is set on the document, while the check below finds it in the first track: saving
    // carries the markers over.
    drawn->keyFrames = {CKeyFrame{5, 0}};
    saveTo(path("moved.vel"));
    EXPECT_FALSE(drawn->hasChanges());
    EXPECT_EQ(window->windowTitle(), "Velumina - " + path("moved.vel"));
    EXPECT_EQ(drawn->tracks[0].keyframes.size(), 1);

    ASSERT_TRUE(drawn->load(path("moved.vel"), true));
    EXPECT_FLOAT_EQ(drawn->getFrame()->get(0)->get(0)->keyframes[5].x, 77.0f);
}

TEST_F(DocumentFiles, AFailedSaveKeepsTheOldFileAndTheUndoStack)
{
    addPenObject({{0, 0}, {10, 10}});
    QByteArray old = saveTo(path("kept.vel"));
    addPenObject({{5, 5}, {15, 15}});
    drawn->commit();

    // The folder of the target cannot take the temporary file.
    QDir(dir.path()).mkdir("locked");
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::copy(path("kept.vel"), path("locked/kept.vel"));
    drawn->filePath = path("locked/kept.vel");
    bool writable = QFileInfo(path("locked")).isWritable();
    if (!writable) {
        EXPECT_FALSE(drawn->save());
        EXPECT_FALSE(drawn->getLastError().isEmpty());
        EXPECT_TRUE(drawn->hasChanges());
        EXPECT_EQ(readAll(path("locked/kept.vel")), old);
    }
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A target that is a folder cannot be written either.
    QDir(dir.path()).mkdir("folder.vel");
    drawn->filePath = path("folder.vel");
    EXPECT_FALSE(drawn->save());
    EXPECT_TRUE(drawn->hasChanges());
}

TEST_F(DocumentFiles, AFailedOpenLeavesTheDocumentExactlyAsItWas)
{
    buildRichDocument();
    saveTo(path("current.vel"));
    // An edit after the save makes memory differ from current.vel, so a failed open that fell back
    // to the file would show up in the bytes compared below.
    drawn->getFrame()->get(0)->get(0)->x = 999;
    drawn->commit();
    QString title = window->windowTitle();
    QBuffer before;
    before.open(QIODevice::WriteOnly);
    drawn->writeBinary(before);

    QFile bad(path("bad.vel"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The length is passed because the text holds zero bytes: 5 characters plus 3 zeros make 8,
    // where writing it as a plain string would stop after 5.
    bad.write("VEL22\x00\x00\x00", 8);
    bad.close();
    EXPECT_FALSE(drawn->load(path("bad.vel"), true));
    EXPECT_FALSE(drawn->getLastError().isEmpty());
    EXPECT_EQ(drawn->filePath, path("current.vel"));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(drawn->hasChanges());
    QBuffer after;
    after.open(QIODevice::WriteOnly);
    drawn->writeBinary(after);
    EXPECT_EQ(after.data(), before.data());
    // The file was opened for reading, so it is a recent document all the same.
    EXPECT_EQ(area->lastSavedProjects->getLastProjectsPath().first(), path("bad.vel"));
}

TEST_F(DocumentFiles, OpeningSelectsOrRedefinesThePageSizePreset)
{
    // The list is static and may have been filled earlier in the same process, so the presets are
    // registered when it is empty and not a second time.
    if (CResolution::Resolutions.isEmpty()) {
        QWidget screen;
        CResolution::RegisterResolutions(&screen);
    }
    drawn->width = 1000;
    drawn->height = 700;
    saveTo(path("odd.vel"));
    ASSERT_TRUE(drawn->load(path("odd.vel"), true));
    EXPECT_EQ(CResolution::Resolutions[0].name, "User defined (1000x700 px)");

    // 1920x1080 is among the presets, so entry 0 is not redefined and keeps the text of the
    // previous odd size.
    drawn->width = 1920;
    drawn->height = 1080;
    saveTo(path("hd.vel"));
    ASSERT_TRUE(drawn->load(path("hd.vel"), true));
    EXPECT_EQ(CResolution::Resolutions[0].name, "User defined (1000x700 px)");
}

TEST_F(DocumentFiles, AudioStoredByBareNameIsFoundBesideTheMovedDocument)
{
    QDir(dir.path()).mkdir("before");
    ASSERT_TRUE(writeWav(path("before/tone.wav")));
    ASSERT_TRUE(CAudio::LoadNewAudioFile(path("before/tone.wav")));
    ASSERT_NE(drawn->audioSample, nullptr);
    EXPECT_NEAR(drawn->audioSample->getDurationInSeconds(), 0.1, 0.01);
    saveTo(path("before/song.vel"));

    // After the rename the path the audio was loaded from no longer exists, so the sample has to
    // be found through the folder of song.vel.
    ASSERT_TRUE(QDir(dir.path()).rename("before", "after"));
    ASSERT_TRUE(drawn->load(path("after/song.vel"), true));
    ASSERT_NE(drawn->audioSample, nullptr);
    EXPECT_EQ(drawn->audioSample->getFilename(), path("after/tone.wav"));
    EXPECT_FALSE(drawn->audioError());

    // Missing audio does not fail the open: load() returns true, the sample is null, and the error
    // keeps the path that was tried.
    QFile::remove(path("after/tone.wav"));
    ASSERT_TRUE(drawn->load(path("after/song.vel"), true));
    EXPECT_EQ(drawn->audioSample, nullptr);
    EXPECT_TRUE(drawn->audioError());
    EXPECT_EQ(drawn->getAudioFileNameDuringError(), path("after/tone.wav"));
    EXPECT_TRUE(drawn->getAudioErrorMessage().contains("tone.wav"));
}

TEST_F(DocumentFiles, UndoBringsTheAudioOfTheSnapshotBack)
{
    ASSERT_TRUE(writeWav(path("tone.wav")));
    drawn->commit(); // without audio
    ASSERT_TRUE(CAudio::LoadNewAudioFile(path("tone.wav")));
    CAudioSampleViewer* viewer = drawn->getAudioViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->setSampleStartPosition(1.5f);
    drawn->commit(); // with audio at 1.5 s
    CAudioSample* sample = drawn->audioSample;
    // Not committed, so the first rollback drops it and returns to 1.5.
    viewer->setSampleStartPosition(4.0f);

    drawn->rollback();
    EXPECT_EQ(drawn->audioSample, sample); // the same file is not decoded again
    EXPECT_FLOAT_EQ(viewer->getSampleStartPosition(), 1.5f);

    // Goes back to the first snapshot, taken without audio. The viewer has to let go of its sample
    // too, or it would show one the document no longer has.
    drawn->rollback();
    EXPECT_EQ(drawn->audioSample, nullptr);
    EXPECT_EQ(viewer->getSample(), nullptr);
}
