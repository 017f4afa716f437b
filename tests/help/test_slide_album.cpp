// Slide albums: the file's keys, inline and file-name frames, frame
// rectangles, element kinds, stepping, writing back, damaged files, the
// background loader and the fuzzing corpus.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../../fuzz/SlideAlbumFuzzing.h"
#include "help/CArrowSliderElement.h"
#include "help/CMouseButtonSliderElement.h"
#include "help/CRectangleSliderElement.h"
#include "help/CShortCutSliderElement.h"
#include "help/CSliderAlbum.h"
#include "help/CSliderAlbumLoaderThread.h"
#include "help/CSliderItem.h"
#include "help/CSliderViewerWidget.h"
#include "help/CTextSliderElement.h"
#include "support/TestPaths.h"

namespace
{
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// JPEG is lossy: a solid picture comes back within a few levels.
bool near(QColor a, QColor b)
{
    // Each channel may differ by at most 11: a red of 244 passes for 255, 243 does not. Alpha is
    // not compared.
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// A failed ASSERT returns from this helper alone, so the calling test goes on. The data reaches
// the disk when `file` is destroyed at the end, before a caller opens the path.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}
} // namespace

// Writes one album with three slides by hand, loads it and checks slide after slide. Slide 0
// carries inline pictures and the element kinds, slide 1 is missing from the JSON, and slide 2
// covers missing pictures and the limits of frame rectangles.
TEST(SlideAlbum, ReadsFramesRectanglesAndElements)
{
    QTemporaryDir dir;
    // Frame 1 of slide 2 has no picture text: it is the file beside the album.
    QFile beside(dir.filePath("slider2frame1.jpg"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    ASSERT_TRUE(solid(8, 8, Qt::green).save(&beside, "JPEG"));
    beside.close();

    // elementCount covers seven entries, and two of them, element_2 and element_5, are not
    // accepted. The entries after them therefore move down: element_3 is read back as elements[2]
    // and element_6 as elements[4].
    QJsonObject slide0{{"imageCount", 2},
                       {"frame_0_img", CSliderAlbum::ImageToText(solid(40, 30, Qt::red))},
                       {"frame_1_img", "zz" + CSliderAlbum::ImageToText(solid(4, 4, Qt::blue))},
                       {"frame_1_x", 10}, {"frame_1_y", 20}, {"frame_1_w", 40}, {"frame_1_h", 30},
                       {"elementCount", 7},
                       {"element_0", QJsonObject{{"type", 1}, {"p1x", 30.5}, {"p1y", 20}, {"p2x", 60}, {"p2y", 70}, {"text", "Look"}}},
                       {"element_1", QJsonObject{{"type", 2}, {"p1x", 5}, {"p1y", 6}, {"text", "Ctrl+F2"}}},
                       {"element_2", QJsonObject{{"type", 7}, {"p1x", 1}}},
                       {"element_3", QJsonObject{{"type", 3}, {"p1x", 10}, {"p1y", 11}, {"p2x", 90}, {"p2y", 91}}},
                       {"element_4", QJsonObject{{"type", 4}, {"p1x", 50}, {"p1y", 40}, {"p2x", 9}, {"text", "Label"}}},
                       {"element_5", QJsonObject{{"type", "5"}, {"p1x", 50}}},
                       {"element_6", QJsonObject{{"type", 5}, {"p1x", 20}, {"p1y", 70}}}};
    // Rectangles: only a width and a height of at least 1 make one.
    QJsonObject slide2{{"imageCount", 6}, {"frame_0_img", ""},
                       {"frame_2_x", 1}, {"frame_2_y", 1}, {"frame_2_w", 0}, {"frame_2_h", 5},
                       {"frame_3_x", 1}, {"frame_3_y", 1}, {"frame_3_w", 5}, {"frame_3_h", -1},
                       {"frame_4_x", -3}, {"frame_4_y", 2}, {"frame_4_w", 1}, {"frame_4_h", 1},
                       {"frame_5_x", 1}, {"frame_5_y", 1}, {"frame_5_w", 2.5}, {"frame_5_h", 2}};
    writeFile(dir.filePath("a.slide"), json({{"sliderCount", 3}, {"slider_0", slide0}, {"slider_2", slide2}}));

    CSliderAlbum album;
    ASSERT_TRUE(album.load(dir.filePath("a.slide")));
    ASSERT_EQ(album.count(), 3);
    EXPECT_EQ(album.getCurrentSlideIndex(), -1);

    const CSliderItem* first = album.slideAt(0);
    EXPECT_EQ(first->getKind(), 1);
    ASSERT_EQ(first->frames.size(), 2);
    EXPECT_EQ(first->frames[0].size(), QSize(40, 30));
    EXPECT_TRUE(near(first->frames[0].pixelColor(20, 15), Qt::red));
    // Characters that are not hexadecimal digits are skipped.
    EXPECT_TRUE(near(first->frames[1].pixelColor(2, 2), Qt::blue));
    EXPECT_EQ(first->frameRects.value(1), QRect(10, 20, 40, 30));
    EXPECT_FALSE(first->frameRects.contains(0));

    // Type 7 and the type given as a string are skipped; the rest keep
    // their order.
    ASSERT_EQ(first->elements.size(), 5);
    auto* arrow = dynamic_cast<CArrowSliderElement*>(first->elements[0]);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->getP1(), QPointF(30.5, 20));
    EXPECT_EQ(arrow->getP2(), QPointF(60, 70));
    EXPECT_EQ(arrow->getText(), QString("Look"));
    // An arrow with a text starts with an offset of 30; the viewer tests show each painting taking
    // one off.
    EXPECT_EQ(arrow->getSlideInOffset(), 30);
    EXPECT_EQ(arrow->getParentSlider(), first);
    auto* keys = dynamic_cast<CShortCutSliderElement*>(first->elements[1]);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->getText(), QString("Ctrl+F2"));
    EXPECT_EQ(keys->getParentSlider(), first);
    auto* rectangle = dynamic_cast<CRectangleSliderElement*>(first->elements[2]);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->getP2(), QPointF(90, 91));
    auto* label = dynamic_cast<CTextSliderElement*>(first->elements[3]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getP1(), QPointF(50, 40));
    EXPECT_EQ(label->getP2(), QPointF(0, 0));
    auto* mouse = dynamic_cast<CMouseButtonSliderElement*>(first->elements[4]);
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->getP1(), QPointF(20, 70));
    EXPECT_TRUE(mouse->getText().isEmpty());
    // Every mouse element shows the pictures decoded once for all (an
    // album of thousands of them took minutes to load).
    const CMouseButtonSliderElement other({1, 1}, "2");
    // Checked first because two null pictures would both give a null data pointer and pass the
    // next comparison.
    EXPECT_FALSE(other.buttonPicture().isNull());
    // Equal addresses mean that both elements share one pixel buffer; equal pictures decoded twice
    // would differ here. constBits() is used because it does not detach a shared QImage.
    EXPECT_EQ(CMouseButtonSliderElement({2, 2}, "2").buttonPicture().constBits(), other.buttonPicture().constBits());

    // An absent slide object is an empty slide.
    EXPECT_TRUE(album.slideAt(1)->frames.isEmpty());
    EXPECT_TRUE(album.slideAt(1)->elements.isEmpty());

    const CSliderItem* third = album.slideAt(2);
    ASSERT_EQ(third->frames.size(), 6);
    EXPECT_TRUE(third->frames[0].isNull());  // no text and no file
    EXPECT_TRUE(near(third->frames[1].pixelColor(4, 4), Qt::green));
    // Width 0, height -1 and the fractional width 2.5 give no rectangle, while frame 4 shows the
    // smallest accepted size, 1 x 1, at a negative x.
    EXPECT_EQ(third->frameRects.keys(), QList<int>({4}));
    EXPECT_EQ(third->frameRects.value(4), QRect(-3, 2, 1, 1));
}

