// The news window, and the program without a service host.
#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTextDocument>

#include "online/CCrashReporter.h"
#include "online/CNewsReaderDialog.h"
#include "online/CNewsTextBrowser.h"
#include "online/CUpdater.h"
#include "online/CVersionChecker.h"
#include "online/OnlineTestSupport.h"

namespace {

class News : public OnlineFixture
{
protected:
    QByteArray picture()
    {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        image.save(&buffer, "PNG");
        return png;
    }
};

// Receives every address handed to the system, whatever its scheme.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        for (const char* scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char* scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }

private:
    static constexpr const char* schemes[] = {"https", "http", "file", "smb", "apt", "javascript", "velumina"};
};

struct LinkCase {
    const char* href;
    // What the browser is asked to open; empty when nothing may be.
    const char* opened;
};

} // namespace

TEST_F(News, OnlyWebLinksOpenAndThePaneNeverShowsAnotherPage)
{
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("top secret");
    secret.close();
    const QString base = server->address() + "/news/";
    const LinkCase cases[] = {
        {"https://example.org/a", "https://example.org/a"},
        {"http://example.org/b?c=1", "http://example.org/b?c=1"},
        {"8.html", "8.html"},
        {"file:///etc/passwd", ""},
        {"smb://host/share", ""},
        {"apt:velumina", ""},
        {"javascript:alert(1)", ""},
        {"velumina://run", ""},
        {"https://", ""},
    };
    server->route("/news/news.json", {200, R"([{"id": 1, "title": "one"}])", "application/json"});
    server->route("/news/1.html", {200, "<p>One</p>", "text/html"});
    CNewsReaderDialog dialog(0, nullptr);
    CNewsTextBrowser* page = dialog.getPageView();
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return page->toPlainText().contains("One"); }));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const LinkCase& link : cases) {
        UrlCatcher catcher;
        page->setHtml(QString("<p>Before <a href=\"%1\">link</a></p>").arg(link.href));
        page->setFocus();
        // Tab reaches the link, Return follows it as a click would.
        QTest::keyClick(page, Qt::Key_Tab);
        QTest::keyClick(page, Qt::Key_Return);
        QCoreApplication::processEvents();
        const QString expected = QString(link.opened) == "8.html" ? base + "8.html" : QString(link.opened);
        EXPECT_EQ(catcher.opened, expected.isEmpty() ? QStringList() : QStringList{expected}) << link.href;
        EXPECT_EQ(page->toPlainText(), "Before link") << link.href;
        EXPECT_TRUE(page->source().isEmpty()) << link.href;
    }
    // Nothing of a local file reaches the page, as a picture, a style sheet
    // or a page, however it is named.
    const QUrl local = QUrl::fromLocalFile(secret.fileName());
    page->setSearchPaths({dir.path()});
    for (int type : {int(QTextDocument::HtmlResource), int(QTextDocument::ImageResource),
                     int(QTextDocument::StyleSheetResource)}) {
        EXPECT_FALSE(page->loadResource(type, local).isValid()) << type;
        EXPECT_FALSE(page->loadResource(type, QUrl("secret.txt")).isValid()) << type;
    }
    page->setHtml(QString("<img src=\"%1\"><link rel=\"stylesheet\" href=\"%1\">").arg(local.toString()));
    EXPECT_FALSE(page->toHtml().contains("top secret"));
    dialog.hide();
}

TEST_F(News, ListsItemsFromTheMinimumIdNewestFirstAndOpensTheFirst)
{
    const QByteArray port = QByteArray::number(server->serverPort());
    server->route("/news/news.json",
                  {200, R"([{"id": 3, "title": "three"}, {"id": 7, "title": "seven", "extra": 1},
                            {"id": 5, "title": "five"}, {"title": "no id"}])",
                   "application/json"});
    server->route("/news/7.html",
                  {200,
                   "<p>Seven</p><img src=\"pic.png\"><img src=\"http://127.0.0.1:" + port +
                       "/news/plain.png\"><img src=\"https://localhost:" + port + "/news/other.png\">",
                   "text/html"});
    server->route("/news/pic.png", {200, picture(), "image/png"});
    server->route("/news/5.html", {200, "<p>Five</p>", "text/html"});

    CNewsReaderDialog dialog(5, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "News");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QListWidget* list = dialog.getNewsList();
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return dialog.getPageView()->toPlainText().contains("Seven"); }));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "seven");
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 7);
    EXPECT_EQ(list->item(1)->text(), "five");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(dialog.getPageView()->getLoadingLabel()->isHidden());

    dialog.show();
    ASSERT_TRUE(TestHttpsServer::waitFor([&] {
        for (const RecordedRequest& request : server->requests)
            if (request.path == "/news/pic.png")
                return true;
        return false;
    }));

    QList<QByteArray> paths;
    for (const RecordedRequest& request : server->requests)
        paths << request.path;
    // Only the service's https pictures are fetched.
    EXPECT_EQ(paths, (QList<QByteArray>{"/news/news.json", "/news/7.html", "/news/pic.png"}));
    const RecordedRequest& listRequest = server->requests[0];
    EXPECT_EQ(listRequest.header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                                "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36");
    EXPECT_EQ(listRequest.header("Accept"), "application/json,text/plain,*/*");
    EXPECT_EQ(server->requests[1].header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(server->requests[2].header("User-Agent"), "Velumina/1.0");
    EXPECT_EQ(server->requests[2].header("Accept"), "*/*");

    dialog.loadNewsHtml(5);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return dialog.getPageView()->toPlainText().contains("Five"); }));
    dialog.hide();
}

TEST_F(News, AListThatIsNoArrayShowsNothing)
{
    server->route("/news/news.json", {200, R"({"id": 9, "title": "nine"})", "application/json"});
    CNewsReaderDialog dialog(0, nullptr);
    auto* manager = dialog.findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(manager, nullptr);
    QSignalSpy replies(manager, &QNetworkAccessManager::finished);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return replies.count() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.getNewsList()->count(), 0);
    EXPECT_FALSE(dialog.getPageView()->getLoadingLabel()->isHidden());
}

TEST_F(News, NoServiceHostMeansNoRequestAtAll)
{
    for (const QString& host : {QString(), QString("http://127.0.0.1:%1").arg(server->serverPort()),
                                QString("https://127.0.0.1:%1/path").arg(server->serverPort())}) {
        CWebService::SetHost(host);
        EXPECT_FALSE(CWebService::IsEnabled()) << host.toStdString();
        QPointer<CVersionChecker> checker = new CVersionChecker;
        QPointer<CUpdater> updater = new CUpdater(nullptr);
        updater->checkForUpdate();
        CCrashReporter reporter("/nonexistent/fulldump.txt");
        EXPECT_FALSE(reporter.startUpload("Ana", "a@b.c", ""));
        CNewsReaderDialog dialog(0, nullptr);
        ASSERT_TRUE(TestHttpsServer::waitFor([&] { return checker.isNull() && updater.isNull(); }));
    }
    // A check with the service on reaches the server, and is the only request.
    CWebService::SetHost(server->address());
    server->route("/currentver.txt", {200, "2.7.2"});
    QPointer<CVersionChecker> checker = new CVersionChecker;
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return checker.isNull(); }));
    ASSERT_EQ(server->requests.size(), 1);
    EXPECT_EQ(server->requests.first().path, "/currentver.txt");
}

#include "test_news_and_off.moc"
