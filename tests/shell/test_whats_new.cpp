// The what's-new dialog: what an entry shows, when it is shown, and how its
// "show again" box reaches the settings file; the start-up road through the
// start screen and the About menu command.
#include "ShellFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "document/CVeluminaSettings.h"
#include "help/CHtmlLesson.h"
#include "help/CLessonsWidget.h"
#include "help/CWhatsNewDialog.h"
#include "shell/CWaitingWidget.h"
#include "support/TestPaths.h"

namespace {

const char* const Key = "V_2_7_2";
const char* const Page = "Lesson87/Lesson87.html";
const char* const Message = "This is <b>2.7.2</b>";

bool flagInFile(const QString& key)
{
    return QSettings(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat)
        .value(key)
        .toBool();
}

bool fileHasKey(const QString& key)
{
    return QSettings(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat).contains(key);
}

// While it lives, hands every what's-new dialog that runs modally to the
// handler (or closes it when there is none) and counts them; a dialog the
// handler leaves open is rejected so that no modal run outlives the test.
class WhatsNewCatcher
{
public:
    explicit WhatsNewCatcher(std::function<void(CWhatsNewDialog*)> handler = {})
        : handler(std::move(handler))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { catchOne(); });
        timer.start(20);
    }

    int seen = 0;

private:
    void catchOne()
    {
        auto* dialog = qobject_cast<CWhatsNewDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == last)
            return;
        last = dialog;
        ++seen;
        if (handler)
            handler(dialog);
        else
            dialog->close();
        if (last && last->isVisible())
            last->reject();
    }

    std::function<void(CWhatsNewDialog*)> handler;
    QPointer<CWhatsNewDialog> last;
    QTimer timer;
};

// A fresh settings file and settings object of our own (every version flag
// true); the registration and the program's settings are put back after.
class WhatsNewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = CVeluminaSettings::Instance;
        CVeluminaSettings::Instance = nullptr;
        QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
        settings = new CVeluminaSettings();
        QCoreApplication::setApplicationVersion("2.7.2");
        CWhatsNewDialog::RegisterWhatsNew(Key, Page, Message);
    }

    void TearDown() override
    {
        CWhatsNewDialog::RegisterWhatsNew(QString(), QString(), QString());
        delete CVeluminaSettings::Instance;
        CVeluminaSettings::Instance = previous;
        QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
    }

    // Starts the program's settings again from the file, as a new run does.
    void restartSettings()
    {
        delete CVeluminaSettings::Instance;
        settings = new CVeluminaSettings();
    }

    CVeluminaSettings* settings = nullptr;

private:
    CVeluminaSettings* previous = nullptr;
};

} // namespace

