#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

// The lessons window: a searchable list of lessons. Choosing a row loads
// and shows that lesson.
class CLessonsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CLessonsWidget(QWidget* parent = nullptr);

    // Selects that row of the lesson list; rows outside the list select
    // nothing.
    void loadLesson(int row);
    int getCurrentLesson() const;
    // Whether the list holds any lesson to show.
    bool hasLessons() const;
    QListWidget* getLessonList() const { return lessonList; }

private:
    QLineEdit* lessonLineEdit = nullptr;
    QListWidget* lessonList = nullptr;
};
