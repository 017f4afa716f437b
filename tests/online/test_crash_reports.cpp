// Gathering the system's crash reports into one dump, and sending it with
// the user's consent to the local test service.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include "online/CCrashDetectedDialog.h"
#include "online/CCrashHandler.h"
#include "online/CCrashReporter.h"
#include "online/CCrashUserInfoDialog.h"
#include "online/OnlineTestSupport.h"
#include "platform/CPlatform.h"

namespace {

// A reports folder with the program's reports of two runs and another
// program's report, and the place for the dump.
class CrashReports : public OnlineFixture
{
protected:
    // Lays out three files: two carry the program's name before the underscore and one does not.
    // The contents differ on purpose. The newer report has a carriage return and no final newline,
    // the older one ends with a newline, and the expected dump shows what becomes of both.
    void SetUp() override
    {
        OnlineFixture::SetUp();
        ASSERT_TRUE(reports.isValid() && dumps.isValid());
        writeFile(newer, "Crashed thread 0\r\nframe 1");
        writeFile(older, "older report\n");
        writeFile(other, "not ours");
        // This setting is static and would outlive the fixture, so TearDown clears it before the
        // temporary folders are deleted.
        CPlatform::SetCrashReportsFolder(reports.path());
    }

    void TearDown() override
    {
        CPlatform::SetCrashReportsFolder(QString());
        OnlineFixture::TearDown();
    }

    // Passes on whether a dump was written. The reports folder is named here, whereas hasDumps is
    // asked in the tests without naming one.
    bool gather() { return WinCrashHandler::concatenateLogs(reports.path(), dump); }

    // Answers the two dialogs: send, then the details given.
    static void consent(const QString& name, const QString& email, const QString& description)
    {
        // Each handler serves one dialog. The inner one has to be registered before the click at
        // the end, because that click brings up the details dialog. The texts are captured by
        // value since the handlers run after consent has returned.
        onNextModal([=](QWidget* modal) {
            // A failed ASSERT returns from this lambda alone, not from the test that called
            // consent.
            ASSERT_NE(qobject_cast<CCrashDetectedDialog*>(modal), nullptr);
            onNextModal([=](QWidget* details) {
                ASSERT_NE(qobject_cast<CCrashUserInfoDialog*>(details), nullptr);
                // The fields are filled before the click because the send button stays disabled
                // until the name and address are acceptable, and click() on a disabled button does
                // nothing.
                details->findChild<QLineEdit*>("nameEdit")->setText(name);
                details->findChild<QLineEdit*>("emailEdit")->setText(email);
                details->findChild<QTextEdit*>("descriptionEdit")->setPlainText(description);
                details->findChild<QPushButton*>("primary")->click();
            });
            modal->findChild<QPushButton*>("primary")->click();
        });
    }

    // The two folders have to stay above the paths, since members are initialised in the order
    // they are declared and the paths are built from these folders.
    QTemporaryDir reports;
    QTemporaryDir dumps;
    // The date follows the same prefix in both of the program's names, so sorting by name puts
    // 2023-12-31 before 2024-05-01. The two endings, .ips and .crash, both have to be recognised.
    const QString newer = reports.filePath("Velumina64_2024-05-01-101010.ips");
    const QString older = reports.filePath("Velumina64_2023-12-31-235959.crash");
    const QString other = reports.filePath("OtherProgram_2024-05-01.crash");
    // The dump goes to a folder of its own, apart from the reports being read.
    const QString dump = dumps.filePath("fulldump.txt");
};

} // namespace

