// Downloading a new version's installer from the local service.
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "online/CUpdater.h"
#include "online/OnlineTestSupport.h"
#include "platform/CPlatform.h"

namespace {

// 40000 filler bytes and the 16 of the closing text make 40016, the total that the progress test
// also reports.
const QByteArray installer = QByteArray(40000, 'v') + "end of installer";

// The digest comes out as 64 lower-case hex digits, the form in which the update description
// carries it.
QByteArray digestOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// The default digest belongs to `installer`, so a test that serves other bytes gets a mismatch
// without further setup. The macOS entry stands beside the Linux one so that the updater has to
// pick its own platform's key. Path and digest go into the JSON unescaped, so neither may hold a
// quote or a backslash.
QByteArray describe(const QByteArray& path, const QByteArray& digest = digestOf(installer))
{
    return "{\"macos\": \"mac/setup.dmg\", \"linux\": \"" + path + "\", \"linux-sha256\": \"" + digest + "\"}";
}

class UpdateDownload : public OnlineFixture
{
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        downloads = CUpdater::getDownloadDirectory();
        // This check must come before the removal: QDir takes an empty path as the current
        // directory, and removeRecursively() would then delete that.
        ASSERT_FALSE(downloads.isEmpty());
        QDir(downloads).removeRecursively();
        QDir().mkpath(downloads);
        // Read before the replacement below, so that TearDown() can put the earlier opener back.
        previousOpener = CPlatform::OpenProgram();
        opener = tools.filePath("opener.sh");
        // The script writes its arguments, one per line, to its own path plus ".args". The test
        // can then read which file was handed over, and a missing ".args" file means that the
        // opener did not run.
        writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        CPlatform::SetOpenProgram(opener);
        // Stands in for the main window's answer: it counts the request and returns `mayClose`,
        // which a test can flip between two runs.
        CUpdater::CloseRequest = [this] {
            ++closeRequests;
            return mayClose;
        };
        CUpdater::Quit = [this] { ++quits; };
    }

    void TearDown() override
    {
        // An updater a failed test left behind goes before its service.
        delete updater.data();
        // Both hooks capture this fixture, so they have to go before it is destroyed.
        CUpdater::CloseRequest = nullptr;
        CUpdater::Quit = nullptr;
        CPlatform::SetOpenProgram(previousOpener);
        OnlineFixture::TearDown();
    }

    // Hidden entries are listed too, so that a leftover temporary file with a leading dot is
    // noticed. The order by name lets tests compare against a fixed list.
    QStringList downloadedFiles() const
    {
        return QDir(downloads).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Starts an updater; true once it ended.
    bool runUpdater(QWidget* parent = nullptr)
    {
        updater = new CUpdater(parent);
        updater->checkForUpdate();
        // Nothing here deletes the updater. It removes itself when it is done, which turns the
        // QPointer null and ends the wait.
        return TestHttpsServer::waitFor([this] { return updater.isNull(); });
    }

    QTemporaryDir tools;
    QString downloads;
    QString opener;
    QString previousOpener;
    QPointer<CUpdater> updater;
    bool mayClose = true;
    int closeRequests = 0;
    int quits = 0;
};

// One served description and the beginning of the error it must cause. `text` is compared as a
// prefix, because the message for a failed download goes on with the reason.
struct RefusedCase {
    const char* label;
    TestRoute description;
    const char* text;
};

} // namespace

// Each description is bad in one way: a failed request, content that cannot be parsed, no usable
// entry for the platform, or an entry whose path or digest is not acceptable. The last group has a
// message of its own, distinct from the one for a missing entry.
TEST_F(UpdateDownload, RefusedDescriptionsSayWhyAndFetchNothingElse)
{
    // The "short digest" case cuts this to 20 of its 64 digits.
    const QByteArray sha = digestOf(installer);
    const RefusedCase cases[] = {
        {"server error", {500, "oops"}, "There was a problem while downloading update file: "},
        {"not json", {200, "<html>"}, "Error parsing update JSON"},
        {"an array", {200, "[\"linux\"]"}, "Error parsing update JSON"},
        {"other platform", {200, "{\"macos\": \"x.dmg\"}"}, "No update files found for this platform"},
        {"not a string", {200, "{\"linux\": 7}"}, "No update files found for this platform"},
        {"empty", {200, "{\"linux\": \"\"}"}, "No update files found for this platform"},
        {"climbs", {200, describe("../../x.AppImage")}, "The update description names no valid file for this platform"},
        {"absolute", {200, describe("/etc/x.AppImage")}, "The update description names no valid file for this platform"},
        {"other host", {200, describe("https://elsewhere.example/x.AppImage")},
         "The update description names no valid file for this platform"},
        {"hidden", {200, describe("downloads/.profile")}, "The update description names no valid file for this platform"},
        {"no digest", {200, "{\"linux\": \"x.AppImage\"}"}, "The update description names no valid file for this platform"},
        {"short digest", {200, describe("x.AppImage", sha.left(20))},
         "The update description names no valid file for this platform"},
    };
    for (const RefusedCase& c : cases) {
        // Cleared for each case, since the count below must cover this run alone.
        server->requests.clear();
        server->route("/downloadinfo.json", c.description);
        auto box = std::make_shared<SeenBox>();
        // Has to be armed before the run, because the box opens while runUpdater() is still
        // waiting.
        answerNextBox(box);
        ASSERT_TRUE(runUpdater()) << c.label;
        EXPECT_EQ(box->title, "Error") << c.label;
        EXPECT_EQ(box->icon, QMessageBox::Critical) << c.label;
        EXPECT_TRUE(box->text.startsWith(c.text)) << c.label << ": " << box->text.toStdString();
        // A single request shows that the file named in the description was not fetched. The
        // assertion also guards the first() calls that follow.
        ASSERT_EQ(server->requests.size(), 1) << c.label;
        EXPECT_EQ(server->requests.first().method, "GET");
        EXPECT_EQ(server->requests.first().path, "/downloadinfo.json");
        EXPECT_EQ(server->requests.first().header("User-Agent"), "Mozilla/5.0 (Qt Updater)");
        EXPECT_TRUE(downloadedFiles().isEmpty()) << c.label;
    }
}

