// Slide-album lessons in the lessons window: read in the background behind
// the busy dots with the window disabled, then stepped slide by slide.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "help/CLessonsWidget.h"
#include "help/CSliderAlbum.h"
#include "help/CSliderItem.h"
#include "help/CSliderViewerWidget.h"
#include "shell/CWaitingWidget.h"

namespace
{
// gtest's ASSERT macros return from the function they stand in, so this must be void, and a file
// that fails to open ends only the helper, not the test.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QString frameText(QColor colour)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    return CSliderAlbum::ImageToText(image);
}

// The title label's text without its rich-text frame.
QString plainTitle(const CLessonsWidget& window)
{
    const QString head = "<html><head/><body><p><span style=\"font-weight:1000; font-size: 12pt;\">";
    const QString tail = "</span></p></body></html>";
    const QString text = window.getTitleText();
    EXPECT_TRUE(text.startsWith(head) && text.endsWith(tail)) << text.toStdString();
    return text.mid(head.size(), text.size() - head.size() - tail.size());
}
} // namespace

class AlbumLessonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Slides and frames are found by numbered keys, and the picture is stored as text. Slide 0
        // is red and slide 1 blue, so the test can tell which one is on show.
        const QJsonObject album{{"sliderCount", 2},
                                {"slider_0", QJsonObject{{"imageCount", 1}, {"frame_0_img", frameText(Qt::red)}}},
                                {"slider_1", QJsonObject{{"imageCount", 1}, {"frame_0_img", frameText(Qt::blue)}}}};
        writeFile(dir.filePath("Markers/Markers.slide"), QJsonDocument(album).toJson());
        writeFile(dir.filePath("Pen/1.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
        // The catalogue row Missing has no folder written for it, on purpose. Rows keep this
        // order, so loadLesson takes 0 for the album, 1 for the frames and 2 for the absent album.
        writeFile(dir.filePath("Lessons.json"), R"({"lessons_data": [
            {"name": "Markers", "path": "Markers", "kindId": 1},
            {"name": "Pen", "path": "Pen", "kindId": 0},
            {"name": "Missing", "path": "Missing", "kindId": 1}]})");
    }

    void waitForAlbum()
    {
        // The window is enabled again once the album has arrived. The macro keeps the event loop
        // running while it polls, which a result delivered from the background needs; it gives up
        // after 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window->isEnabled(), 60000);
    }

    // Declared before the window and so destroyed after it: the folder outlives whatever still
    // reads from it.
    QTemporaryDir dir;
    std::unique_ptr<CLessonsWidget> window;
};

TEST_F(AlbumLessonsTest, LoadsBehindTheBusyDotsAndStepsThroughTheSlides)
{
    window = std::make_unique<CLessonsWidget>(nullptr, dir.filePath("Lessons.json"));
    // The first lesson is an album: its load starts with the window.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(window->getPage(), CLessonsWidget::AlbumPage);
    // The window has not been shown, so isVisible would be false; isVisibleTo asks whether the
    // dots would appear if it were.
    EXPECT_TRUE(window->getWaitingWidget()->isVisibleTo(window.get()));
    EXPECT_EQ(plainTitle(*window), QString("Markers"));
    // Stepping while the album loads steps nothing.
    window->next();
    EXPECT_EQ(plainTitle(*window), QString("Markers"));

    waitForAlbum();
    EXPECT_FALSE(window->getWaitingWidget()->isVisibleTo(window.get()));
    ASSERT_TRUE(window->getCurrentAlbum());
    CSliderViewerWidget* viewer = window->getSlideViewer();
    EXPECT_EQ(viewer->getSlider(), window->getCurrentAlbum()->slideAt(0));
    EXPECT_EQ(plainTitle(*window), QString("Markers  1/2"));
    window->next();
    // A step past the last of two slides stays at 2/2.
    window->next();
    EXPECT_EQ(plainTitle(*window), QString("Markers  2/2"));
    EXPECT_EQ(viewer->getImage().pixelColor(8, 6).blue() > 200, true);
    window->prior();
    EXPECT_EQ(plainTitle(*window), QString("Markers  1/2"));

    // Another kind of lesson drops the album and detaches the viewer.
    window->loadLesson(1);
    EXPECT_EQ(window->getPage(), CLessonsWidget::FramesPage);
    EXPECT_EQ(window->getCurrentAlbum(), nullptr);
    // The viewer held a pointer to one of the album's slides, so it must be cleared when the album
    // goes.
    EXPECT_EQ(viewer->getSlider(), nullptr);

    // A missing album still arrives, without slides.
    window->loadLesson(2);
    waitForAlbum();
    EXPECT_EQ(window->getPage(), CLessonsWidget::AlbumPage);
    EXPECT_EQ(plainTitle(*window), QString("Missing  0/0"));
    window->next();
    EXPECT_EQ(plainTitle(*window), QString("Missing  0/0"));
}

TEST_F(AlbumLessonsTest, BusyDotsStayCentredOverTheViewer)
{
    window = std::make_unique<CLessonsWidget>(nullptr, dir.filePath("Lessons.json"));
    waitForAlbum();
    window->resize(1000, 700);
    window->show();
    QCoreApplication::processEvents();
    window->resizeWaitingWidget();
    const CSliderViewerWidget* viewer = window->getSlideViewer();
    const QRect dots = window->getWaitingWidget()->geometry();
    // Centred across, with the top edge 80 pixels above the middle: in a viewer 600 wide and 500
    // high, dots 100 wide would sit at (250, 170).
    EXPECT_EQ(dots.x(), viewer->width() / 2 - dots.width() / 2);
    EXPECT_EQ(dots.y(), viewer->height() / 2 - 80);
    EXPECT_EQ(dots.height(), 20);
    window->close();
}