TEST_F(CrashReports, AreGatheredInNameOrderUnderTheSystemAndVersionLines)
{
    EXPECT_TRUE(WinCrashHandler::hasDumps(QString()));
    ASSERT_TRUE(gather());
    // Two header lines come first, then for each report a title line, its text and two newlines.
    // So "older report\n" ends in three newlines and "frame 1", which had none, ends in two. The
    // "\r\n" of the newer report has become "\n".
    const QByteArray expected = CPlatform::SystemName().toUtf8() + "\nVersion:" +
                                QCoreApplication::applicationVersion().toUtf8() +
                                "\n===== Velumina64_2023-12-31-235959.crash =====\nolder report\n\n\n"
                                "===== Velumina64_2024-05-01-101010.ips =====\nCrashed thread 0\nframe 1\n\n";
    EXPECT_EQ(readFile(dump), expected);
    // Masks out two permission bits and expects neither to be set: the group and other users may
    // not read the dump. The owner's bits are not part of the check.
    EXPECT_EQ(QFileInfo(dump).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // The list holds full paths in the order used in the dump, without the other program's report.
    EXPECT_EQ(WinCrashHandler::GatheredReports(), (QStringList{older, newer}));
    // Kept until they are sent or declined.
    EXPECT_TRUE(QFile::exists(older) && QFile::exists(newer));
}

TEST_F(CrashReports, OtherProgramsReportsAndMissingFoldersGiveNoDump)
{
    // With these two gone the folder is not empty, so the refusals below come from the name of the
    // remaining file.
    QFile::remove(newer);
    QFile::remove(older);
    EXPECT_FALSE(WinCrashHandler::hasDumps(QString()));
    EXPECT_FALSE(gather());
    // A refused gathering must not leave an empty file behind, or a later step could take it for a
    // dump.
    EXPECT_FALSE(QFile::exists(dump));
    EXPECT_TRUE(QFile::exists(other));

    // This changes what hasDumps looks at. The gather call below still names the reports folder,
    // which by now holds just the other program's file.
    CPlatform::SetCrashReportsFolder(reports.filePath("absent"));
    EXPECT_FALSE(WinCrashHandler::hasDumps(QString()));
    EXPECT_FALSE(gather());
    EXPECT_FALSE(QFile::exists(dump));
}

// Under the program's style sheet (as the program runs them) the crash
// dialogs show their icon and the program's own background, with no grey
// block behind a label.
TEST(CrashDialogs, ShowTheIconInTheProgramsColours)
{
    // The style sheet belongs to the whole application, so the old one is kept and put back at the
    // end for the tests that follow.
    const QString saved = qApp->styleSheet();
    QFile sheet(":images/stylesheet.css");
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    const QColor programBackground(0x38, 0x38, 0x38);

    CCrashDetectedDialog shutdown;
    CCrashUserInfoDialog details;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&shutdown, &details}) {
        // The dialogs are not shown here, so they are sized first to give the labels their places
        // before the picture is taken.
        dialog->adjustSize();
        const QImage shown = dialog->grab().toImage();
        // A grab holds device pixels while widget positions are logical ones. At a ratio of 2 the
        // point (4, 4) is read from pixel (8, 8).
        const qreal ratio = shown.devicePixelRatio();
        auto at = [&](QPoint p) { return shown.pixelColor(int(p.x() * ratio), int(p.y() * ratio)); };
        EXPECT_EQ(at(QPoint(4, 4)), programBackground) << qPrintable(dialog->windowTitle());
        // Every label sits on the dialog's own background.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->styleSheet().isEmpty())
                continue;   // the notice boxes have a panel of their own
            // The label's top left corner, in the dialog's coordinates, is where a fill of the
            // label's own would show.
            const QPoint corner = label->mapTo(dialog, QPoint(0, 0));
            EXPECT_EQ(at(corner), programBackground) << qPrintable(label->text());
        }
    }

    auto* icon = shutdown.findChild<QLabel*>("icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
    const QImage shown = icon->grab().toImage();
    // Samples half way across and two thirds down: in a 48 by 48 picture, pixel (24, 32).
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() * 2 / 3);
    // The two checks work together. The background has 56 in each channel and fails both, while
    // white passes the first but fails the second, its red and blue being equal.
    EXPECT_GT(middle.red(), 200) << "the amber warning sign is drawn";
    EXPECT_GT(middle.red() - middle.blue(), 100);
    qApp->setStyleSheet(saved);
}

TEST(CrashUserInfo, SendIsEnabledByANameAndAnAddressThatLooksLikeOne)
{
    struct Case {
        const char* name;
        const char* email;
        bool enabled;
    };
    const Case cases[] = {
        {"  Ana Lima  ", "a@b.c", true},  {"Ana", " a@b.c ", true},  {"Ana", "a@bc", false},
        {"Ana", "a @b.c", false},         {"Ana", "a@@b.c", false},  {"   ", "a@b.c", false},
        {"Ana", "", false},               {"Ana", "a@b.", false},
    };
    for (const Case& c : cases) {
        // A new dialog for each case makes the button start out disabled, so no case inherits the
        // state of the one before.
        CCrashUserInfoDialog dialog;
        auto* send = dialog.findChild<QPushButton*>("primary");
        ASSERT_NE(send, nullptr);
        EXPECT_FALSE(send->isEnabled());
        dialog.findChild<QLineEdit*>("nameEdit")->setText(c.name);
        dialog.findChild<QLineEdit*>("emailEdit")->setText(c.email);
        // No events are processed between the edits and this check, so the dialog has to update
        // the button while the text is being set.
        EXPECT_EQ(send->isEnabled(), c.enabled) << c.name << " / " << c.email;
    }
}

