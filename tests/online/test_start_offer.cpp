// The start screen offers a crash dump gathered at start, and the main
// window offers a newer version.
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "online/CCrashDetectedDialog.h"
#include "online/CCrashUserInfoDialog.h"
#include "online/CNewVersionDialog.h"
#include "online/CVersionChecker.h"
#include "online/OnlineTestSupport.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"

// Runs the real start sequence against a test server: a dump left on disk is offered, sent and
// removed, then closing the start screen asks for the version, and a newer version brings up its
// dialog over the main window. The answers to the modal dialogs are registered before the window
// exists, nested in the order the dialogs appear. The count of recorded requests ties each step to
// the one before it.
TEST(StartOffer, TheStartScreenOffersAGatheredDumpAndRemovesItOnceSent)
{
    TestHttpsServer server;
    CWebService::SetHost(server.address());
    server.route("/crash_report/receive.php", {200, "stored"});
    QTemporaryDir dir;
    const QString dump = dir.filePath("fulldump.txt");
    {
        // The inner scope closes the file, so its text is on disk before the window looks for it.
        QFile file(dump);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Linux\nVersion:2.7.2\n");
    }
    CGlobalDefinitions::createInstance();
    auto sent = std::make_shared<SeenBox>();
    onNextModalOf<CCrashDetectedDialog>([sent](CCrashDetectedDialog* modal) {
        onNextModalOf<CCrashUserInfoDialog>([sent](CCrashUserInfoDialog* details) {
            details->findChild<QLineEdit*>("nameEdit")->setText("Ana");
            details->findChild<QLineEdit*>("emailEdit")->setText("ana@example.org");
            onNextModalOf<QMessageBox>([sent](QMessageBox* box) {
                sent->title = box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            });
            details->findChild<QPushButton*>("primary")->click();
        });
        modal->findChild<QPushButton*>("primary")->click();
    });
    {
        // The window lives in a scope of its own and is destroyed before the host is cleared.
        CRenderWindow window(true, dump, nullptr);
        // The dump disappears last, so the message and the request can be checked straight
        // afterwards.
        ASSERT_TRUE(TestHttpsServer::waitFor([&] { return !QFile::exists(dump); }));
        EXPECT_EQ(sent->title, "Report sent");
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests.first().path, "/crash_report/receive.php");
        // Part 0 holds the user's details and part 1 the dump, unchanged.
        EXPECT_EQ(parseMultipart(server.requests.first()).value(1).body, "Linux\nVersion:2.7.2\n");

        // Closing the start screen checks the version (nothing newer here).
        ASSERT_TRUE(CSplashForm::instance);
        CSplashForm::instance->close();
        ASSERT_TRUE(TestHttpsServer::waitFor([&] { return server.requests.size() == 2; }));
        EXPECT_EQ(server.requests[1].path, "/currentver.txt");

        // A newer version served to the main window's onVersion shows the
        // dialog, with the window as its parent.
        auto parent = std::make_shared<QWidget*>(nullptr);
        onNextModalOf<CNewVersionDialog>([parent](CNewVersionDialog* modal) {
            *parent = modal->parentWidget();
            modal->findChild<QPushButton*>("CancelButton")->click();
        });
        // Replaces the earlier answer for this path, so the next check finds a newer version.
        server.route("/currentver.txt", {200, "3.0"});
        CVersionChecker::StartForMainWindow();
        ASSERT_TRUE(TestHttpsServer::waitFor([&] { return *parent != nullptr; }));
        EXPECT_EQ(*parent, &window);
    }
    // The host is a program-wide setting and is cleared for the tests that follow.
    CWebService::SetHost(QString());
}