TEST_F(WhatsNewTest, AnHtmlEntryShowsItsMessagePageAndBoxWithoutSlideControls)
{
    // The page comes from the lessons folder beside the executable.
    ASSERT_TRUE(QDir().mkpath(CLessonsWidget::LessonsFolder()));
    QTemporaryDir lessons(CLessonsWidget::LessonsFolder() + "/whatsNewXXXXXX");
    const QString folder = QFileInfo(lessons.path()).fileName();
    {
        QFile page(lessons.filePath("news.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>Groups are quicker</p></body></html>");
    }

    struct Case
    {
        QString key;
        QString page;
        bool ticked;
        QString shownText;
    };
    settings->whatsNewFlags["V_2_7_0"] = false;
    const Case cases[] = {{Key, folder + "/news.html", true, "Groups are quicker"},
                          {"V_2_7_0", folder + "/news.html", false, "Groups are quicker"},
                          // A key the table lacks reads false; a missing page leaves the browser empty.
                          {"V_9_9_9", folder + "/missing.html", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        CWhatsNewDialog dialog(c.key, c.page, Message, nullptr);
        const Ui_CWhatsNewDialog& ui = dialog.form();
        EXPECT_EQ(dialog.windowTitle(), "What's New In Velumina 2.7.2");
        EXPECT_EQ(ui.messageLabel->text(), Message);
        EXPECT_EQ(ui.showAgainComboBox->isChecked(), c.ticked);
        EXPECT_EQ(ui.showAgainComboBox->text(), "Show this again next time Velumina starts up");
        EXPECT_EQ(ui.countLabel->text(), "1/1");
        EXPECT_TRUE(ui.slider->isHidden());
        EXPECT_TRUE(ui.nextSlidButton->isHidden());
        EXPECT_TRUE(ui.priorSlidButton->isHidden());
        EXPECT_FALSE(ui.htmlLesson->isHidden());
        EXPECT_TRUE(ui.htmlLesson->openExternalLinks());
        EXPECT_EQ(ui.htmlLesson->source(), QUrl::fromLocalFile(CLessonsWidget::LessonsFolder() + "/" + c.page));
        EXPECT_EQ(ui.htmlLesson->toPlainText().trimmed(), c.shownText);
        // Building the dialog registers its entry.
        EXPECT_EQ(CWhatsNewDialog::RegisteredKey(), c.key);
        EXPECT_EQ(CWhatsNewDialog::RegisteredLesson(), c.page);
    }
    // Reading the absent key added it as false, so the next save writes it.
    ASSERT_TRUE(settings->whatsNewFlags.contains("V_9_9_9"));
    EXPECT_FALSE(settings->whatsNewFlags.value("V_9_9_9"));
    settings->saveToFile();
    EXPECT_TRUE(fileHasKey("V_9_9_9"));
    EXPECT_FALSE(flagInFile("V_9_9_9"));
}

TEST_F(WhatsNewTest, AnEntryOfAnotherKindKeepsTheFormAsItIsBuilt)
{
    CWhatsNewDialog dialog(Key, "Lesson87/notes.txt", Message, nullptr);
    const Ui_CWhatsNewDialog& ui = dialog.form();
    EXPECT_TRUE(ui.messageLabel->text().contains("Test editon with"));
    EXPECT_FALSE(ui.showAgainComboBox->isChecked());
    EXPECT_FALSE(ui.slider->isHidden());
    EXPECT_FALSE(ui.htmlLesson->isHidden());
    EXPECT_TRUE(ui.htmlLesson->source().isEmpty());
    // Without an album the step buttons do nothing.
    ui.nextSlidButton->click();
    ui.priorSlidButton->click();
    EXPECT_EQ(ui.countLabel->text(), "1/1");

    // The busy indicator stays centred, 80 px above the middle, 20 px high.
    dialog.show();
    for (const QSize size : {QSize(964, 671), QSize(801, 601)}) {
        dialog.resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog.size(), size);
        EXPECT_EQ(ui.waiting->geometry(), QRect(size.width() / 2 - 60, size.height() / 2 - 80, 120, 20))
            << size.width();
    }
    dialog.reject();
}

TEST_F(WhatsNewTest, ClosingStoresTheBoxAndEscapeStoresNothing)
{
    struct Case
    {
        bool flag;
        bool ticked;
        bool escape;
        bool stored;
    };
    const Case cases[] = {{true, false, false, false},
                          {false, true, false, true},
                          {true, false, true, true},
                          {false, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " ticked " << c.ticked << " escape " << c.escape);
        settings->whatsNewFlags[Key] = c.flag;
        settings->saveToFile();
        CWhatsNewDialog dialog(Key, Page, Message, nullptr);
        dialog.show();
        dialog.form().showAgainComboBox->setChecked(c.ticked);
        if (c.escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings->whatsNewFlags.value(Key), c.stored);
        // A close writes the settings file at once.
        EXPECT_EQ(flagInFile(Key), c.stored);
    }
}

TEST_F(WhatsNewTest, ShowNeedsARegisteredKeyAndATrueFlagUnlessForced)
{
    WhatsNewCatcher catcher;
    CWhatsNewDialog::RegisterWhatsNew(QString(), Page, Message);
    CWhatsNewDialog::Show(nullptr, true);
    EXPECT_EQ(catcher.seen, 0);

    CWhatsNewDialog::RegisterWhatsNew("V_9_9_9", Page, Message);
    CWhatsNewDialog::Show(nullptr, false);
    EXPECT_EQ(catcher.seen, 0);
    CWhatsNewDialog::Show(nullptr, true);
    EXPECT_EQ(catcher.seen, 1);

    // The unused entry point: a false flag only registers the entry.
    settings->whatsNewFlags["V_2_6_0"] = false;
    EXPECT_FALSE(CWhatsNewDialog::ShowWhatsNew("V_2_6_0", "a.html", "m", nullptr));
    EXPECT_EQ(CWhatsNewDialog::RegisteredKey(), "V_2_6_0");
    EXPECT_EQ(CWhatsNewDialog::RegisteredLesson(), "a.html");
    EXPECT_EQ(catcher.seen, 1);
    EXPECT_TRUE(CWhatsNewDialog::ShowWhatsNew(Key, Page, Message, nullptr));
    EXPECT_EQ(catcher.seen, 2);
}

// The program's own road: the start screen's close shows the dialog once per
// version, the About command shows it whatever the flag.
class WhatsNewStartUp : public WhatsNewTest
{
protected:
    void SetUp() override
    {
        WhatsNewTest::SetUp();
        CGlobalDefinitions::createInstance();
        CGlobalDefinitions::instance->setMenuBarHeight(0);
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::processEvents();
        WhatsNewTest::TearDown();
    }

    // A new main window with its start screen up, as at start-up.
    void start()
    {
        window.reset();
        window = std::make_unique<CRenderWindow>(false, QString(), nullptr);
    }

    void closeStartScreen()
    {
        ASSERT_TRUE(CSplashForm::instance);
        CSplashForm::instance->close();
        QCoreApplication::processEvents();
    }

    QAction* whatsNewCommand()
    {
        for (QAction* menu : window->getMenuBar()->actions())
            if (menu->menu())
                for (QAction* row : menu->menu()->actions())
                    if (row->text() == "&What's New In This Version")
                        return row;
        return nullptr;
    }

    std::unique_ptr<CRenderWindow> window;
};

TEST_F(WhatsNewStartUp, ShowsOnceAfterAnUpdateAndTheAboutCommandShowsItAnyway)
{
    // First run of this version: the flag of a fresh settings file is true.
    start();
    {
        WhatsNewCatcher catcher([](CWhatsNewDialog* dialog) {
            EXPECT_TRUE(dialog->form().showAgainComboBox->isChecked());
            EXPECT_EQ(dialog->form().messageLabel->text(), Message);
            dialog->form().showAgainComboBox->setChecked(false);
            dialog->close();
        });
        closeStartScreen();
        EXPECT_EQ(catcher.seen, 1);
    }
    EXPECT_FALSE(flagInFile(Key));

    // The next run shows nothing when the start screen closes.
    restartSettings();
    start();
    {
        WhatsNewCatcher quiet;
        closeStartScreen();
        EXPECT_EQ(quiet.seen, 0);
    }

    // About > What's New In This Version shows it with the box clear;
    // leaving it with Escape keeps the flag as it was.
    QAction* command = whatsNewCommand();
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->isEnabled());
    bool wasTicked = true;
    WhatsNewCatcher about([&wasTicked](CWhatsNewDialog* dialog) {
        wasTicked = dialog->form().showAgainComboBox->isChecked();
        dialog->form().showAgainComboBox->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    command->trigger();
    EXPECT_EQ(about.seen, 1);
    EXPECT_FALSE(wasTicked);
    EXPECT_FALSE(settings->whatsNewFlags.value(Key));
    EXPECT_FALSE(flagInFile(Key));
}

TEST_F(WhatsNewStartUp, ClosingTheStartScreenThroughTheLessonsLinkSkipsIt)
{
    start();
    WhatsNewCatcher catcher;
    ASSERT_TRUE(CSplashForm::instance);
    CSplashForm::instance->onLessonsLabelClick(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(catcher.seen, 0);
    EXPECT_TRUE(flagInFile(Key));
}

TEST(ShippedWhatsNew, ThePageOfThisVersionShipsWithTheLessons)
{
    QFile page(testDataPath(QString("../../data/Lessons/en/") + Page));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("What's new in Velumina 2.7.2"));
}
