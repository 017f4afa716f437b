// The version check and the new-version dialog against the local service.
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include "online/CNewVersionDialog.h"
#include "online/CVersionChecker.h"
#include "online/OnlineTestSupport.h"

namespace {

// Turns the life of a checker, which reports by signal and then deletes itself, into one string
// that a test can compare.
class VersionCheck : public OnlineFixture
{
protected:
    // Runs one check against the served answer; the text it reported, or
    // "<none>" when it reported nothing.
    QString check(const TestRoute& answer)
    {
        server->route("/currentver.txt", answer);
        QPointer<CVersionChecker> checker = new CVersionChecker;
        // Nothing here starts the check, creating the checker is enough. The spy is attached
        // before waitFor() lets events run, so it is in place when the answer arrives.
        QSignalSpy versions(checker.data(), &CVersionChecker::onVersion);
        EXPECT_TRUE(TestHttpsServer::waitFor([&] { return checker.isNull(); }));
        // An empty body is reported as an empty string, while an error status is not reported at
        // all. The marker keeps the two apart.
        return versions.isEmpty() ? QString("<none>") : versions.first().first().toString();
    }
};

// Keeps the raw report and the offer apart, because a text may be reported as served and still be
// no version worth offering.
struct VersionCase {
    const char* label;
    TestRoute answer;
    const char* reported; // what the checker reports
    const char* offered;  // the version the dialog offers, "" for none
};

} // namespace

TEST_F(VersionCheck, OffersOnlyANewerDottedVersion)
{
    // Parts are compared as numbers: 2.10 is newer than 2.7.2 because 10 exceeds 7, though as text
    // it would sort lower. The "zero byte" case passes its length of 12, since QByteArray would
    // otherwise stop at the zero, and expects the report to end there.
    const VersionCase cases[] = {
        {"equal", {200, "2.7.2"}, "2.7.2", ""},
        {"newer", {200, "2.7.3"}, "2.7.3", "2.7.3"},
        {"line end", {200, "2.7.3\r\n"}, "2.7.3\r\n", "2.7.3"},
        {"numeric", {200, "2.10"}, "2.10", "2.10"},
        {"older", {200, "2.7.1"}, "2.7.1", ""},
        {"equal with end", {200, "2.7.2\n"}, "2.7.2\n", ""},
        {"zero byte", {200, QByteArray("2.8\0<b>x</b>", 12)}, "2.8", "2.8"},
        {"garbage", {200, "<b>3.0</b>"}, "<b>3.0</b>", ""},
        {"empty", {200, ""}, "", ""},
        {"error page", {404, "<html>3.0</html>", "text/html"}, "<none>", ""},
        {"server error", {500, "9.9"}, "<none>", ""},
    };
    // The "equal", "newer" and "older" rows hold only against this version.
    ASSERT_EQ(QCoreApplication::applicationVersion(), "2.7.2");
    for (const VersionCase& c : cases) {
        const QString reported = check(c.answer);
        EXPECT_EQ(reported, QString::fromLatin1(c.reported)) << c.label;
        // Gets the report unchanged, so dropping the line end is the work of OfferedVersion() and
        // not of the checker.
        EXPECT_EQ(CNewVersionDialog::OfferedVersion(reported), QString::fromLatin1(c.offered)) << c.label;
    }
    ASSERT_FALSE(server->requests.isEmpty());
    // The list is not cleared between cases, so this covers the requests of the whole table.
    for (const RecordedRequest& request : server->requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/currentver.txt");
        EXPECT_EQ(request.header("User-Agent"), "Mozilla Firefox");
    }
}

TEST_F(VersionCheck, TheDialogNamesBothVersionsAndDownloadStartsTheUpdate)
{
    QWidget mainWindow;
    auto seen = std::make_shared<QStringList>();
    auto box = std::make_shared<SeenBox>();
    // Armed before the dialog is shown, because ShowUpdateDialog() returns only after the handler
    // has closed it. The shared pointers keep the results alive for handlers that run later.
    onNextModal([seen, box](QWidget* modal) {
        ASSERT_NE(qobject_cast<CNewVersionDialog*>(modal), nullptr);
        *seen << modal->windowTitle() << modal->findChild<QLabel*>("versionLabel")->text()
              << modal->findChild<QLabel*>("messageLabel")->text();
        // The update's first answer (no description here) is an error box.
        answerNextBox(box);
        modal->findChild<QPushButton*>("downloadButton")->click();
    });
    // The blank in front and the line end must be gone from the texts checked below.
    CNewVersionDialog::ShowUpdateDialog(" 2.8.0\n", &mainWindow);
    ASSERT_EQ(seen->size(), 3);
    EXPECT_EQ(seen->at(0), "New version on the block!");
    EXPECT_EQ(seen->at(1), "New version: 2.8.0");
    EXPECT_TRUE(seen->at(2).startsWith("Your Velumina current version is <b>2.7.2</b>. But, there is a new Velumina "
                                       "version, <b>2.8.0</b> , available"));
    // The update goes on after the dialog has closed, so its error box needs a wait of its own.
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return box->seen; }));
    // The box belongs to the main window, not to the dialog that started the update.
    EXPECT_EQ(box->parent, &mainWindow);
    EXPECT_EQ(box->title, "Error");
    ASSERT_EQ(server->requests.size(), 1);
    EXPECT_EQ(server->requests.first().path, "/downloadinfo.json");
}
