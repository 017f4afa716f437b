// The start screen: its fixed layout, what loading shows, the links, the
// examples folder and what closing starts.
#include "ShellFixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "canvas/CRenderArea.h"
#include "colour/ColourTestSupport.h"
#include "document/CDrawn.h"
#include "shell/CLastProjectLabel.h"
#include "shell/CNewProjectDialog.h"

namespace {

// Searches labels first, then buttons, at any depth, and returns the first whose whole text is
// equal, or null when there is none. Visibility plays no part, so hidden widgets are found too;
// the layout test needs that for what loading hides.
QWidget* widgetWithText(QWidget* parent, const QString& text)
{
    for (QLabel* label : parent->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// While one exists, https addresses given to QDesktopServices::openUrl() land in opened, in order,
// and no browser starts. Qt calls the handler by its name, so open has to stay a slot and keep
// this spelling.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher() { QDesktopServices::setUrlHandler("https", this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("https"); }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

// Starts each test with a start screen that has finished loading. Spies count its two signals, and
// the prompts hooks answer and record messages and file questions, so no dialog waits for a user.
class StartScreenCommands : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        splash = new CSplashForm(window.get());
        // Ends the loading state; until then the buttons and links that the tests click are
        // hidden.
        splash->setLoadingStatus("", false);
        versionChecks = std::make_unique<QSignalSpy>(splash.data(), &CSplashForm::versionCheckRequested);
        whatsNew = std::make_unique<QSignalSpy>(splash.data(), &CSplashForm::whatsNewRequested);
        CRenderArea* area = window->getRenderArea();
        if (!area->getDrawn())
            area->setDrawn(new CDrawn(area));
        prompts.message = [this](int, const QString& title, const QString& text, int) {
            messages << title + ": " + text;
            return int(QMessageBox::Ok);
        };
        // The empty answer is what a cancelled file question gives. Caption and folder are
        // appended one after the other, so one question adds two entries to asked.
        prompts.openFile = [this](const QString& caption, const QString& folder) {
            asked << caption << folder;
            return QString();
        };
    }

    void TearDown() override
    {
        // A closed start screen may already have deleted itself. The QPointer is null then, which
        // prevents a second delete.
        if (splash)
            delete splash.data();
        // The examples test creates this folder; left behind, it would spoil the next run's case
        // where no folder exists.
        QDir(documentsVelumina()).removeRecursively();
        MainWindowTest::TearDown();
    }

    static QString documentsVelumina()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Velumina";
    }

    QPointer<CSplashForm> splash;
    std::unique_ptr<QSignalSpy> versionChecks;
    std::unique_ptr<QSignalSpy> whatsNew;
    QStringList messages;
    QStringList asked;
};

} // namespace

TEST(StartScreenLayout, IsCentredAndPlacesItsWidgetsAtFixedRectangles)
{
    QCoreApplication::setApplicationVersion("2.7.2");
    CSplashForm splash(nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half of 650 x 490 is 325 x 245, so on a 1920 x 1080 screen starting at 0, 0 the window's
    // corner is at 635, 295.
    EXPECT_EQ(splash.geometry(), QRect(screen.x() + screen.width() / 2 - 325,
                                       screen.y() + screen.height() / 2 - 245, 650, 490));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash.isModal());

    struct Place
    {
        const char* text;
        QRect rect;
    };
    // Rectangles are x, y, width and height inside the 650 x 490 window. The three buttons are 34
    // px apart, and the last ends at 457 + 25 = 482. The loading text lies across the row of
    // headings at 381, so the two must not show together.
    const Place places[] = {{"loading...", {10, 384, 650, 20}},        {"New Project", {540, 389, 100, 25}},
                            {"Open Project", {540, 423, 100, 25}},     {"Exit", {540, 457, 100, 25}},
                            {"Recent projects:", {15, 381, 250, 18}},  {"Watch:", {220, 381, 80, 18}},
                            {"Illustration Tutorials", {230, 400, 150, 18}},
                            {"Animation Tutorials", {230, 419, 150, 18}},
                            {"Open:", {220, 442, 80, 18}},             {"Examples", {230, 459, 80, 18}},
                            {"Learning:", {405, 381, 80, 18}},         {"Lessons", {415, 400, 80, 18}}};
    for (const Place& place : places) {
        QWidget* widget = widgetWithText(&splash, place.text);
        ASSERT_NE(widget, nullptr) << place.text;
        EXPECT_EQ(widget->geometry(), place.rect) << place.text;
        // While loading, only the status shows.
        EXPECT_EQ(widget->isHidden(), QString(place.text) != "loading...") << place.text;
    }

    QLabel* logo = splash.findChild<QLabel*>("logoLabel");
    QLabel* version = splash.findChild<QLabel*>("versionLabel");
    ASSERT_TRUE(logo && version);
    const QSize logoSize = logo->pixmap(Qt::ReturnByValue).size();
    ASSERT_FALSE(logoSize.isEmpty());
    EXPECT_EQ(logo->geometry(), QRect(630 - logoSize.width(), 66, logoSize.width(), logoSize.height()));
    EXPECT_EQ(version->text(), "2.7.2");
    // The version ends 5 px left of the logo's right edge, 5 px below it.
    EXPECT_EQ(version->x() + version->fontMetrics().horizontalAdvance("2.7.2"), 624);
    // QRect's right and bottom are the last pixels inside it: for the logo 630 - 1 = 629 and 66 +
    // height - 1. Five less than 629 gives the 624 above, and five more than 65 + height gives the
    // 70 + height here.
    EXPECT_EQ(version->y(), 70 + logoSize.height());
    EXPECT_EQ(splash.findChild<QLabel*>("splashPicture")->geometry(), QRect(0, 50, 650, 330));

    splash.setLoadingStatus("", false);
    // The window is never shown in this test, so isVisible() would be false for everything;
    // isHidden() tells the widget's own state.
    for (const Place& place : places) {
        const bool recent = QString(place.text) == "Recent projects:";
        EXPECT_EQ(widgetWithText(&splash, place.text)->isHidden(), QString(place.text) == "loading..." || recent)
            << place.text;
    }
    // The heading shows even when no document is known.
    splash.setLastOpenedProjects({"", "", "", "", ""});
    EXPECT_FALSE(widgetWithText(&splash, "Recent projects:")->isHidden());
    for (CLastProjectLabel* label : splash.getLastProjectsLabels())
        EXPECT_TRUE(label->isHidden());
}

