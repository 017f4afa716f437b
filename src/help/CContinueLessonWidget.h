#pragma once

#include <QDialog>

class CLessonsWidget;
class QPushButton;

// The small float over the canvas after "Let me try!": its "Continue
// Lesson" button brings the lessons window back one step further; Escape or
// closing it closes the lessons window too. There is at most one.
class CContinueLessonWidget : public QDialog
{
    Q_OBJECT

public:
    explicit CContinueLessonWidget(QWidget* parent = nullptr);
    ~CContinueLessonWidget() override;

    // Places the float near the top-right corner of the main window's
    // canvas, shows it and minimises the lessons window.
    static void ShowNow();
    // Where the float goes for a canvas: 45 pixels short of its right edge
    // and 65 above its top (the canvas's geometry in its parent, mapped from
    // the canvas to the screen).
    static QPoint PlaceFor(const QWidget* canvas, const QSize& floatSize);

    static CContinueLessonWidget* instance;

private slots:
    void on_continueButton_clicked();

private:
    static CLessonsWidget* lessons();
    QPushButton* continueButton = nullptr;
};
