#include "help/CLessonsWidget.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

CLessonsWidget::CLessonsWidget(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(tr("Velumina Lessons"));
    lessonLineEdit = new QLineEdit(this);
    lessonLineEdit->setObjectName("lessonLineEdit");
    lessonLineEdit->setPlaceholderText(tr("Search lessons"));
    lessonList = new QListWidget(this);
    lessonList->setObjectName("lessonListWidget");
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(lessonLineEdit);
    layout->addWidget(lessonList);
    resize(900, 600);
}

void CLessonsWidget::loadLesson(int row)
{
    if (row < 0 || row >= lessonList->count())
        return;
    lessonList->setCurrentRow(row);
}

int CLessonsWidget::getCurrentLesson() const
{
    return lessonList->currentRow();
}

bool CLessonsWidget::hasLessons() const
{
    return lessonList->count() > 0;
}