// Two outcomes are told apart: a missing or unusable count reads as an empty album and succeeds,
// while a count larger than the text could hold makes the load fail. In both cases the album ends
// up with no slides.
TEST(SlideAlbum, EmptyAlbumsAndCountsTheFileCannotBack)
{
    struct Case { const char* name; QByteArray text; bool loads; };
    const std::vector<Case> cases = {
        {"zero", R"({"sliderCount": 0, "slider_0": {"imageCount": 1}})", true},
        {"negative", R"({"sliderCount": -2})", true},
        {"absent", R"({"slider_0": {}})", true},
        {"fraction", R"({"sliderCount": 1.5, "slider_0": {}})", true},
        {"string", R"({"sliderCount": "1", "slider_0": {}})", true},
        {"array", R"([{"sliderCount": 1}])", true},
        {"not json", "sliderCount", true},
        {"huge slides", R"({"sliderCount": 1e300})", false},
        {"slides beyond the file", R"({"sliderCount": 4000})", false},
        {"frames beyond the file", R"({"sliderCount": 1, "slider_0": {"imageCount": 2147483647}})", false},
        {"elements beyond the file", R"({"sliderCount": 2, "slider_1": {"elementCount": 100000}})", false},
    };
    CSliderViewerWidget viewer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSliderAlbum album;
        album.setViewer(&viewer);
        EXPECT_EQ(album.loadFromText(c.text, QDir::tempPath()), c.loads);
        // Also holds for the last row, where slider_0 is acceptable and the failure comes from
        // slider_1: no half-read album is left behind.
        EXPECT_EQ(album.count(), 0);
        album.next();
        album.prior();
        EXPECT_EQ(album.getCurrentSlideIndex(), -1);
        EXPECT_EQ(viewer.getSlider(), nullptr);
    }
    CSliderAlbum missing;
    // A file that does not exist counts as an empty album, so load() returns true here and callers
    // have to look at count().
    EXPECT_TRUE(missing.load(QDir::temp().filePath("no-such-album.slide")));
    EXPECT_EQ(missing.count(), 0);
}