// Both targets lead back to the same port. The first keeps https but names the host localhost, the
// second drops to plain http, and either change is enough for a refusal.
TEST_F(UpdateDownload, RedirectsStayOnTheServiceOverHttps)
{
    const QByteArray port = QByteArray::number(server->serverPort());
    const QByteArray targets[] = {"https://localhost:" + port + "/info.json", "http://127.0.0.1:" + port + "/info.json"};
    // The target holds a valid description, so the error comes from the refused redirect and not
    // from a missing or broken page.
    server->route("/info.json", {200, describe("x.AppImage")});
    for (const QByteArray& target : targets) {
        server->requests.clear();
        TestRoute moved(302, "moved");
        moved.headers << qMakePair(QByteArray("Location"), target);
        server->route("/downloadinfo.json", moved);
        auto box = std::make_shared<SeenBox>();
        answerNextBox(box);
        ASSERT_TRUE(runUpdater());
        EXPECT_EQ(box->text, "There was a problem while downloading update file: The service redirected the request "
                             "to another address, which was refused")
            << target.constData();
        ASSERT_EQ(server->requests.size(), 1);
    }
}

// Runs the same update twice, first with the program refusing to close and then with it agreeing.
// The files of the first run stay in place, so the second one also shows how the numbering goes
// on.
TEST_F(UpdateDownload, AVerifiedInstallerGetsAFreeNameAndIsOpenedOnlyOnceTheProgramMayClose)
{
    // The description comes through a redirect within the service.
    TestRoute moved(301, "moved");
    // A target without scheme and host is resolved against the address of the request, so this
    // redirect stays on the service.
    moved.headers << qMakePair(QByteArray("Location"), QByteArray("/update/info.json"));
    server->route("/downloadinfo.json", moved);
    server->route("/update/info.json", {200, describe("downloads/velumina-2.7.3.AppImage")});
    // The description was read from /update/, yet its relative path "downloads/..." is requested
    // below the root of the service, as the list of paths further down confirms.
    server->route("/downloads/velumina-2.7.3.AppImage", {200, installer, "application/octet-stream"});
    // Occupies the plain name, which forces the download to become "velumina-2.7.3 (1).AppImage".
    writeFile(downloads + "/velumina-2.7.3.AppImage", "the user's own file");

    QWidget parent;
    // Yes, but the program does not close (the user kept working).
    mayClose = false;
    auto question = std::make_shared<SeenBox>();
    answerNextBox(question, QMessageBox::Yes);
    ASSERT_TRUE(runUpdater(&parent));
    EXPECT_EQ(question->title, "Velumina Update");
    EXPECT_EQ(question->text, "Update download is done. Would you like to install it now?");
    EXPECT_EQ(question->parent, &parent);
    // The numbered name sorts first because a space comes before a dot.
    EXPECT_EQ(downloadedFiles(), (QStringList{"velumina-2.7.3 (1).AppImage", "velumina-2.7.3.AppImage"}));
    EXPECT_EQ(readFile(downloads + "/velumina-2.7.3 (1).AppImage"), installer);
    EXPECT_EQ(readFile(downloads + "/velumina-2.7.3.AppImage"), "the user's own file");
    // The program was asked to close and declined, so neither the opener nor the quit hook may
    // have been used.
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(QFile::exists(opener + ".args"));

    const QStringList paths = {"/downloadinfo.json", "/update/info.json", "/downloads/velumina-2.7.3.AppImage"};
    ASSERT_EQ(server->requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(server->requests[i].path, paths[i].toUtf8());
        EXPECT_EQ(server->requests[i].header("User-Agent"), "Mozilla/5.0 (Qt Updater)");
    }

    // Now the program may close: the installer goes to the system's opener.
    mayClose = true;
    question = std::make_shared<SeenBox>();
    answerNextBox(question, QMessageBox::Yes);
    ASSERT_TRUE(runUpdater(&parent));
    // The plain name and " (1)" are both taken by now, so the next free number is 2.
    const QString third = downloads + "/velumina-2.7.3 (2).AppImage";
    EXPECT_EQ(readFile(third), installer);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return QFile::exists(opener + ".args"); }));
    // The shell creates the output file before printf fills it, so existence alone could still
    // yield an empty read.
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return !readFile(opener + ".args").isEmpty(); }));
    // One line means one argument: the path with its space and parentheses arrived unsplit.
    EXPECT_EQ(readFile(opener + ".args"), third.toUtf8() + "\n");
    EXPECT_EQ(quits, 1);
}

