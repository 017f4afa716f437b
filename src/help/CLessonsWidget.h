#pragma once

#include "help/CLessonManager.h"

#include <QString>
#include <QWidget>
#include <memory>

class CHtmlLesson;
class CLesson;
class CSliderAlbum;
class CSliderViewerWidget;
class CWaitingWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The "Help Lessons" window: a searchable list of the built-in lessons on
// the left and the open lesson on the right (SVG frames on page 0, a slide
// album on page 1, read in the background behind the busy dots, an HTML
// page on page 2), with a title line and prior/next stepping.
class CLessonsWidget : public QWidget
{
    Q_OBJECT

public:
    enum Page { FramesPage = 0, AlbumPage = 1, HtmlPage = 2 };

    // Loads the catalogue beside the executable ("Lessons/en/Lessons.json").
    explicit CLessonsWidget(QWidget* parent = nullptr);
    // Loads the catalogue in `catalogueFile` instead.
    CLessonsWidget(QWidget* parent, const QString& catalogueFile);
    ~CLessonsWidget() override;

    // Makes that row of the list (as it is now, filtered or not) current,
    // which opens its lesson; rows outside the list open nothing.
    void loadLesson(int row);
    int getCurrentLesson() const;
    // Whether the list holds any lesson to show.
    bool hasLessons() const;
    QListWidget* getLessonList() const { return lessonList; }
    const CLessonManager& getCatalogue() const { return catalogue; }
    CLesson* getFramesPlayer() const { return lesson; }
    CHtmlLesson* getHtmlLesson() const { return htmlLesson; }
    CSliderViewerWidget* getSlideViewer() const { return slider; }
    CWaitingWidget* getWaitingWidget() const { return waiting; }
    // The album on show, owned; null while none is (or while one loads).
    CSliderAlbum* getCurrentAlbum() const { return currentAlbum; }
    QPushButton* getTryButton() const { return tryButton; }
    int getPage() const;
    QString getTitleText() const;

    // One step forward or back on the page on show, then a new title.
    void next();
    void prior();
    void loadLessonFromCurrentItem();
    // Centres the busy dots over the slide viewer.
    void resizeWaitingWidget();

    // The catalogue's folder beside the executable.
    static QString LessonsFolder();
    // The style sheet of the window's action buttons ("Let me try!",
    // "Continue Lesson").
    static QString ActionButtonStyle();
    // Whether a lesson named `name` matches the search text `query`.
    static bool Matches(const QString& name, const QString& query);

public slots:
    void updateTitle();
    // Takes over an album read in the background and shows its first slide.
    void onAlbumLoaded(CSliderAlbum* album);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_lessonLineEdit_textEdited(const QString& text);
    void on_lessonsList_currentRowChanged(int row);
    void on_nextButton_clicked();
    void on_priorButton_clicked();
    // "Let me try!": an HTML page just closes the window; frames hand over
    // to the drawing with the "Continue Lesson" float.
    void on_tryButton_clicked();

private:
    void build(const QString& catalogueFile);
    // Gives the viewer no slide and deletes the album on show.
    void dropAlbum();

    CLessonManager catalogue;
    QString currentTitle;
    QLineEdit* lessonLineEdit = nullptr;
    QListWidget* lessonList = nullptr;
    QPushButton* priorButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* tryButton = nullptr;
    QLabel* titleLabel = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    CLesson* lesson = nullptr;
    CHtmlLesson* htmlLesson = nullptr;
    CSliderViewerWidget* slider = nullptr;
    CWaitingWidget* waiting = nullptr;
    CSliderAlbum* currentAlbum = nullptr;
};
