/*
 * Builds the start screen with fixed pixel positions and switches it between two states: a status
 * text while loading, buttons and links afterwards. The constructor creates every widget hidden or
 * in the loading state, and setLoadingStatus() and setLastOpenedProjects() reveal them later. Most
 * commands close the screen and pass the work to the main window or its canvas, both of which may
 * be missing and are checked for. Whatever closes it, closeEvent() does the follow-up work once,
 * steered by two flags that a command has to change before it calls close().
 */
#include "shell/CSplashForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include "canvas/CRenderArea.h"
#include "online/CCrashReporter.h"
#include "online/CVersionChecker.h"
#include "prompt/CPromptService.h"
#include "shell/CLastProjectLabel.h"
#include "shell/CRenderWindow.h"
#include "shell/CWebLinks.h"

CSplashForm* CSplashForm::instance = nullptr;

namespace {

CRenderArea* canvas()
{
    // Looked up anew on each call, because the start screen can exist before the main window does;
    // callers must expect null.
    return CRenderWindow::instance ? CRenderWindow::instance->getRenderArea() : nullptr;
}

QPushButton* makeButton(QWidget* parent, const QString& text, int y)
{
    QPushButton* button = new QPushButton(text, parent);
    button->setGeometry(540, y, 100, 25);
    // An explicitly hidden child stays hidden when its parent is shown, so the button waits for
    // setLoadingStatus() to reveal it.
    button->hide();
    return button;
}

QLabel* makeHeading(QWidget* parent, const QString& text, int x, int y, int width)
{
    QLabel* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 18);
    label->setStyleSheet("color : orange;");
    label->hide();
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
    // Half of the 650 by 490 size is taken off the screen's centre: a 1920 by 1080 screen at the
    // origin gives 960 - 325 = 635 and 540 - 245 = 295. Without a primary screen the fallback
    // rectangle gives 0, 0.
    setGeometry(screen.x() + screen.width() / 2 - 325, screen.y() + screen.height() / 2 - 245, 650, 490);

