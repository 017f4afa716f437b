// The lesson catalogue, the SVG-frame player and the lessons window, each
// on small catalogues written into a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <set>

#include "help/CContinueLessonWidget.h"
#include "help/CHtmlLesson.h"
#include "help/CLesson.h"
#include "help/CLessonAnnotation.h"
#include "help/CLessonFrames.h"
#include "help/CLessonManager.h"
#include "help/CLessonsWidget.h"
#include "help/CSliderAlbum.h"
#include "help/CSliderItem.h"
#include "help/CTextAnnotation.h"
#include "support/TestPaths.h"

namespace
{
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray solidSvg(const char* colour)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                      "<rect width=\"10\" height=\"10\" fill=\"") +
           colour + "\"/></svg>";
}

QStringList fileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names;
}
} // namespace

TEST(LessonCatalogue, KindsResolvePathsAndBadFolderNamesAreRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Lessons.json");
    // Each row tries one rule: kinds of the right and the wrong type, folder names that would
    // leave the lessons folder, entries without usable fields, and a repeat. The expected rows
    // below follow the same order.
    writeFile(file, R"({"other": 1, "lessons_data": [
        {"name": "A", "path": "Pen"},
        {"name": "Album", "path": "Lesson5", "kindId": 1, "description": "d"},
        {"name": "Page", "path": "Lesson5", "kindId": 2},
        {"name": "Title", "path": "T", "kindId": 7},
        {"name": "String kind", "path": "S", "kindId": "2"},
        {"name": "Half kind", "path": "H", "kindId": 2.5},
        {"name": "Zero", "path": "Z", "kindId": 0},
        {"name": "Up", "path": "..", "kindId": 0},
        {"name": "Nested", "path": "../secret", "kindId": 2},
        {"name": "Absolute", "path": "/etc", "kindId": 0},
        {"name": "Backslash", "path": "a\\b", "kindId": 2},
        {"path": 3},
        "not an object",
        {"name": "A", "path": "Pen"}]})");
    const QString base = QFileInfo(file).absolutePath();
    struct Row { const char* name; QString path; int kind; };
    // A missing or non-integer kind, such as "2" in quotes or 2.5, becomes -1. Kinds of 0 and
    // below use the folder itself, and kinds above 0, even 7, add a file named after it: Lesson5
    // gives Lesson5/Lesson5.slide. Names holding a separator, or just two dots, give an empty path
    // but keep their kind.
    const std::vector<Row> expected = {
        {"A", base + "/Pen", -1},
        {"Album", base + "/Lesson5/Lesson5.slide", 1},
        {"Page", base + "/Lesson5/Lesson5.slide", 2},
        {"Title", base + "/T/T.slide", 7},
        {"String kind", base + "/S", -1},
        {"Half kind", base + "/H", -1},
        {"Zero", base + "/Z", 0},
        {"Up", QString(), 0},
        {"Nested", QString(), 2},
        {"Absolute", QString(), 0},
        {"Backslash", QString(), 2},
        {"", QString(), -1},
        {"", QString(), -1},
        {"A", base + "/Pen", -1},
    };
    CLessonManager catalogue;
    ASSERT_TRUE(catalogue.load(file));
    // Entries that are refused or not even objects still take a row, so positions in the catalogue
    // match positions in the file; the loop relies on equal sizes.
    ASSERT_EQ(catalogue.count(), int(expected.size()));
    for (int i = 0; i < catalogue.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(catalogue.at(i).getName(), QString(expected[size_t(i)].name));
        EXPECT_EQ(catalogue.at(i).getPath(), expected[size_t(i)].path);
        EXPECT_EQ(catalogue.at(i).getRenderKindId(), expected[size_t(i)].kind);
    }
    EXPECT_EQ(catalogue.at(1).getDesc(), QString("d"));
}

