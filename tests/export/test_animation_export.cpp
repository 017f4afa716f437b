/*
 * Exports short frame ranges of a tiny canvas as PNG sequences, sprite sheets and AVI films, then
 * reads the results back from disk and compares pixels, sizes and audio bytes. The fixture puts
 * one green square on a white page, and tests choose the range on the document before calling the
 * area's export methods directly or through the dialog. Results come back by three routes: files
 * in the temporary folder, message boxes recorded in `messages`, and settings stored on the
 * document. Each test returns at once unless `started` is set, because the canvas may have been
 * skipped or have failed during setup.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>

#include "ExportFixture.h"
#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "document/CDrawn.h"
#include "duraro/reader.h"
#include "export/CAnimationExportDialog.h"
#include "export/CSpriteSheetPreviewer.h"
#include "support/FfmpegTools.h"
#include "support/FileSizeLimit.h"
#include "support/RiffChunks.h"
#include "support/ToneFiles.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "timeline/CTimelinePanel.h"

#include <algorithm>
#include <functional>

namespace {

// The colour of a picture's pixel, close to the expected one.
::testing::AssertionResult near(QRgb got, QColor want, int tolerance = 8)
{
    // Each channel is compared on its own, alpha included, so a transparent white pixel does not
    // pass for Qt::white. With the default tolerance of 8, a wanted green of 160 accepts 152 to
    // 168.
    if (std::abs(qRed(got) - want.red()) <= tolerance && std::abs(qGreen(got) - want.green()) <= tolerance
        && std::abs(qBlue(got) - want.blue()) <= tolerance && std::abs(qAlpha(got) - want.alpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    // The channels are printed as numbers, since a bare QRgb in a failure message would be one
    // packed integer.
    return ::testing::AssertionFailure() << "got " << qRed(got) << "," << qGreen(got) << "," << qBlue(got) << ","
                                         << qAlpha(got) << " want " << want.red() << "," << want.green() << ","
                                         << want.blue() << "," << want.alpha();
}

} // namespace

// A 60 x 40 page, white background, a green square over its left half.
class AnimationExport : public ExportFixture
{
protected:
    // Overrides the fixture's empty SetUp, so the canvas is ready before a test body runs.
    void SetUp() override
    {
        // An ASSERT or a skip inside startCanvas leaves only that function. The flag it sets as
        // its last step is what tells the caller that drawn() can be used.
        startCanvas(false, QSize(128, 96), QSize(60, 40));
        if (!started)
            return;
        drawn()->backgroundColor = Qt::white;
        // The square covers 4 to 28 on both axes. That puts (15, 15) well inside it and (50, 30)
        // well outside, clear of the edges, which is why the tests sample those two points.
        addSquare(4, 4, 24, QColor(20, 160, 40));
    }

    // Both ends belong to the range: 10 to 12 is three frames, and equal ends give one.
    void setRange(qint64 start, qint64 end)
    {
        drawn()->frameStart = start;
        drawn()->frameEnd = end;
    }

    // Hides the still-image makeDialog of the base fixture. The caller owns the dialog, and as a
    // local of the test it is destroyed before TearDown takes the canvas apart. A null tab selects
    // the video tab.
    std::unique_ptr<CAnimationExportDialog> makeDialog(QWidget* tab)
    {
        auto dialog = std::make_unique<CAnimationExportDialog>(area);
        dialog->ui.tabWidget->setCurrentWidget(tab == nullptr ? dialog->ui.videoTab : tab);
        return dialog;
    }
};

TEST_F(AnimationExport, PngSequenceWritesOneNamedFilePerFrame)
{
    if (!started)
        return;
    // Starting at 10 shows that files are named after the document's frame number, padded to six
    // digits, and not after their position in the range.
    setRange(10, 12);
    ASSERT_TRUE(area->exportAnimationToPgnSequence("walk", dir.path(), nullptr));
    for (const char* name : {"walk000010.png", "walk000011.png", "walk000012.png"}) {
        SCOPED_TRACE(name);
        const QImage frame(dir.filePath(name));
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.size(), QSize(60, 40));
        EXPECT_TRUE(near(frame.pixel(15, 15), QColor(20, 160, 40)));
        EXPECT_TRUE(near(frame.pixel(50, 30), Qt::white));
    }
    // Exactly three entries also means that no temporary file stayed behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(drawn()->pngSequenceName, "walk");
    EXPECT_EQ(drawn()->pngSequenceFolder, dir.path());
    // The kind remembers which export ran last: 0 for a PNG sequence, 1 for a sprite sheet, 2 for
    // a video.
    EXPECT_EQ(drawn()->lastAnimationExportKind, 0);
    // The export moves the document's current frame along and leaves it on the last one of the
    // range.
    EXPECT_EQ(drawn()->currentFrame, 12);

    // A seven-digit frame number gives a seven-digit name.
    setRange(1234567, 1234567);
    ASSERT_TRUE(area->exportAnimationToPgnSequence("big", dir.path(), nullptr));
    EXPECT_TRUE(QFile::exists(dir.filePath("big1234567.png")));

    // A folder that cannot be written is reported.
    EXPECT_FALSE(area->exportAnimationToPgnSequence("walk", dir.filePath("missing"), nullptr));
    // The two successful exports before this one add no message, so the single entry belongs to
    // the missing folder.
    ASSERT_EQ(messages.size(), 1u);
}

TEST_F(AnimationExport, AFullDiskIsReportedWithTheSystemsReasonAndLeavesNoPartialFile)
{
    if (!started)
        return;
    setRange(0, 3);
    auto dialog = makeDialog(nullptr);
    struct Case {
        const char* kind;
        std::function<bool()> run;
    };
    // The lambdas capture by reference and run later in the loop, so the dialog has to outlive the
    // array.
    const Case cases[] = {
        {"PNG sequence", [&] { return area->exportAnimationToPgnSequence("walk", dir.path(), dialog.get()); }},
        {"sprite sheet", [&] { return area->exportAnimationToSpriteSheet(2, dir.filePath("sheet.png"), dialog.get()); }},
        {"video", [&] { return area->exportAnimationToVideo(dir.filePath("film.avi"), dialog.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        messages.clear();
        bool written = true;
        {
            // The limit lives only in this inner block, so it covers the export and not the checks
            // that follow. `written` is declared outside to carry the result out.
            FileSizeLimit limit(64);
            ASSERT_TRUE(limit.applied);
            written = c.run();
        }
        EXPECT_FALSE(written);
        ASSERT_EQ(messages.size(), 1u);
        // "File too large" is the system's text for EFBIG, the error of a write beyond the file
        // size limit. Finding it proves that the cause was kept until the message was built.
        EXPECT_TRUE(messages[0].text.contains("File too large")) << messages[0].text.toStdString();
        EXPECT_FALSE(messages[0].text.contains("Unknown error")) << messages[0].text.toStdString();
        // Hidden files are listed too, so a leftover temporary file with a dot name would be
        // caught. The empty folder is also the clean start the next case needs.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A sequence that fails part way says which frame failed and why, and which
// frames are on disk and where; one that runs to its end says so in the
// status bar.
TEST_F(AnimationExport, APngSequenceSaysWhichFramesItWrote)
{
    if (!started)
        return;
    setRange(0, 11);
    ASSERT_TRUE(area->exportAnimationToPgnSequence("walk", dir.path(), nullptr));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->getStatusBar()->currentMessage(),
              "PNG sequence exported. Frames 0 to 11 were written to " + dir.path() + ".");

    // From frame 8 on, each frame's name is taken by a folder.
    const QString out = dir.filePath("out");
    // A folder in the file's place makes the write fail whatever rights the user has. Four names
    // are blocked, so the report must name the first failing frame, 8, even when later ones fail
    // as well. mkpath creates `out` along the way.
    for (int n = 8; n <= 11; ++n)
        ASSERT_TRUE(QDir().mkpath(out + QString::asprintf("/walk%06d.png", n)));
    // The success text of the first export would otherwise still be there and break the check for
    // an empty status bar below.
    window->getStatusBar()->clearMessage();
    EXPECT_FALSE(area->exportAnimationToPgnSequence("walk", out, nullptr));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Animation Render");
    const QString& text = messages[0].text;
    // Only the start and the end of the text are compared, because the reason between them comes
    // from the system.
    EXPECT_TRUE(text.startsWith("The PNG sequence could not be exported: frame 8 failed.\n\nThe file " + out +
                                "/walk000008.png could not be"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n\nFrames 0 to 7 were written to " + out + ".")) << text.toStdString();
    // QDir::Files leaves out the four blocking folders, so 8 counts just frames 0 to 7.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 8);
    EXPECT_TRUE(window->getStatusBar()->currentMessage().isEmpty());

    // Nothing written at all is said as such.
    messages.clear();
    // Both frames of this range are blocked. Files 0 to 7 from the previous run are still in the
    // folder, yet the message must speak only of this run.
    setRange(8, 9);
    EXPECT_FALSE(area->exportAnimationToPgnSequence("walk", out, nullptr));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.endsWith("\n\nNo frame was written.")) << messages[0].text.toStdString();
}

TEST_F(AnimationExport, CancelStopsBeforeTheNextFrame)
{
    if (!started)
        return;
    setRange(0, 100);
    auto dialog = makeDialog(nullptr);
    // Cancel while frame 3 renders.
    QObject::connect(dialog->ui.progressBar, &QProgressBar::valueChanged, [&](int value) {
        if (value == 3)
            dialog->ui.cancelButton2->click();
    });
    area->exportAnimationToPgnSequence("run", dir.path(), dialog.get());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, (QStringList{"run000000.png", "run000001.png", "run000002.png", "run000003.png"}));
    // Cancelling is not an error: it is told in the status bar and opens no message box.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->getStatusBar()->currentMessage(),
              "PNG sequence export cancelled. Frames 0 to 3 were written to " + dir.path() + ".");
    // A cancelled export must hand the dialog back ready for another run, with the progress bar
    // hidden and Export enabled.
    EXPECT_TRUE(dialog->ui.progressBar->isHidden());
    EXPECT_TRUE(dialog->ui.exportButton->isEnabled());
}

TEST_F(AnimationExport, SpriteSheetFillsRowsFromTheTopLeft)
{
    if (!started)
        return;
    // Five frames in two columns need three rows, the last one half full. Starting at 50 shows
    // that cells count from the start of the range: frame 53 is cell 3, in column 1 of row 1.
    setRange(50, 54);
    const QString path = dir.filePath("sheet.png");
    ASSERT_TRUE(area->exportAnimationToSpriteSheet(2, path, nullptr));
    const QImage sheet(path);
    ASSERT_EQ(sheet.size(), QSize(2 * 60, 3 * 40));
    for (int cell = 0; cell < 5; ++cell) {
        SCOPED_TRACE(cell);
        // Cell 3 gives x = 60 and y = 40, and cell 4 wraps to x = 0, y = 80.
        const int x = (cell % 2) * 60;
        const int y = (cell / 2) * 40;
        EXPECT_TRUE(near(sheet.pixel(x + 15, y + 15), QColor(20, 160, 40)));
        EXPECT_TRUE(near(sheet.pixel(x + 50, y + 30), Qt::white));
    }
    // The point is the middle of cell 5. The white page background is drawn with each frame, not
    // under the whole sheet, so an unused cell keeps alpha 0.
    EXPECT_EQ(qAlpha(sheet.pixel(60 + 30, 80 + 20)), 0) << "the cell after the last frame stays transparent";
    EXPECT_EQ(drawn()->spriteSheetPath, path);
    EXPECT_EQ(drawn()->spriteSheetColumnCount, 2);
    EXPECT_EQ(drawn()->lastAnimationExportKind, 1);

    // A sheet that would take more memory than the document may is
    // refused with the reason, and nothing is written.
    drawn()->width = 30000;
    // The range still has five frames, so four columns make two rows: 120000 x 60000 pixels, or
    // 28.8 GB at four bytes each. The refusal has to come before such an image is allocated.
    drawn()->height = 30000;
    const QString large = dir.filePath("large.png");
    EXPECT_FALSE(area->exportAnimationToSpriteSheet(4, large, nullptr));
    EXPECT_FALSE(QFile::exists(large));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("The sprite sheet of 120000 x 60000 pixels would need about"))
        << qPrintable(messages[0].text);
}

TEST_F(AnimationExport, VideoCarriesTheFramesAndTheAudioOfTheRange)
{
    if (!started)
        return;
    setRange(0, 9);
    // Ten frames at 10 per second make a film of exactly one second, on which the audio sizes
    // below rest.
    drawn()->frameRate = 10;
    // Half a second of tone; the track starts 0.5 s after the first frame.
    const QString tone = dir.filePath("tone.wav");
    ASSERT_TRUE(writeToneWav(tone, 48000, 2, 0.5));
    ASSERT_TRUE(CAudio::LoadNewAudioFile(tone));
    ASSERT_NE(drawn()->audioSample, nullptr);
    CAudioSampleViewer* row = window->getTimelinePanel()->getViewer();
    // A negative start position delays the sound: -0.5 makes it begin half a second into the
    // range.
    row->setSampleStartPosition(-0.5f);

    // The audio buffer: 0.5 s of silence, then the tone, one second in all.
    const QByteArray audio = area->animationAudioForExport(48000, 16);
    // One second at 48000 samples, each 4 bytes: two channels of 16 bits.
    ASSERT_EQ(audio.size(), 48000 * 4);
    EXPECT_TRUE(std::all_of(audio.begin(), audio.begin() + 24000 * 4, [](char c) { return c == 0; }));
    // The second half is only required not to be all zero, because a tone passes through zero and
    // single silent samples are normal.
    EXPECT_FALSE(std::all_of(audio.begin() + 24000 * 4, audio.end(), [](char c) { return c == 0; }));

    auto dialog = makeDialog(nullptr);
    const QString path = dir.filePath("film.avi");
    dialog->ui.videoNameEdit->setText(path);
    dialog->ui.videoCodecComboBox->setCurrentIndex(0);  // NV12
    dialog->ui.audioSampleRateComboBox->setCurrentIndex(1);
    dialog->ui.audioBitDepthComboBox->setCurrentIndex(0);
    ASSERT_TRUE(area->exportAnimationToVideo(path, dialog.get()));

    const QJsonArray streams = probeStreams(path);
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].toObject()["nb_read_packets"].toString(), "10");
    EXPECT_EQ(streams[0].toObject()["width"].toInt(), 60);
    EXPECT_EQ(streams[1].toObject()["sample_rate"].toString(), "48000");
    EXPECT_EQ(decodeErrors(path), QString());
    // The frame comes as packed RGB, three bytes a pixel without row padding, so pixel (15, 15)
    // starts at byte (15 * 60 + 15) * 3 = 2745.
    const QByteArray rgb = decodeFrameRgb(path, 4);
    ASSERT_EQ(rgb.size(), 60 * 40 * 3);
    const uchar* inside = reinterpret_cast<const uchar*>(rgb.constData()) + (15 * 60 + 15) * 3;
    // The tolerance is wider than for PNG, since the colour went to NV12 and back and lost some
    // precision.
    EXPECT_TRUE(near(qRgb(inside[0], inside[1], inside[2]), QColor(20, 160, 40), 12));
    const uchar* outside = reinterpret_cast<const uchar*>(rgb.constData()) + (30 * 60 + 50) * 3;
    EXPECT_TRUE(near(qRgb(outside[0], outside[1], outside[2]), Qt::white, 12));

    const QByteArray bytes = readWholeFile(path);
    const QVector<RiffChunk> chunks = riffChunks(bytes);
    int audioBytes = 0;
    // In an AVI file "01wb" marks audio data of stream 1. Summing the chunks gives the full 192000
    // bytes, leading silence included, however the export splits them.
    for (const RiffChunk& chunk : chunks)
        audioBytes += chunk.id == "01wb" ? int(chunk.size) : 0;
    EXPECT_EQ(audioBytes, 48000 * 4);

    EXPECT_EQ(drawn()->videoPath, path);
    EXPECT_EQ(drawn()->videoCodec, 0);
    // The document stores the rate itself, not the index chosen in the combo box.
    EXPECT_EQ(drawn()->videoAudioRate, 48000);
    EXPECT_EQ(drawn()->lastAnimationExportKind, 2);

    // A cancelled export leaves the film already there as it was.
    auto again = makeDialog(nullptr);
    again->ui.videoNameEdit->setText(path);
    // The cancel request is set before the export starts, so the call returns false. The byte
    // comparison then shows that the old film was not truncated or replaced first.
    again->setShouldCancelExporting(true);
    EXPECT_FALSE(area->exportAnimationToVideo(path, again.get()));
    EXPECT_EQ(readWholeFile(path), bytes);
}

// Frames are encoded on worker threads while the next ones render; they
// still reach the files in order. The square moves 3 pixels a frame over more
// frames than there are workers; each frame of the PNG sequence and of the
// video (read back with our AVI reader) shows it where that frame has it.
TEST_F(AnimationExport, FramesEncodedOnWorkersKeepTheirOrder)
{
    if (!started)
        return;
    const int frames = 16;
    setRange(0, frames - 1);
    CFrame* strokes = frame();
    // The square is the last object of the frame, because SetUp added it after the canvas was
    // built.
    C2DMesh* square = strokes->get(strokes->getCount() - 1);
    for (int v = 0; v < int(square->getCount()); ++v) {
        C2DVertex* vertex = square->get(v);
        // Key 0 takes the current position, and fill then resizes the list to one copy per frame.
        // Each later key is shifted from that common base, so the offsets do not add up.
        vertex->saveToKeyFrame(0);
        vertex->keyframes.fill(vertex->keyframes.at(0), frames);
        for (int n = 1; n < frames; ++n) {
            C2DVertexKeyFrame& k = vertex->keyframes[n];
            // The control points move with the vertex, otherwise the straight edges would bend. In
            // the last frame the shift is 30, putting the square at 34 to 58, still inside the 60
            // pixel page.
            k.x += 2.0f * float(n);
            k.cp1x += 2.0f * float(n);
            k.cp2x += 2.0f * float(n);
        }
    }
    // The first green column of row 15: the square's left edge, 2n pixels
    // right of where it is in frame 0.
    auto leftEdge = [](auto green) {
        // Row 15 crosses the square in every frame, since it only moves sideways. A row without
        // green gives -1, which misses the expected position from frame 1 on.
        for (int x = 0; x < 60; ++x) {
            if (green(x, 15))
                return x;
        }
        return -1;
    };

    ASSERT_TRUE(area->exportAnimationToPgnSequence("move", dir.path(), nullptr));
    int start = -1;
    for (int n = 0; n < frames; ++n) {
        const QImage picture(dir.filePath(QString::asprintf("move%06d.png", n)));
        ASSERT_FALSE(picture.isNull()) << n;
        auto green = [&](int x, int y) { return bool(near(picture.pixel(x, y), QColor(20, 160, 40), 24)); };
        // Measured once, in the first PNG, and used again for the video, so both exports are held
        // to the same positions.
        if (n == 0)
            start = leftEdge(green);
        // One pixel of slack allows for a blended edge. Neighbouring frames differ by two, so a
        // swapped pair still fails.
        EXPECT_NEAR(leftEdge(green), start + 2 * n, 1) << n;
    }

    auto dialog = makeDialog(nullptr);
    const QString path = dir.filePath("move.avi");
    dialog->ui.videoNameEdit->setText(path);
    dialog->ui.videoCodecComboBox->setCurrentIndex(0);  // NV12
    ASSERT_TRUE(area->exportAnimationToVideo(path, dialog.get()));
    duraro::AviReader reader;
    ASSERT_TRUE(reader.open(path.toUtf8().constData()));
    unsigned int count = 0;
    unsigned int alloc = 0;
    ASSERT_TRUE(reader.getFrameCount(0, count));
    ASSERT_EQ(count, unsigned(frames));
    ASSERT_TRUE(reader.getAllocSize(0, alloc));
    // NV12 holds a full luma plane of 2400 bytes and half as much chroma, 3600 in all.
    ASSERT_EQ(alloc, 60u * 40u * 3u / 2u);
    // The luma plane comes first, one byte a pixel in rows of 60, so pixel (15, 15) is byte 915.
    // Brightness alone separates the green from white, and the chroma is not read.
    std::vector<uchar> nv12(alloc);
    for (int n = 0; n < frames; ++n) {
        ASSERT_EQ(reader.read_frame(unsigned(n), 0, nv12.data()), alloc) << n;
        // Luma of the green is about 105, of white 235.
        auto green = [&](int x, int y) { return std::abs(int(nv12[size_t(y * 60 + x)]) - 105) < 20; };
        EXPECT_NEAR(leftEdge(green), start + 2 * n, 1) << n;
    }
}

TEST_F(AnimationExport, DialogChecksTheCurrentTab)
{
    if (!started)
        return;
    // Gives "out/sheet" an existing parent folder, so that case fails only if the path check is
    // wrong.
    QDir(dir.path()).mkdir("out");
    struct Case
    {
        int tab;  // 0 PNG, 1 sprite sheet, 2 video
        QString name;
        QString folder;
        QString title;
        QString text;
    };
    const QString missing = dir.filePath("nowhere");
    // Titles and texts must match the dialog's wording letter for letter. Blank input counts as
    // missing, and the extension check ignores case. A video path in a missing folder passes here,
    // since this check only asks for a name.
    const std::vector<Case> cases{
        {0, "  ", dir.path(), "Name it's missing", "A name must providade"},
        {0, "Frame.PNG", dir.path(), "Name it's wrong", "A name should be just a simple name without .png extension"},
        {0, "frame", " ", "Path it's missing", "A target path must providade"},
        {0, "frame", missing, "Path it's wrong", "A target path must exists on disk"},
        {0, "frame", dir.path(), "", ""},
        {1, "", " ", "Path it's missing", "A target path must providade"},
        {1, "", missing + "/sheet.png", "Path it's wrong", "A target path must exists on disk"},
        {1, "", dir.filePath("out/sheet"), "", ""},
        {2, "", " ", "Video file name it's missing", "A video file name must providade for output AVI"},
        {2, "", missing + "/film.avi", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + " " + c.folder).toStdString());
        messages.clear();
        // A new dialog for each case keeps fields from carrying over. The same path goes into the
        // fields of all tabs, while the empty names in the sheet and video cases show that only
        // the current tab's rules apply.
        CAnimationExportDialog dialog(area);
        dialog.ui.tabWidget->setCurrentIndex(c.tab);
        dialog.ui.nameEdit->setText(c.name);
        dialog.ui.pathEdit->setText(c.folder);
        dialog.ui.spriteSheetPath->setText(c.folder);
        dialog.ui.videoNameEdit->setText(c.folder);
        const bool valid = dialog.validateExportSettings();
        EXPECT_EQ(valid, c.title.isEmpty());
        if (!c.title.isEmpty()) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].icon, int(QMessageBox::Critical));
            EXPECT_EQ(messages[0].title, c.title);
            EXPECT_EQ(messages[0].text, c.text);
        }
        // A sheet path without an extension is completed with .png and written back to the field.
        if (c.tab == 1 && valid) {
            EXPECT_EQ(dialog.ui.spriteSheetPath->text(), dir.filePath("out/sheet.png"));
        }
    }
}

TEST_F(AnimationExport, DialogOpensWithTheDocumentsSettings)
{
    if (!started)
        return;
    drawn()->videoCodec = 0;
    drawn()->videoAudioRate = 22050;
    drawn()->videoAudioBits = 32;
    drawn()->videoQuality = 70;
    drawn()->spriteSheetColumnCount = 10;
    drawn()->lastAnimationExportKind = 1;
    drawn()->width = 1920;
    drawn()->height = 1080;
    setRange(0, 100);
    CAnimationExportDialog dialog(area);
    EXPECT_EQ(dialog.windowTitle(), "Animation Render");
    EXPECT_EQ(dialog.ui.tabWidget->currentWidget(), dialog.ui.spriteSheetTab);
    EXPECT_EQ(dialog.ui.videoCodecComboBox->currentData().toInt(), 0);
    EXPECT_FALSE(dialog.ui.videoQualitySpin->isEnabled());
    // The stored rate of 22050 leaves the list without a selection, while the 32 bits on the next
    // line do select an entry.
    EXPECT_EQ(dialog.ui.audioSampleRateComboBox->currentIndex(), -1);
    EXPECT_EQ(dialog.ui.audioBitDepthComboBox->currentData().toInt(), 32);
    EXPECT_EQ(dialog.ui.videoQualitySpin->value(), 70);
    EXPECT_TRUE(dialog.ui.progressBar->isHidden());
    EXPECT_TRUE(dialog.ui.cancelButton2->isHidden());
    // 101 frames in 10 columns need 11 rows, the last holding one frame. The sheet is then 10 *
    // 1920 by 11 * 1080 pixels.
    EXPECT_EQ(dialog.ui.spriteSheetPreviewer->rowCount(), 11);
    EXPECT_EQ(dialog.ui.spriteSheetPreviewer->sheetSize(), QSize(19200, 11880));

    // Of the three codec entries tried here, only index 2 enables the quality setting, and it must
    // follow the list both ways.
    dialog.ui.videoCodecComboBox->setCurrentIndex(2);
    EXPECT_TRUE(dialog.ui.videoQualitySpin->isEnabled());
    dialog.ui.videoCodecComboBox->setCurrentIndex(1);
    EXPECT_FALSE(dialog.ui.videoQualitySpin->isEnabled());
    // The preview follows the spin box at once: 101 frames in 16 columns take 7 rows.
    dialog.ui.spriteSheetColumnCountSpinbox->setValue(16);
    EXPECT_EQ(dialog.ui.spriteSheetPreviewer->rowCount(), 7);
}

// Animation Render (F12) opens the dialog; Export runs the current tab's
// export with one undo snapshot and closes it.
TEST_F(AnimationExport, RenderCommandOpensTheDialogAndExports)
{
    if (!started)
        return;
    setRange(0, 1);
    // The dialog opens with the document's settings, so name, folder and tab are filled in and
    // Export can be clicked without typing.
    drawn()->pngSequenceName = "cmd";
    drawn()->pngSequenceFolder = dir.path();
    drawn()->lastAnimationExportKind = 0;
    QAction* render = nullptr;
    // Looks the command up by menu and shortcut, as a user would reach it, so a changed title or
    // key leaves `render` null.
    for (QAction* title : window->getMenuBar()->actions())
        if (title->text() == "&Animation" && title->menu())
            for (QAction* row : title->menu()->actions())
                if (row->shortcut() == QKeySequence("F12"))
                    render = row;
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(render->isEnabled());
    int result = -1;
    const int undoBefore = int(drawn()->getChanges().size());
    // Takes the place of the modal loop: it clicks Export on the open dialog and returns the
    // result. The checks use EXPECT because ASSERT cannot return from a lambda that yields an int.
    prompts.exec = [&](QDialog* dialog) {
        auto* exporter = qobject_cast<CAnimationExportDialog*>(dialog);
        EXPECT_NE(exporter, nullptr);
        if (exporter) {
            EXPECT_EQ(exporter->parentWidget(), area);
            exporter->ui.exportButton->click();
            result = exporter->result();
        }
        return result;
    };
    render->trigger();
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(QFile::exists(dir.filePath("cmd000000.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("cmd000001.png")));
    EXPECT_EQ(window->getStatusBar()->currentMessage(),
              "PNG sequence exported. Frames 0 to 1 were written to " + dir.path() + ".");
    // Two frames were exported but only one snapshot is added, so a single undo covers the whole
    // command.
    EXPECT_EQ(int(drawn()->getChanges().size()), undoBefore + 1);
}