TEST(SlideAlbum, NextAndPriorStayWithinTheSlidesAndRestartTheShownOne)
{
    CSliderViewerWidget viewer;
    CSliderAlbum album;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (const QColor& colour : colours) {
        auto* slide = new CSliderItem(1);
        slide->frames << solid(4, 4, colour) << solid(4, 4, Qt::white);
        album.appendSlide(slide);
    }
    album.setViewer(&viewer);
    album.prior();
    EXPECT_EQ(album.getCurrentSlideIndex(), -1);
    album.next();
    EXPECT_EQ(album.getCurrentSlideIndex(), 0);
    EXPECT_EQ(viewer.getSlider(), album.slideAt(0));
    EXPECT_EQ(album.slideAt(0)->getParentViewer(), &viewer);
    EXPECT_TRUE(viewer.isAnimating());
    album.next();
    album.next();
    EXPECT_EQ(album.getCurrentSlideIndex(), 2);
    // Leaves frame 0 by hand so that the next() below has something to undo: on the last slide the
    // index stays 2, but the slide starts again from its blue first frame.
    viewer.setCurrentSliderFrameIndex(1);
    album.next();
    EXPECT_EQ(album.getCurrentSlideIndex(), 2);
    EXPECT_EQ(viewer.getCurrentSliderFrameIndex(), 0);
    EXPECT_EQ(viewer.getImage().pixelColor(0, 0), QColor(Qt::blue));
    // Three steps back from index 2 give 1, 0 and 0 again.
    album.prior();
    album.prior();
    album.prior();
    EXPECT_EQ(album.getCurrentSlideIndex(), 0);
    EXPECT_EQ(viewer.getImage().pixelColor(0, 0), QColor(Qt::red));

    // A slide without frames shows a null picture.
    album.appendSlide(new CSliderItem(1));
    // Goes from index 0 to 3, the slide just appended, while the viewer is already attached.
    for (int i = 0; i < 3; ++i)
        album.next();
    EXPECT_EQ(album.getCurrentSlideIndex(), 3);
    EXPECT_TRUE(viewer.getImage().isNull());
}