TEST(LessonCatalogue, LoadResults)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.json");
    writeFile(good, R"({"lessons_data": [{"name": "One", "path": "One"}]})");
    struct Case { const char* file; QByteArray text; bool loads; };
    // An object with some key in it loads even when it yields no lessons, as with a list of the
    // wrong type. An array at the top, an empty object, cut-off text and an empty file fail.
    const std::vector<Case> cases = {
        {"array.json", R"([{"lessons_data": []}])", false},
        {"empty.json", "{}", false},
        {"broken.json", R"({"lessons_data": [)", false},
        {"nothing.json", "", false},
        {"nolist.json", R"({"version": 3})", true},
        {"notalist.json", R"({"lessons_data": {"name": "x"}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(dir.filePath(c.file), c.text);
        CLessonManager catalogue;
        // The good catalogue goes in first, so that a count of 0 afterwards proves the old entry
        // was cleared and not that nothing was ever there.
        ASSERT_TRUE(catalogue.load(good));
        ASSERT_EQ(catalogue.count(), 1);
        // A second load replaces the first list, also when it fails.
        EXPECT_EQ(catalogue.load(dir.filePath(c.file)), c.loads);
        EXPECT_EQ(catalogue.count(), 0);
    }
    CLessonManager missing;
    EXPECT_FALSE(missing.load(dir.filePath("absent.json")));
}

TEST(LessonSearch, QuestionMarksCaseAndWordPrefixes)
{
    struct Case { const char* name; const char* query; bool matches; };
    // A query word must begin a word of the name, and one such match is enough: "brush marker"
    // finds "Animating with markers" through its second word, while "pen" inside "Open" and "ol"
    // inside "tool" do not count. Case is ignored, and a query of question marks alone counts as
    // blank.
    const std::vector<Case> cases = {
        {"Pens and brushes", "pen", true},
        {"Open file", "pen", false},
        {"Open file", "pen ", true},  // an empty query word matches every name
        {"Open file", " ", true},     // blank text lists everything
        {"Open file", "??", true},
        {"What is this?", "what", true},
        {"What is this?", "this?", true},
        {"pen tool", "PEN", true},
        {"pen tool", "to", true},
        {"pen tool", "ol", false},
        {"Animating with markers", "brush marker", true},
        {"Animating with markers", "brush", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.query);
        EXPECT_EQ(CLessonsWidget::Matches(c.name, c.query), c.matches);
    }
}

TEST(LessonPlayer, FramesAreOrderedByNameWithoutRegardToCase)
{
    QTemporaryDir dir;
    for (const char* name : {"c.SVG", "B.svg", "a.svg", "notes.txt", ".hidden.svg"})
        writeFile(dir.filePath(name), solidSvg("red"));
    // A folder with a fitting suffix must be passed over, as are the text file and the dotted one.
    QDir(dir.path()).mkdir("folder.svg");
    CLesson player;
    player.loadFromFolder(dir.path());
    // Ordering by character code would put B.svg first, since capitals come before small letters.
    EXPECT_EQ(fileNames(player.getFrameFiles()), QStringList({"a.svg", "B.svg", "c.SVG"}));

    QTemporaryDir numbered;
    for (int i = 1; i <= 10; ++i)
        writeFile(numbered.filePath(QString("frame%1.svg").arg(i)), solidSvg("red"));
    player.loadFromFolder(numbered.path());
    // Digits are compared as characters, not as numbers, so frame10 comes before frame2; lessons
    // of ten or more frames need leading zeros in their names to play in order.
    EXPECT_EQ(fileNames(player.getFrameFiles()).mid(0, 3), QStringList({"frame1.svg", "frame10.svg", "frame2.svg"}));
}

TEST(LessonPlayer, StepsStayWithinTheFramesAndEmptyFoldersPaintBlack)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("1.svg"), solidSvg("#ff0000"));
    writeFile(dir.filePath("2.svg"), solidSvg("#0000ff"));
    CLesson player;
    player.resize(40, 30);
    player.loadFromFolder(dir.path());
    ASSERT_EQ(player.count(), 2);
    player.prior();
    EXPECT_EQ(player.getCurrentFrameIndex(), 0);
    EXPECT_EQ(player.grab().toImage().pixelColor(20, 15), QColor(255, 0, 0));
    player.next();
    player.next();
    EXPECT_EQ(player.getCurrentFrameIndex(), 1);
    // The frame is stretched over the whole widget.
    const QImage second = player.grab().toImage();
    // The picture is square and the widget 40 by 30. Keeping the proportions would give a centred
    // 30 by 30 with bars 5 pixels wide at the sides, and both points would fall in them.
    EXPECT_EQ(second.pixelColor(1, 1), QColor(0, 0, 255));
    EXPECT_EQ(second.pixelColor(38, 28), QColor(0, 0, 255));

    // On the first pass the player still holds two frames at index 1, so a load that finds nothing
    // must clear both.
    for (const QString& folder : {dir.filePath("absent"), QString()}) {
        player.loadFromFolder(folder);
        EXPECT_EQ(player.count(), 0);
        // An index of 0 also stands for no frame at all, so count has to be asked before the index
        // is used.
        EXPECT_EQ(player.getCurrentFrameIndex(), 0);
        player.next();
        EXPECT_EQ(player.getCurrentFrameIndex(), 0);
        EXPECT_EQ(player.grab().toImage().pixelColor(20, 15), QColor(0, 0, 0));
    }
}