// The served body is eight bytes longer than the data its digest was made from. The download
// itself succeeds, so the comparison afterwards has to catch it, and neither the file nor a
// request to close may remain as a trace.
TEST_F(UpdateDownload, AnInstallerWhoseDigestDiffersIsDeletedAndNeverOffered)
{
    server->route("/downloadinfo.json", {200, describe("velumina.AppImage")});
    server->route("/velumina.AppImage", {200, installer + "tampered"});
    auto box = std::make_shared<SeenBox>();
    answerNextBox(box);
    ASSERT_TRUE(runUpdater());
    EXPECT_EQ(box->title, "Error");
    EXPECT_EQ(box->text, "The downloaded update file does not match its SHA-256 checksum and was deleted");
    EXPECT_TRUE(downloadedFiles().isEmpty());
    EXPECT_EQ(closeRequests, 0);
}

TEST_F(UpdateDownload, ProgressShowsAndCancelLeavesNoPartialFile)
{
    server->route("/downloadinfo.json", {200, describe("velumina.AppImage")});
    TestRoute slow(200, installer, "application/octet-stream");
    // 20008 of the 40016 bytes are sent, which keeps the download open until the test cancels it.
    slow.holdAfter = installer.size() / 2;
    server->route("/velumina.AppImage", slow);
    // runUpdater() would not do here: it waits for the end, and this download has none before the
    // cancel.
    updater = new CUpdater(nullptr);
    updater->checkForUpdate();
    // The download runs into a temporary file; the service holds half of it
    // back. The system may keep that file nameless until it is complete; if
    // it has a name, the name is hidden.
    ASSERT_TRUE(TestHttpsServer::waitFor(
        [&] { return updater && updater->getProgressDialog() && server->heldCount() == 1; }));
    for (const QString& name : downloadedFiles())
        EXPECT_TRUE(name.startsWith('.')) << "the temporary file is hidden: " << qPrintable(name);
    QProgressDialog* progress = updater->getProgressDialog();
    EXPECT_EQ(progress->labelText(), "Downloading Velumina Update...");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->windowFlags() & Qt::WindowStaysOnTopHint);
    // The toolkit reports progress at its own pace; what each report shows:
    const struct {
        // 20008 of 40016 is 50 percent. A total of 0 or -1, the latter Qt's value for an unknown
        // size, gives no percentage and leaves the 50 standing. 40015 of 40016 is rounded down to
        // 99, so 100 appears only for the complete file.
        qint64 received, total;
        int shown;
    } reports[] = {{20008, 40016, 50}, {30000, 0, 50}, {30000, -1, 50}, {40015, 40016, 99}, {40016, 40016, 100}};
    for (const auto& report : reports) {
        // Called by name, so the argument types must match the slot's signature exactly. The call
        // runs at once in this thread, and the value can be read right after it.
        QMetaObject::invokeMethod(updater.data(), "onDownloadProgress", Q_ARG(qint64, report.received),
                                  Q_ARG(qint64, report.total));
        EXPECT_EQ(progress->value(), report.shown) << report.received << "/" << report.total;
    }

    auto box = std::make_shared<SeenBox>();
    answerNextBox(box);
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    // The updater ends although the service still holds back the other half.
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return updater.isNull(); }));
    EXPECT_EQ(box->title, "Error");
    EXPECT_TRUE(box->text.startsWith("There was a problem while downloading update file: "));
    EXPECT_TRUE(downloadedFiles().isEmpty());
}

// Needs no service or fixture, since the function only looks at which names exist in the given
// directory.
TEST(UpdateNames, AFreeNameKeepsTheSuffix)
{
    QTemporaryDir dir;
    EXPECT_EQ(CUpdater::UniqueFileName(dir.path(), "setup.dmg"), "setup.dmg");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(dir.filePath("setup.dmg")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("setup (1).dmg")).open(QIODevice::WriteOnly);
    EXPECT_EQ(CUpdater::UniqueFileName(dir.path(), "setup.dmg"), "setup (2).dmg");
    QFile(dir.filePath("installer")).open(QIODevice::WriteOnly);
    // Without a suffix the number goes to the very end.
    EXPECT_EQ(CUpdater::UniqueFileName(dir.path(), "installer"), "installer (1)");
}