// Saves an album built in memory, inspects the raw JSON, then loads it again. Looking at the keys
// directly matters because a mistake shared by the writer and the reader would not show in the
// round trip.
TEST(SlideAlbum, WritesWhatItReadsAndReportsAFailedWrite)
{
    QTemporaryDir dir;
    CSliderAlbum album;
    auto* slide = new CSliderItem(1);
    slide->frames << solid(40, 30, Qt::red) << solid(10, 10, Qt::blue) << QImage();
    slide->frameRects.insert(1, QRect(10, 20, 40, 30));
    slide->frameRects.insert(2, QRect(1, 1, 0, 4));
    slide->elements << new CArrowSliderElement(slide, {12.5, 30}, {80, 90}, "Line one\nline two")
                    << new CShortCutSliderElement(slide, {5, 6}, "Ctrl+Shift+S")
                    << new CRectangleSliderElement(slide, {1, 2}, {3, 4})
                    << new CTextSliderElement({50, 40}, {70, 80}, "Label")
                    << new CMouseButtonSliderElement({20, 70}, "3");
    album.appendSlide(slide);
    album.appendSlide(new CSliderItem(1));
    const QString file = dir.filePath("out.slide");
    ASSERT_TRUE(album.save(file));

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonObject top = QJsonDocument::fromJson(written.readAll()).object();
    const QJsonObject first = top.value("slider_0").toObject();
    EXPECT_EQ(top.value("sliderCount").toInt(), 2);
    // The picture goes to a JPEG beside the album, named by slide and frame index from 0, and the
    // JSON holds the file name.
    EXPECT_EQ(first.value("frame_1").toString(), QString("slider0frame1.jpg"));
    EXPECT_EQ(first.value("frame_1_w").toInt(), 40);
    EXPECT_FALSE(first.contains("frame_2_x"));
    // QJsonObject returns its keys sorted, hence the order. The text element was built with a
    // second point (70, 80), which is not written and so reads back as (0, 0) below.
    EXPECT_EQ(first.value("element_3").toObject().keys(), QStringList({"p1x", "p1y", "text", "type"}));

    CSliderAlbum back;
    ASSERT_TRUE(back.load(file));
    ASSERT_EQ(back.count(), 2);
    const CSliderItem* read = back.slideAt(0);
    ASSERT_EQ(read->frames.size(), 3);
    EXPECT_TRUE(near(read->frames[1].pixelColor(5, 5), Qt::blue));
    EXPECT_EQ(read->frameRects.keys(), QList<int>({1}));
    EXPECT_EQ(read->frameRects.value(1), QRect(10, 20, 40, 30));
    ASSERT_EQ(read->elements.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(read->elements[i]->asJson(), slide->elements[i]->asJson()) << i;
    EXPECT_EQ(static_cast<CTextSliderElement*>(read->elements[3])->getP2(), QPointF(0, 0));

    EXPECT_FALSE(album.save(dir.filePath("missing-folder/out.slide")));
}

TEST(SlideAlbumLoader, HandsTheAlbumOverAndDeletesItself)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("b.slide"), R"({"sliderCount": 2, "slider_0": {"imageCount": 1}})");
    // QPointer turns null when the object is deleted, which lets the test watch the loader delete
    // itself without touching a dangling pointer.
    QPointer<CSliderAlbumLoaderThread> loader = new CSliderAlbumLoaderThread(dir.filePath("b.slide"));
    std::unique_ptr<CSliderAlbum> received;
    QObject receiver;
    // With `receiver` as context the lambda runs in the test's thread, even if the signal comes
    // from another one. The album arrives as a raw pointer and `received` takes ownership.
    QObject::connect(loader.data(), &CSliderAlbumLoaderThread::onAlbumLoaded, &receiver,
                     [&received](CSliderAlbum* album) { received.reset(album); });
    loader->load();
    // Waiting runs the event loop, which queued signals and deferred deletion need. The 60 seconds
    // are an upper limit; the wait ends once the condition holds.
    QTRY_VERIFY_WITH_TIMEOUT(received != nullptr, 60000);
    EXPECT_EQ(received->count(), 2);
    EXPECT_EQ(received->getCurrentSlideIndex(), -1);
    EXPECT_EQ(received->slideAt(0)->frames.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(loader.isNull(), 60000);
}

TEST(SlideAlbumFuzzCorpus, EveryInputReadsOrFailsCleanlyAndWritesBackTheSame)
{
    const QStringList corpus = fuzzInputs("corpus/slide");
    // Without a minimum, an empty or misplaced corpus folder would let the loop pass without
    // reading anything.
    ASSERT_GE(corpus.size(), 4);
    for (const QString& path : corpus + fuzzInputs("regressions/slide")) {
        QFile input(path);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << qPrintable(path);
        // EXPECT lets the loop go on to the remaining inputs, and the path names the one that
        // failed.
        EXPECT_TRUE(exerciseSlideAlbum(input.readAll())) << qPrintable(path);
    }
}