// An annotation that counts how many of its kind are alive.
class CountedAnnotation : public CLessonAnnotation
{
public:
    explicit CountedAnnotation(CLesson* lesson)
        : CLessonAnnotation(lesson)
    {
        ++alive;
    }
    // The list holds base pointers, so the count falls only if deletion goes through a virtual
    // destructor.
    ~CountedAnnotation() override { --alive; }
    static int alive;
};
int CountedAnnotation::alive = 0;

TEST(LessonPlayer, EachFrameHasAnAnnotationListThatOwnsWhatItHolds)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("1.svg"), solidSvg("#ff0000"));
    writeFile(dir.filePath("2.svg"), solidSvg("#ff0000"));
    CLesson player;
    player.resize(40, 30);
    EXPECT_EQ(player.getFrameAnnotations(0), nullptr);
    player.loadFromFolder(dir.path());
    for (int frame : {0, 1}) {
        ASSERT_NE(player.getFrameAnnotations(frame), nullptr);
        EXPECT_TRUE(player.getFrameAnnotations(frame)->isEmpty());
    }
    EXPECT_EQ(player.getFrameAnnotations(2), nullptr);
    EXPECT_EQ(player.getFrameAnnotations(-1), nullptr);

    CLessonFrames* first = player.getFrameAnnotations(0);
    // The list takes ownership, so the annotations are never deleted here.
    first->append(new CountedAnnotation(&player));
    first->append(new CTextAnnotation(&player, "Drag here"));
    first->append(nullptr);
    ASSERT_EQ(first->count(), 2);
    EXPECT_EQ(first->at(0)->getLesson(), &player);
    EXPECT_EQ(static_cast<CTextAnnotation*>(first->at(1))->getText(), "Drag here");
    EXPECT_EQ(first->at(2), nullptr);
    EXPECT_EQ(CountedAnnotation::alive, 1);
    // The player shows the pictures alone.
    EXPECT_EQ(player.grab().toImage().pixelColor(20, 15), QColor(255, 0, 0));

    // Reading the folder again starts empty lists; the old annotations go.
    player.loadFromFolder(dir.path());
    EXPECT_EQ(CountedAnnotation::alive, 0);
    // The lists are asked for again after a reload rather than through first, which may no longer
    // point at one.
    EXPECT_TRUE(player.getFrameAnnotations(0)->isEmpty());
    player.getFrameAnnotations(1)->append(new CountedAnnotation(&player));
    player.loadFromFolder(dir.filePath("absent"));
    EXPECT_EQ(CountedAnnotation::alive, 0);
    EXPECT_EQ(player.getFrameAnnotations(0), nullptr);
}