    QLabel* picture = new QLabel(this);
    picture->setObjectName("splashPicture");
    picture->setGeometry(0, 50, 650, 330);
    picture->setPixmap(
        QPixmap(":images/splash.png").scaled(picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    QLabel* notice = new QLabel(QString::fromUtf8("Copyright \u00a9 the Velumina developers"), this);
    notice->setObjectName("noticeLabel");
    notice->setGeometry(10, 20, 460, 20);
    notice->setStyleSheet("color : #b0b0b0;");

    const QPixmap logoPicture(":images/logo.png");
    QLabel* logo = new QLabel(this);
    logo->setObjectName("logoLabel");
    logo->setPixmap(logoPicture);
    // The right edge is fixed at x = 630 whatever the picture's width: a logo 120 pixels wide
    // starts at 510.
    logo->setGeometry(630 - logoPicture.width(), 66, logoPicture.width(), logoPicture.height());

    // The version ends 5 px left of the logo's right edge, 5 px below it.
    const QString versionText = QCoreApplication::applicationVersion();
    QLabel* version = new QLabel(versionText, this);
    version->setObjectName("versionLabel");
    const QFontMetrics metrics(version->font());
    version->setGeometry(624 - metrics.horizontalAdvance(versionText), 70 + logoPicture.height(), 100,
                         metrics.height());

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
    for (int i = 0; i < 5; ++i) {
        CLastProjectLabel* label = new CLastProjectLabel(this);
        // Rows start at 397, 413, 429, 445 and 461; being 18 high with a step of 16, neighbours
        // overlap by 2 pixels.
        label->setGeometry(20, 397 + 16 * i, 190, 18);
        label->setStyleSheet("color : cyan;");
        label->setTextFormat(Qt::RichText);
        label->hide();
        connect(label, &CLastProjectLabel::clicked, this, &CSplashForm::onLastProjectsLabelsClick);
        lastProjectsLabels.append(label);
    }

    // The slot comes in as a member pointer, so one helper can wire each link to its own handler.
    auto makeLink = [this](const QString& text, int x, int y, int width, void (CSplashForm::*slot)(QString)) {
        CLastProjectLabel* link = new CLastProjectLabel(this);
        link->setText(text);
        link->setGeometry(x, y, width, 18);
        link->setStyleSheet("color : cyan;");
        link->hide();
        connect(link, &CLastProjectLabel::clicked, this, slot);
        return link;
    };
    // Headings and links share one list so that setLoadingStatus() can switch them together. The
    // recent projects are not in it; setLastOpenedProjects() governs those.
    links = {makeHeading(this, tr("Watch:"), 220, 381, 80),
             makeLink(tr("Illustration Tutorials"), 230, 400, 150, &CSplashForm::onTutorialsLabelClick),
             makeLink(tr("Animation Tutorials"), 230, 419, 150, &CSplashForm::onAnimationTutorialsLabelClick),
             makeHeading(this, tr("Open:"), 220, 442, 80),
             makeLink(tr("Examples"), 230, 459, 80, &CSplashForm::onExamplesLabelClick),
             makeHeading(this, tr("Learning:"), 405, 381, 80),
             makeLink(tr("Lessons"), 415, 400, 80, &CSplashForm::onLessonsLabelClick)};

    // Has to come last, as it touches the status label, the three buttons and the links.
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
    // Paints at once instead of waiting for the event loop, which may not run while the main
    // window is being built.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    offerCrashReport();
}

void CSplashForm::offerCrashReport()
{
    CRenderWindow* window = CRenderWindow::instance;
    if (!window || !window->getWasThereADump() || !QFile::exists(window->getDumpFile()))
        return;
    const QString dumpFile = window->getDumpFile();
    // Owned by the application rather than by this form, so an upload can outlive the start
    // screen. It deletes itself when finished.
    auto* reporter = new CCrashReporter(dumpFile, QCoreApplication::instance());
    connect(reporter, &CCrashReporter::uploadFinished, reporter, [reporter, dumpFile](bool ok, QString message) {
        qDebug("[CrashReporter] Finished ok=%s %s", ok ? "true" : "false", qPrintable(message));
        reporter->deleteLater();
        // The dump goes whether or not the upload succeeded, so it is not there to be offered at a
        // later start.
        QFile::remove(dumpFile);
    });
    // Runs after the connection is made, so a result reported during the call is caught too.
    reporter->run(nullptr);
}

void CSplashForm::setLoadingStatus(QString, bool loading)
{
    statusLabel->setVisible(loading);
    newProjectButton->setVisible(!loading);
    openProjectButton->setVisible(!loading);
    exitButton->setVisible(!loading);
    for (QWidget* link : links)
        link->setVisible(!loading);
    // Lets the new state appear during a long start-up. User input stays queued, so no button can
    // be clicked from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CSplashForm::loading(QString fileOpenPath)
{
    const QStringList arguments = QCoreApplication::arguments();
    CRenderArea* area = canvas();
    // Argument 0 is the program itself, so a document can first appear at index 1; anything that
    // is not an existing file is ignored.
    if (arguments.size() >= 2 && QFileInfo(arguments.at(1)).isFile()) {
        // Queued, so the document loads when control is back in the event loop and not in the
        // middle of start-up. The method is found by its name at run time, so renaming loadDrawn
        // would still compile but break this call.
        if (area)
            QMetaObject::invokeMethod(area, "loadDrawn", Qt::QueuedConnection, Q_ARG(QString, arguments.at(1)));
        close();
    }
    // A null string means no path was given. If the command line named a document as well, both
    // loads are queued and close() runs twice, which closeEvent() allows for.
    if (!fileOpenPath.isNull()) {
        if (area)
            QMetaObject::invokeMethod(area, "loadDrawn", Qt::QueuedConnection, Q_ARG(QString, fileOpenPath));
        close();
    }
}

void CSplashForm::setLastOpenedProjects(QStringList lastPaths)
{
    recentHeading->show();
    // An empty list leaves the labels untouched, with just the heading showing.
    if (lastPaths.isEmpty())
        return;
    for (int i = 0; i < lastProjectsLabels.size(); ++i) {
        CLastProjectLabel* label = lastProjectsLabels.at(i);
        // value() yields an empty string past the end of the list: with two paths, labels 2 to 4
        // are cleared and hidden, and paths beyond the fifth are not shown.
        const QString path = lastPaths.value(i);
        if (!path.isEmpty()) {
            // The label renders rich text, so the name is escaped; otherwise a file called
            // a<b>.vel would lose part of its name to markup.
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
    // The new-project dialog checks for a newer version when it closes.
    shouldCheckVersionOnClose = false;
    // closeEvent() runs inside this call, so the flag above has to be set already.
    close();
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

void CSplashForm::onTutorialsLabelClick(QString)
{
    // The screen stays open behind the web page; the flag is remembered and suppresses the
    // what's-new page whenever it closes later.
    shouldShowWhatsNewOnClose = false;
    CWebLinks::OpenOrTell(CWebLinks::IllustrationTutorials, this);
}

void CSplashForm::onAnimationTutorialsLabelClick(QString)
{
    shouldShowWhatsNewOnClose = false;
    CWebLinks::OpenOrTell(CWebLinks::AnimationTutorials, this);
}

void CSplashForm::onLessonsLabelClick(QString)
{
    shouldShowWhatsNewOnClose = false;
    close();
    if (CRenderWindow::instance)
        CRenderWindow::instance->showLessonsWindow();
}

QString CSplashForm::ExamplesFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Velumina";
    if (QDir(documents).exists())
        return documents;
    const QString beside = QCoreApplication::applicationDirPath() + "/examples";
    return QDir(beside).exists() ? beside : QString();
}

void CSplashForm::onExamplesLabelClick(QString)
{
    shouldShowWhatsNewOnClose = false;
    const QString folder = ExamplesFolder();
    qDebug("Documents folder is [%s]", qPrintable(folder));
    CRenderArea* area = canvas();
    if (folder.isEmpty()) {
        const QString text = tr("Examples folder was not found in your computer. Maybe your installation is not "
                                "feeling very well.");
        CPromptService::instance().showMessage(nullptr, QMessageBox::Warning, tr("Damn' it!"), text);
        // Leaves the start screen open, so the user can still pick another way to begin.
        return;
    }
    if (area) {
        const QString path = CPromptService::instance().askOpenFile(
            this, tr("Open drawn"), folder, tr("Velumina drawn (*.vel)"), QFileDialog::DontUseNativeDialog);
        // An empty path or one that is not a file loads nothing, yet the start screen closes all
        // the same.
        if (QFileInfo(path).isFile())
            area->loadDrawn(path);
    }
    close();
}

void CSplashForm::onResolutionChanged(CResolution) {}

void CSplashForm::closeEvent(QCloseEvent* event)
{
    // Deletion waits for the event loop, so the rest of this handler, and a slot that goes on
    // after close(), still work on a live object.
    deleteLater();
    QDialog::closeEvent(event);
    // The start screen closes once, however many commands asked it to.
    if (closed)
        return;
    // Set before the follow-up work, so a further close event arriving during it returns early.
    closed = true;
    if (shouldCheckVersionOnClose)
        startVersionCheck();
    if (shouldShowWhatsNewOnClose)
        showWhatsNew();
}

// The base handler, which may reposition a dialog, is not called; the geometry set in the
// constructor stands.
void CSplashForm::showEvent(QShowEvent*) {}

void CSplashForm::startVersionCheck()
{
    // The version checker asks the web service for the current version and
    // hands the answer to the main window.
    CVersionChecker::StartForMainWindow();
    emit versionCheckRequested();
}

void CSplashForm::showWhatsNew()
{
    // This version's what's-new page, shown when its settings flag asks.
    emit whatsNewRequested();
}
