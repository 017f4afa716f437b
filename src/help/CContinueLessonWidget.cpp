/*
 * Builds the float in code and ties it to the lessons window, which it looks up through the main
 * window at each use and may find missing. ShowNow() creates the float when there is none and
 * otherwise shows the same one again, since closing this dialog only hides it. The way it is left
 * decides what follows: accepting brings the lessons window back, rejecting closes it.
 */
#include "help/CContinueLessonWidget.h"

#include "canvas/CRenderArea.h"
#include "help/CLessonsWidget.h"
#include "shell/CRenderWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CContinueLessonWidget* CContinueLessonWidget::instance = nullptr;

CContinueLessonWidget::CContinueLessonWidget(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(tr("Lessons"));
    QVBoxLayout* layout = new QVBoxLayout(this);
    QLabel* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("label"));
    picture->setPixmap(QPixmap(QStringLiteral(":/images/playingTexture1.png")));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    continueButton = new QPushButton(tr("Continue Lesson"), this);
    continueButton->setObjectName(QStringLiteral("continueButton"));
    continueButton->setMinimumHeight(25);
    continueButton->setStyleSheet(CLessonsWidget::ActionButtonStyle());
    layout->addWidget(continueButton);
    setFixedSize(176, 113);
    instance = this;
    connect(continueButton, &QPushButton::clicked, this, &CContinueLessonWidget::on_continueButton_clicked);
    connect(this, &QDialog::rejected, this, [] {
        if (CLessonsWidget* window = lessons())
            window->close();
    });
}

CContinueLessonWidget::~CContinueLessonWidget()
{
    if (instance == this)
        instance = nullptr;
}

CLessonsWidget* CContinueLessonWidget::lessons()
{
    return CRenderWindow::instance ? CRenderWindow::instance->getLessonsWidget() : nullptr;
}

QPoint CContinueLessonWidget::PlaceFor(const QWidget* canvas, const QSize& floatSize)
{
    const QRect area = canvas->geometry();
    // For a canvas 800 wide at its parent's origin and at (100, 200) on the screen the corner is
    // (899, 200), and a float 176 wide goes to (678, 135).
    const QPoint corner = canvas->mapToGlobal(QPoint(area.x() + area.width() - 1, area.y()));
    return QPoint(corner.x() - floatSize.width() - 45, corner.y() - 65);
}

void CContinueLessonWidget::ShowNow()
{
    CRenderWindow* window = CRenderWindow::instance;
    if (!window)
        return;
    // The constructor stores the new float in instance, and the main window owns it as its parent.
    if (!instance)
        new CContinueLessonWidget(window);
    if (const QWidget* canvas = window->getRenderArea())
        instance->move(PlaceFor(canvas, instance->size()));
    instance->showNormal();
    instance->raise();
    if (CLessonsWidget* lessonsWindow = lessons())
        lessonsWindow->showMinimized();
}

void CContinueLessonWidget::on_continueButton_clicked()
{
    if (CLessonsWidget* window = lessons()) {
        // Advanced before it is shown, so the window returns on the new step.
        window->next();
        window->showNormal();
        window->activateWindow();
        window->raise();
    }
    // accept() does not emit rejected(), so the lessons window stays open.
    accept();
}