TEST(LessonAnnotation, TheTextBoxCoversTwoHundredByFiftyPixelsAboveAndBelowItsBaseLine)
{
    // Mid grey, so that white text, a white outline and a dark fill all stand out from it.
    const QColor ground(128, 128, 128);
    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(ground);
    {
        QPainter painter(&picture);
        CLessonAnnotation(nullptr).paint(&painter, 100, 100);
    }
    EXPECT_EQ(picture.pixelColor(150, 100), ground) << "the base draws nothing";
    {
        QPainter painter(&picture);
        CTextAnnotation(nullptr, "Drag the handle").paint(&painter, 100, 100);
    }
    // The outline is the box's border: (100, 80) to (299, 129) inclusive.
    for (const QPoint& corner : {QPoint(100, 80), QPoint(299, 80), QPoint(100, 129), QPoint(299, 129)})
        EXPECT_EQ(picture.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
    // One pixel beyond each side: left, right, top and bottom. With the base line at y = 100 the
    // box starts 20 above it and is 50 high, so rows 80 to 129 belong to it.
    for (const QPoint& outside : {QPoint(99, 80), QPoint(300, 129), QPoint(150, 79), QPoint(150, 130)})
        EXPECT_EQ(picture.pixelColor(outside), ground) << outside.x() << "," << outside.y();
    // Inside, black at alpha 100 over the ground: 128 * 155 / 255.
    const QColor inside = picture.pixelColor(250, 120);
    EXPECT_NEAR(inside.red(), 78, 1);
    EXPECT_EQ(inside.alpha(), 255);
    // White text on its base line, starting 10 pixels in.
    int brightText = 0;
    // Starts at the picture's width, beyond the columns scanned, so the first bright pixel always
    // lowers it.
    int textLeft = 400;
    // Rows 84 to 99 and columns 101 to 298 skip the white outline, which would otherwise count as
    // text.
    for (int y = 84; y < 100; ++y)
        for (int x = 101; x < 299; ++x)
            if (picture.pixelColor(x, y).red() > 200) {
                ++brightText;
                textLeft = std::min(textLeft, x);
            }
    EXPECT_GT(brightText, 20);
    EXPECT_GE(textLeft, 110);
    EXPECT_LE(textLeft, 113);
}

class LessonsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 3; ++i)
            writeFile(dir.filePath(QString("Pen/%1.svg").arg(i)), solidSvg("red"));
        writeFile(dir.filePath("Edit/Edit.html"), "<html><body><p>Drag the points</p></body></html>");
        // The third row repeats the first name with another path and kind, and the fourth leads
        // out of the lessons folder. None is an album, so the tests need not wait for a load.
        writeFile(dir.filePath("Lessons.json"), R"({"lessons_data": [
            {"name": "Drawing with the pen", "path": "Pen", "kindId": 0},
            {"name": "Editing points?", "path": "Edit", "kindId": 2},
            {"name": "Drawing with the pen", "path": "Edit", "kindId": 2},
            {"name": "Outside", "path": "../Edit", "kindId": 2}]})");
        window = std::make_unique<CLessonsWidget>(nullptr, dir.filePath("Lessons.json"));
    }

    // The label's text between its fixed rich-text frame.
    QString title() const
    {
        const QString head = "<html><head/><body><p><span style=\"font-weight:1000; font-size: 12pt;\">";
        const QString tail = "</span></p></body></html>";
        const QString text = window->getTitleText();
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(text.startsWith(head) && text.endsWith(tail)) << text.toStdString();
        return text.mid(head.size(), text.size() - head.size() - tail.size());
    }

    QTemporaryDir dir;
    std::unique_ptr<CLessonsWidget> window;
};

TEST_F(LessonsWindowTest, OpensTheFirstLessonAndStepsThroughItsFrames)
{
    EXPECT_EQ(window->getLessonList()->count(), 4);
    EXPECT_EQ(window->getCurrentLesson(), 0);
    EXPECT_EQ(window->getPage(), CLessonsWidget::FramesPage);
    EXPECT_EQ(title(), QString("Drawing with the pen  1/3"));
    window->next();
    window->next();
    window->next();
    EXPECT_EQ(title(), QString("Drawing with the pen  3/3"));
    window->prior();
    EXPECT_EQ(title(), QString("Drawing with the pen  2/3"));
    // A row beyond the list opens nothing.
    window->loadLesson(9);
    EXPECT_EQ(window->getCurrentLesson(), 0);
    EXPECT_EQ(title(), QString("Drawing with the pen  2/3"));
}

TEST_F(LessonsWindowTest, HtmlPagesShowTheirNameAloneAndDuplicatesOpenTheFirst)
{
    window->loadLesson(1);
    EXPECT_EQ(window->getPage(), CLessonsWidget::HtmlPage);
    EXPECT_EQ(title(), QString("Editing points?"));
    EXPECT_TRUE(window->getHtmlLesson()->toPlainText().contains("Drag the points"));
    window->next();
    EXPECT_EQ(title(), QString("Editing points?"));

    // The second "Drawing with the pen" row opens the first entry's frames.
    window->loadLesson(2);
    // Row 2 itself names an HTML page; the frames on show prove that the lesson was looked up by
    // its text and not by its row.
    EXPECT_EQ(window->getPage(), CLessonsWidget::FramesPage);
    EXPECT_EQ(title(), QString("Drawing with the pen  1/3"));

    // A page outside the lessons folder is never opened.
    window->loadLesson(3);
    EXPECT_EQ(window->getPage(), CLessonsWidget::HtmlPage);
    // The catalogue gave this row an empty path. The page loaded earlier for row 1 must also be
    // gone from the view.
    EXPECT_TRUE(window->getHtmlLesson()->toPlainText().isEmpty());
}

