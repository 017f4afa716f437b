#include "shell/CSplashForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>

#include "canvas/CRenderArea.h"
#include "shell/CLastProjectLabel.h"
#include "shell/CRenderWindow.h"

CSplashForm* CSplashForm::instance = nullptr;

namespace {

CRenderArea* canvas()
{
    return CRenderWindow::instance ? CRenderWindow::instance->getRenderArea() : nullptr;
}

QPushButton* makeButton(QWidget* parent, const QString& text, int y)
{
    QPushButton* button = new QPushButton(text, parent);
    button->setGeometry(540, y, 100, 25);
    button->hide();
    return button;
}

QLabel* makeHeading(QWidget* parent, const QString& text, int x, int y, int width)
{
    QLabel* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 18);
    label->setStyleSheet("color : orange;");
    return label;
}

} // namespace

CSplashForm::CSplashForm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
{
    instance = this;
    setModal(true);
    setObjectName("splashForm");
    setStyleSheet("#splashForm {background-color: #262626;} QLabel {background-color: transparent;}");
    QRect screen(0, 0, 650, 490);
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    setGeometry(screen.x() + screen.width() / 2 - 325, screen.y() + screen.height() / 2 - 245, 650, 490);

    QLabel* title = new QLabel("Velumina", this);
    title->setGeometry(0, 50, 650, 330);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("color: #dddddd; font-size: 48px; background-color: transparent;");

    QLabel* version = new QLabel(QCoreApplication::applicationVersion(), this);
    version->setGeometry(540, 20, 100, 20);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    statusLabel = new QLabel(tr("loading..."), this);
    statusLabel->setGeometry(10, 384, 650, 20);
    statusLabel->setStyleSheet("color : white; background-color : transparent;");

    newProjectButton = makeButton(this, tr("New Project"), 389);
    openProjectButton = makeButton(this, tr("Open Project"), 423);
    exitButton = makeButton(this, tr("Exit"), 457);
    connect(newProjectButton, &QPushButton::clicked, this, &CSplashForm::onNewProjectButtonClicked);
    connect(openProjectButton, &QPushButton::clicked, this, &CSplashForm::onOpenProjectButtonClicked);
    connect(exitButton, &QPushButton::clicked, this, &CSplashForm::onCloseProjectButtonClicked);

    recentHeading = makeHeading(this, tr("Recent projects:"), 15, 381, 250);
    recentHeading->hide();
    for (int i = 0; i < 5; ++i) {
        CLastProjectLabel* label = new CLastProjectLabel(this);
        label->setGeometry(20, 397 + 16 * i, 190, 18);
        label->setStyleSheet("color : cyan;");
        label->setTextFormat(Qt::RichText);
        label->hide();
        connect(label, &CLastProjectLabel::clicked, this, &CSplashForm::onLastProjectsLabelsClick);
        lastProjectsLabels.append(label);
    }

    setLoadingStatus("loading...", true);
}

CSplashForm::~CSplashForm()
{
    if (instance == this)
        instance = nullptr;
}

void CSplashForm::showSplash()
{
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CSplashForm::setLoadingStatus(QString, bool loading)
{
    statusLabel->setVisible(loading);
    newProjectButton->setVisible(!loading);
    openProjectButton->setVisible(!loading);
    exitButton->setVisible(!loading);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CSplashForm::loading(QString fileOpenPath)
{
    const QStringList arguments = QCoreApplication::arguments();
    CRenderArea* area = canvas();
    if (arguments.size() >= 2 && QFileInfo(arguments.at(1)).isFile()) {
        if (area)
            QMetaObject::invokeMethod(area, "loadDrawn", Qt::QueuedConnection, Q_ARG(QString, arguments.at(1)));
        close();
    }
    if (!fileOpenPath.isNull()) {
        if (area)
            QMetaObject::invokeMethod(area, "loadDrawn", Qt::QueuedConnection, Q_ARG(QString, fileOpenPath));
        close();
    }
}

void CSplashForm::setLastOpenedProjects(QStringList lastPaths)
{
    recentHeading->show();
    if (lastPaths.isEmpty())
        return;
    for (int i = 0; i < lastProjectsLabels.size(); ++i) {
        CLastProjectLabel* label = lastProjectsLabels.at(i);
        const QString path = lastPaths.value(i);
        if (!path.isEmpty()) {
            label->setText("<img src=:/images/miniIcon.png> " + QFileInfo(path).fileName().toHtmlEscaped());
            label->setFilename(path);
            label->show();
        } else {
            label->setText(QString());
            label->setFilename(QString());
            label->hide();
        }
    }
}

void CSplashForm::onNewProjectButtonClicked(bool)
{
    close();
    // The start screen's dialog is the one that checks for a newer version
    // when it closes.
    if (CRenderWindow::instance)
        CRenderWindow::instance->startNewDrawing(true);
}

void CSplashForm::onOpenProjectButtonClicked(bool)
{
    close();
    if (CRenderArea* area = canvas())
        area->loadDrawn();
}

void CSplashForm::onCloseProjectButtonClicked(bool)
{
    close();
    QCoreApplication::exit(0);
}

void CSplashForm::onLastProjectsLabelsClick(QString text)
{
    close();
    if (CRenderArea* area = canvas())
        area->loadDrawn(text);
}

void CSplashForm::closeEvent(QCloseEvent* event)
{
    deleteLater();
    QDialog::closeEvent(event);
}

void CSplashForm::showEvent(QShowEvent*) {}