TEST_F(CrashReports, AreSentWithConsentAsOneMultipartPostAndDeletedWhenSent)
{
    server->route("/crash_report/receive.php", {200, "stored"});
    ASSERT_TRUE(gather());
    CCrashReporter reporter(dump);
    // The spy is attached before run, so a signal sent early would still be counted.
    QSignalSpy finished(&reporter, &CCrashReporter::uploadFinished);
    // Has to come before run, which shows the two dialogs and waits for their answers. The spaces
    // around the name test the trimming.
    consent("  Ana Lima  ", "a@b.c", "");
    ASSERT_TRUE(reporter.run(nullptr));
    // The box is answered later, from inside the event loop, so its record is shared between the
    // handler and the test.
    auto box = std::make_shared<SeenBox>();
    // Registered after run has returned, when both dialogs are gone and the next modal window is
    // the message about the result.
    answerNextBox(box);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return finished.count() == 1; }));
    // The signal carries a success flag and then a message.
    EXPECT_EQ(finished.at(0).at(0).toBool(), true);
    EXPECT_EQ(finished.at(0).at(1).toString(), "OK");
    EXPECT_EQ(box->title, "Report sent");
    EXPECT_EQ(box->icon, QMessageBox::Information);
    EXPECT_TRUE(box->text.startsWith("Error report sent successfully!\n\n"));

    ASSERT_EQ(server->requests.size(), 1);
    const RecordedRequest& request = server->requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/crash_report/receive.php");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                            "Chrome/120.0.0.0 Safari/537.36");
    EXPECT_EQ(request.header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(request.header("Accept-Language"), "pt-BR,pt;q=0.9,en;q=0.8");
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    const QList<FormPart> parts = parseMultipart(request);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].headers.value("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(parts[0].headers.value("content-disposition"), "form-data; name=\"info\"; filename=\"info.json\"");
    // The JSON is compact and its keys are sorted, as QJsonObject keeps them, which makes
    // comparing bytes possible. The name has lost its outer spaces, and the empty description is
    // still sent.
    EXPECT_EQ(parts[0].body, R"({"description":"","email":"a@b.c","name":"Ana Lima"})");
    EXPECT_EQ(parts[1].headers.value("content-type"), "application/octet-stream");
    EXPECT_EQ(parts[1].headers.value("content-disposition"), "form-data; name=\"dump\"; filename=\"fulldump.txt\"");
    EXPECT_EQ(parts[1].body, readFile(dump));

    // The reporter was given the dump's path alone, yet the reports it was gathered from are gone
    // too. The other program's report stays.
    EXPECT_FALSE(QFile::exists(older) || QFile::exists(newer));
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(CrashReports, AFailedUploadSaysSoAndKeepsTheReportsForNextTime)
{
    // The server does answer, so this is a refusal by status code and not a lost connection.
    server->route("/crash_report/receive.php", {500, "broken"});
    ASSERT_TRUE(gather());
    CCrashReporter reporter(dump);
    QSignalSpy finished(&reporter, &CCrashReporter::uploadFinished);
    // The description ends in a newline, which the JSON expected at the end no longer has.
    consent("Ana", "ana@example.org", "Drawing a circle\n");
    ASSERT_TRUE(reporter.run(nullptr));
    auto box = std::make_shared<SeenBox>();
    answerNextBox(box);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(box->title, "Submission failed");
    EXPECT_EQ(box->icon, QMessageBox::Warning);
    EXPECT_TRUE(box->text.startsWith("Unable to send the error report at this time.\n\n"));
    // The reason shown to the user is the same text that the signal carries.
    EXPECT_TRUE(box->text.endsWith(finished.at(0).at(1).toString()));
    EXPECT_TRUE(QFile::exists(older) && QFile::exists(newer));
    ASSERT_EQ(server->requests.size(), 1);
    // value(0) gives an empty part when nothing could be parsed, so the comparison fails instead
    // of reading past the end of the list.
    EXPECT_EQ(parseMultipart(server->requests.first()).value(0).body,
              R"({"description":"Drawing a circle","email":"ana@example.org","name":"Ana"})");
}

TEST_F(CrashReports, DecliningInEitherDialogSendsNothingAndDropsTheReports)
{
    // Step 0 closes the first dialog; step 1 accepts it and then declines in the second.
    for (int step = 0; step < 2; ++step) {
        // Written anew in each round because the round before has deleted it; without a report,
        // gather would fail.
        writeFile(newer, "again");
        ASSERT_TRUE(gather());
        CCrashReporter reporter(dump);
        QSignalSpy finished(&reporter, &CCrashReporter::uploadFinished);
        onNextModal([step](QWidget* modal) {
            if (step == 0) {
                modal->close(); // the window's close control
                return;
            }
            onNextModal([](QWidget* details) { details->findChild<QPushButton*>("secondary")->click(); });
            modal->findChild<QPushButton*>("primary")->click();
        });
        // False means that no upload was started, which is why no finished signal may follow.
        EXPECT_FALSE(reporter.run(nullptr));
        EXPECT_EQ(finished.count(), 0);
        EXPECT_FALSE(QFile::exists(newer)) << "step " << step;
    }
    EXPECT_TRUE(server->requests.isEmpty());
}

TEST_F(CrashReports, AMissingDumpSendsTheDetailsAlone)
{
    server->route("/crash_report/receive.php", {200, "stored"});
    // The path is absent from an existing folder, so opening the dump is what fails.
    CCrashReporter reporter(dumps.filePath("absent.txt"));
    QSignalSpy finished(&reporter, &CCrashReporter::uploadFinished);
    // Starts the upload directly, without the dialogs, so no consent has to be prepared. It still
    // returns true without a dump.
    ASSERT_TRUE(reporter.startUpload("Ana", "a@b.c", "x"));
    auto box = std::make_shared<SeenBox>();
    // The outcome is not examined here, but its message still has to be answered.
    answerNextBox(box);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return finished.count() == 1; }));
    ASSERT_EQ(server->requests.size(), 1);
    const QList<FormPart> parts = parseMultipart(server->requests.first());
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].headers.value("content-disposition"), "form-data; name=\"info\"; filename=\"info.json\"");
}