TEST_F(LessonsWindowTest, SearchFiltersTheListAndLeavesTheLessonOnShow)
{
    QLineEdit* search = window->findChild<QLineEdit*>("lessonLineEdit");
    ASSERT_TRUE(search);
    search->setFocus();
    for (const char* key : {"e", "d", "i", "t"})
        QTest::keyClick(search, key[0]);
    ASSERT_EQ(window->getLessonList()->count(), 1);
    EXPECT_EQ(window->getLessonList()->item(0)->text(), QString("Editing points?"));
    // The filtered list has no current row, while the lesson opened before stays on show.
    EXPECT_EQ(window->getCurrentLesson(), -1);
    EXPECT_EQ(title(), QString("Drawing with the pen  1/3"));

    // Row 0 now counts within the filtered list, so it opens the second catalogue entry.
    window->loadLesson(0);
    EXPECT_EQ(title(), QString("Editing points?"));
    search->clear();
    // A lone space is blank text, which matches every name, so the four rows return.
    QTest::keyClick(search, Qt::Key_Space);
    EXPECT_EQ(window->getLessonList()->count(), 4);
}

TEST(ShippedLessons, EveryLessonHasItsContent)
{
    const QString file = testDataPath("../../data/Lessons/en/Lessons.json");
    CLessonManager catalogue;
    ASSERT_TRUE(catalogue.load(file));
    ASSERT_GE(catalogue.count(), 2);
    // Collects the kinds met, so that the checks at the end fail if one of the three branches was
    // never taken.
    std::set<int> kinds;
    for (int i = 0; i < catalogue.count(); ++i) {
        const CLessonDescription& lesson = catalogue.at(i);
        SCOPED_TRACE(lesson.getName().toStdString());
        EXPECT_FALSE(lesson.getName().isEmpty());
        kinds.insert(lesson.getRenderKindId());
        if (lesson.getRenderKindId() <= 0) {
            CLesson player;
            player.loadFromFolder(lesson.getPath());
            EXPECT_GE(player.count(), 2);
        } else if (lesson.getRenderKindId() == CLessonManager::SlideAlbum) {
            CSliderAlbum album;
            EXPECT_TRUE(album.load(lesson.getPath()));
            EXPECT_GE(album.count(), 2);
            for (int s = 0; s < album.count(); ++s) {
                ASSERT_FALSE(album.slideAt(s)->frames.isEmpty()) << s;
                for (const QImage& frame : album.slideAt(s)->frames)
                    EXPECT_FALSE(frame.isNull()) << s;
                EXPECT_FALSE(album.slideAt(s)->elements.isEmpty()) << s;
            }
        } else if (lesson.getRenderKindId() == CLessonManager::HtmlPage) {
            // Kinds above 0 get a path ending in .slide, so the HTML page is found by changing the
            // suffix: Edit/Edit.slide becomes Edit/Edit.html.
            QString page = lesson.getPath();
            page.replace(".slide", ".html");
            EXPECT_TRUE(QFileInfo(page).isFile());
        }
    }
    EXPECT_TRUE(kinds.count(0));
    EXPECT_TRUE(kinds.count(1));
    EXPECT_TRUE(kinds.count(2));
}

TEST(ContinueLessonFloat, SitsNearTheCanvasTopRightCorner)
{
    // The canvas's geometry in its parent is mapped as a canvas point, so an
    // inset canvas moves the float right and down by that inset.
    QWidget parent;
    parent.resize(400, 300);
    QWidget canvas(&parent);
    canvas.setGeometry(10, 20, 200, 100);
    const QPoint origin = canvas.mapToGlobal(QPoint(0, 0));
    // The geometry's right edge is 10 + 200 - 1 = 209, as QRect counts inclusively. Less the
    // float's width of 176 and 45 more, x is -12 from the canvas origin; y is 20 - 65 = -45.
    EXPECT_EQ(CContinueLessonWidget::PlaceFor(&canvas, QSize(176, 113)),
              origin + QPoint(10 + 199 - 176 - 45, 20 - 65));
}
