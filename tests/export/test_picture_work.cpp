// The exports convert and scale their pictures on threads of Qt's global
// pool, where Qt does the work whole instead of splitting it and waiting on
// a semaphore on the caller's stack, which Qt 5.15 may write to after the
// caller went on. Each animation export runs 300 supersampled frames of the
// size where the conversion and the scaling would be split, and the program
// lives on with every frame written.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QThread>
#include <QThreadPool>

#include <functional>

#include "ExportFixture.h"
#include "export/CAnimationExportDialog.h"
#include "export/CPictureWork.h"
#include "support/FfmpegTools.h"

TEST(PictureWork, RunsOnAThreadOfTheGlobalPoolAndInlineThere)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const bool onPool = CPictureWork::run([pool]() {
        // A start from a thread of the pool runs at once: the pool is never
        // waited on by its own threads.
        const QThread* outer = QThread::currentThread();
        const bool inline_ = CPictureWork::run([outer]() { return QThread::currentThread() == outer; });
        return pool->contains(QThread::currentThread()) && inline_;
    });
    EXPECT_TRUE(onPool);
    EXPECT_FALSE(pool->contains(QThread::currentThread()));
}

namespace {

constexpr int Frames = 300;
// Supersampled, a frame is 1280 x 720: its conversion and its scaling are
// what Qt splits over its pool when called elsewhere.
const QSize Page(320, 180);

struct ExportRun
{
    const char* name;
    // Runs the export over the range with supersampling; true when it says
    // it went well.
    std::function<bool(CRenderArea*, CAnimationExportDialog*, const QString& folder)> run;
    // Checks what was written.
    std::function<void(const QString& folder)> check;
};

void PrintTo(const ExportRun& run, std::ostream* out)
{
    *out << run.name;
}

const ExportRun Runs[] = {
    {"PngSequence",
     [](CRenderArea* area, CAnimationExportDialog* dialog, const QString& folder) {
         dialog->ui.SSAACheckBox->setChecked(true);
         return area->exportAnimationToPgnSequence("frame", folder, dialog);
     },
     [](const QString& folder) {
         EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), Frames);
         EXPECT_EQ(QImage(folder + QString::asprintf("/frame%06d.png", Frames - 1)).size(), Page);
     }},
    {"SpriteSheet",
     [](CRenderArea* area, CAnimationExportDialog* dialog, const QString& folder) {
         return area->exportAnimationToSpriteSheet(16, folder + "/sheet.png", dialog);
     },
     [](const QString& folder) {
         const QImage sheet(folder + "/sheet.png");
         ASSERT_EQ(sheet.size(), QSize(Page.width() * 16, Page.height() * ((Frames + 15) / 16)));
         // The last frame's cell has the page's white.
         const QPoint last(Page.width() * ((Frames - 1) % 16), Page.height() * ((Frames - 1) / 16));
         EXPECT_EQ(sheet.pixel(last + QPoint(300, 170)), qRgb(255, 255, 255));
     }},
    {"Video",
     [](CRenderArea* area, CAnimationExportDialog* dialog, const QString& folder) {
         dialog->ui.videoSSAACheckBox->setChecked(true);
         dialog->ui.videoCodecComboBox->setCurrentIndex(0);
         dialog->ui.videoNameEdit->setText(folder + "/film.avi");
         return area->exportAnimationToVideo(folder + "/film.avi", dialog);
     },
     [](const QString& folder) {
         const QJsonArray streams = probeStreams(folder + "/film.avi");
         ASSERT_FALSE(streams.isEmpty());
         EXPECT_EQ(streams[0].toObject()["nb_read_packets"].toString(), QString::number(Frames));
     }},
};

} // namespace

class SupersampledFrames : public ExportFixture, public ::testing::WithParamInterface<ExportRun>
{
protected:
    void SetUp() override
    {
        startCanvas(false, QSize(1280, 720), Page);
        if (!started)
            return;
        drawn()->backgroundColor = Qt::white;
        drawn()->frameStart = 0;
        drawn()->frameEnd = Frames - 1;
        addSquare(20, 20, 100, QColor(20, 160, 40));
    }
};

TEST_P(SupersampledFrames, ThreeHundredOfThemAreAllWritten)
{
    if (!started)
        return;
    CAnimationExportDialog dialog(area);
    ASSERT_TRUE(GetParam().run(area, &dialog, dir.path()));
    EXPECT_TRUE(messages.empty());
    GetParam().check(dir.path());
}

INSTANTIATE_TEST_SUITE_P(Exports, SupersampledFrames, ::testing::ValuesIn(Runs),
                         [](const ::testing::TestParamInfo<ExportRun>& info) { return info.param.name; });