TEST_F(StartScreenCommands, TutorialLinksKeepItOpenAndSkipTheWhatsNewPage)
{
    UrlCatcher catcher;
    splash->show();
    QTest::mouseClick(widgetWithText(splash, "Illustration Tutorials"), Qt::LeftButton);
    QTest::mouseClick(widgetWithText(splash, "Animation Tutorials"), Qt::LeftButton);
    EXPECT_EQ(catcher.opened, (QStringList{"https://velumina.example/tutorials/illustration/",
                                           "https://velumina.example/tutorials/animation/"}));
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->getShouldShowWhatsNewOnClose());

    // Closing still asks for the version check; the flag that the clicks cleared holds back just
    // the what's-new page.
    splash->close();
    EXPECT_EQ(versionChecks->count(), 1);
    EXPECT_EQ(whatsNew->count(), 0);
}

TEST_F(StartScreenCommands, ExitStartsTheVersionCheckAndTheWhatsNewPageOnce)
{
    splash->show();
    qobject_cast<QPushButton*>(widgetWithText(splash, "Exit"))->click();
    // Whatever Exit has already sent, this further close must not send again: both counts have to
    // stay at 1.
    splash->close();
    // Exit asked the application to quit; with no loop running that request
    // would end every later modal loop of this executable at once. Running
    // the application's loop once clears it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(versionChecks->count(), 1);
    EXPECT_EQ(whatsNew->count(), 1);
    QCoreApplication::processEvents();
    // processEvents() leaves DeferredDelete events alone, so they are sent by hand; after that the
    // closed window must have deleted itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST_F(StartScreenCommands, NewProjectLeavesTheVersionCheckToItsDialog)
{
    splash->show();
    bool sawDialog = false;
    // The hook has to be in place before the click, which opens the dialog. It closes whatever
    // window it is given, even an unexpected one, and sawDialog then tells whether it was the
    // right kind.
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CNewProjectDialog*>(modal);
        sawDialog = dialog != nullptr;
        if (dialog) {
            EXPECT_TRUE(dialog->getShouldCheckVersionOnClose());
        }
        modal->close();
    });
    const QSize page(window->getRenderArea()->getDrawn()->width, window->getRenderArea()->getDrawn()->height);
    qobject_cast<QPushButton*>(widgetWithText(splash, "New Project"))->click();
    EXPECT_TRUE(sawDialog);
    // The check has passed to the dialog, whose flag is set, so the start screen must not ask for
    // it as well. The what's-new page stays with the start screen.
    EXPECT_EQ(versionChecks->count(), 0);
    EXPECT_EQ(whatsNew->count(), 1);
    // Cancelling the page size leaves the document as it was.
    EXPECT_EQ(QSize(window->getRenderArea()->getDrawn()->width, window->getRenderArea()->getDrawn()->height), page);
}

TEST_F(StartScreenCommands, TheLessonsLinkClosesWithoutTheWhatsNewPage)
{
    splash->show();
    QTest::mouseClick(widgetWithText(splash, "Lessons"), Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(versionChecks->count(), 1);
    EXPECT_EQ(whatsNew->count(), 0);
}

TEST_F(StartScreenCommands, ExamplesLookInTheDocumentsFolderFirstThenBesideTheProgram)
{
    splash->show();
    const QString beside = QCoreApplication::applicationDirPath() + "/examples";
    // Decides whether the missing-folder half can run and whether the test may delete the folder
    // at the end; one that was there before is left alone.
    const bool besideExisted = QDir(beside).exists();

    // Neither folder: a warning, and the start screen stays.
    if (!besideExisted) {
        EXPECT_EQ(CSplashForm::ExamplesFolder(), QString());
        QTest::mouseClick(widgetWithText(splash, "Examples"), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], "Damn' it!: Examples folder was not found in your computer. Maybe your installation "
                               "is not feeling very well.");
        EXPECT_TRUE(splash->isVisible());
        EXPECT_TRUE(asked.isEmpty());
        ASSERT_TRUE(QDir().mkpath(beside));
    }
    EXPECT_EQ(CSplashForm::ExamplesFolder(), beside);

    // Both folders exist from here on, and the one in Documents wins although it is empty.
    ASSERT_TRUE(QDir().mkpath(documentsVelumina()));
    EXPECT_EQ(CSplashForm::ExamplesFolder(), documentsVelumina());
    QTest::mouseClick(widgetWithText(splash, "Examples"), Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{"Open drawn", documentsVelumina()}));
    // A cancelled question still closes the start screen, without the
    // what's-new page.
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(whatsNew->count(), 0);
    if (!besideExisted)
        QDir(beside).removeRecursively();
}

#include "test_start_screen.moc"
