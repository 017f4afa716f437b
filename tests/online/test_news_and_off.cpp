// The news window, and the program without a service host.
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

#include "online/CCrashReporter.h"
#include "online/CNewsReaderDialog.h"
#include "online/CNewsTextBrowser.h"
#include "online/CUpdater.h"
#include "online/CVersionChecker.h"
#include "online/OnlineTestSupport.h"

namespace {

// Drives the news window against the test server and checks what it requests, lists, shows and
// hands to the system. The tests set routes first and then create the dialog, which starts loading
// by itself, so they wait on page text, recorded requests or finished replies before checking.
// Links are followed with real key presses while UrlCatcher stands in for the system's browser.
// The last test gives the online classes unusable hosts and expects no request until a usable one
// is set.
class News : public OnlineFixture
{
protected:
    // Encodes a 4 by 3 red picture in memory, so the server can answer with a valid PNG without a
    // file on disk.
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
    // The slot is found by its name at run time, so it must remain a slot called "open" that takes
    // a QUrl.
    UrlCatcher()
    {
        for (const char* scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers have to be removed before the object goes, or a later link would be sent to a
    // destroyed receiver.
    ~UrlCatcher() override
    {
        for (const char* scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }

private:
    // Covers each scheme used in the link cases. A scheme left out would reach the real desktop
    // and would not be recorded.
    static constexpr const char* schemes[] = {"https", "http", "file", "smb", "apt", "javascript", "velumina"};
};

// One link as the page writes it, paired with the result of following it.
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
    // The first page must have arrived before the loop starts, or its late arrival would replace
    // the text under test.
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return page->toPlainText().contains("One"); }));
    dialog.show();
    // Key presses need a window that is really on screen, because Tab moves the focus from link to
    // link.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const LinkCase& link : cases) {
        // A new catcher for each case begins with an empty list, so what it holds afterwards comes
        // from this link alone.
        UrlCatcher catcher;
        page->setHtml(QString("<p>Before <a href=\"%1\">link</a></p>").arg(link.href));
        page->setFocus();
        // Tab reaches the link, Return follows it as a click would.
        QTest::keyClick(page, Qt::Key_Tab);
        QTest::keyClick(page, Qt::Key_Return);
        QCoreApplication::processEvents();
        const QString expected = QString(link.opened) == "8.html" ? base + "8.html" : QString(link.opened);
        EXPECT_EQ(catcher.opened, expected.isEmpty() ? QStringList() : QStringList{expected}) << link.href;
        // Following a link must leave the text in place; the empty source below shows that the
        // pane did not navigate either.
        EXPECT_EQ(page->toPlainText(), "Before link") << link.href;
        EXPECT_TRUE(page->source().isEmpty()) << link.href;
    }
    // Nothing of a local file reaches the page as a page or a style sheet,
    // however it is named.
    const QUrl local = QUrl::fromLocalFile(secret.fileName());
    // QTextBrowser looks up relative names in its search paths, so this puts "secret.txt" within
    // reach under its short name as well as its full address.
    page->setSearchPaths({dir.path()});
    for (int type : {int(QTextDocument::HtmlResource), int(QTextDocument::StyleSheetResource)}) {
        for (const QUrl& url : {local, QUrl("secret.txt")}) {
            const QVariant loaded = page->loadResource(type, url);
            // The result may hold text or bytes, so both readings are searched.
            EXPECT_FALSE(loaded.toString().contains("top secret")) << type << url.toString().toStdString();
            EXPECT_FALSE(loaded.toByteArray().contains("top secret")) << type << url.toString().toStdString();
        }
    }
    QFile style(dir.filePath("green.css"));
    ASSERT_TRUE(style.open(QIODevice::WriteOnly));
    // A colour the page would not otherwise use, so a green letter can only mean that the local
    // style sheet was applied.
    style.write("p { color: #00ff00; }");
    style.close();
    page->setHtml(QString("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>"
                          "<body><p>Styled</p></body></html>")
                      .arg(QUrl::fromLocalFile(style.fileName()).toString()));
    // The text has to appear even though the style sheet is refused; otherwise the colour check
    // below would have nothing to look at.
    EXPECT_TRUE(page->toPlainText().contains("Styled")) << page->toPlainText().toStdString();
    // Walks through each run of equally formatted text, since a style could colour just a part of
    // a block.
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            EXPECT_NE(it.fragment().charFormat().foreground().color(), QColor(0, 255, 0));
    dialog.hide();
}

// Pictures come from the service only: a page naming a local picture by a
// file address, an absolute or a relative path (which the service does not
// have), or carrying one in a data address, shows a missing picture in its
// place, while the service's own picture is shown.
TEST_F(News, ThePaneShowsOnlyTheServicesPictures)
{
    QTemporaryDir dir;
    // Green marks the local picture and red the service's, so counting pixels tells which of them
    // was drawn.
    QImage green(40, 30, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    const QString secret = dir.filePath("secret.png");
    ASSERT_TRUE(green.save(secret, "PNG"));
    QByteArray inline64;
    {
        QBuffer buffer(&inline64);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        green.save(&buffer, "PNG");
    }
    // The same variable now holds the encoded text, ready to be put into the data address.
    inline64 = inline64.toBase64();
    // A relative name the service lacks would be found in the working folder.
    struct WorkingFolder {
        // The old folder is stored before the change. The destructor restores it even when an
        // assertion leaves the test early, and it runs before the temporary folder, declared
        // earlier, is deleted.
        explicit WorkingFolder(const QString& path) : before(QDir::currentPath()) { QDir::setCurrent(path); }
        ~WorkingFolder() { QDir::setCurrent(before); }
        QString before;
    } working(dir.path());
    QImage red(40, 30, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    QByteArray redPng;
    {
        QBuffer buffer(&redPng);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        red.save(&buffer, "PNG");
    }
    server->route("/news/news.json", {200, R"([{"id": 1, "title": "one"}])", "application/json"});
    server->route("/news/pic.png", {200, redPng, "image/png"});
    // Five pictures: the green one by file address, absolute path, relative name and data address,
    // and last the red one. There is no route for the absolute path or for "secret.png", so the
    // server cannot supply them.
    server->route("/news/1.html", {200,
                                   "<p>Pictures</p><img src=\"" + QUrl::fromLocalFile(secret).toEncoded() +
                                       "\"><img src=\"" + secret.toUtf8() +
                                       "\"><img src=\"secret.png\"><img src=\"data:image/png;base64," + inline64 +
                                       "\"><img src=\"pic.png\">",
                                   "text/html"});

    CNewsReaderDialog dialog(0, nullptr);
    CNewsTextBrowser* page = dialog.getPageView();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Counts pixels of one colour. The mask drops the alpha byte, so 0xffff0000 and 0x00ff0000
    // both count as red.
    auto count = [](const QImage& shot, QRgb colour) {
        int found = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                found += (shot.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
        return found;
    };
    // The service is asked for its picture and for the two paths it lacks;
    // once their answers are in, the page is drawn from what it holds.
    const QByteArray absolute = QUrl::toPercentEncoding(secret, "/");
    auto asked = [&](const QByteArray& path) {
        for (const RecordedRequest& request : server->requests)
            if (request.path == path)
                return true;
        return false;
    };
    // Waiting for the two failing requests matters: a fallback to a local file would come after
    // the service had been asked.
    ASSERT_TRUE(TestHttpsServer::waitFor([&] {
        return asked("/news/pic.png") && asked("/news/secret.png") && asked(absolute) &&
               page->getLoadingLabel()->isHidden();
    }));
    QImage shot;
    // Drawing may lag behind the replies, so the pane is grabbed again until the whole red picture
    // is there, 40 * 30 = 1200 pixels.
    ASSERT_TRUE(TestHttpsServer::waitFor([&] {
        shot = page->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return count(shot, qRgb(255, 0, 0)) >= 40 * 30;
    }));
    // Checks the very grab in which the red picture was complete, so the absence of green is not
    // due to a page still undrawn.
    EXPECT_EQ(count(shot, qRgb(0, 255, 0)), 0);
    dialog.hide();
}

TEST_F(News, ListsItemsFromTheMinimumIdNewestFirstAndOpensTheFirst)
{
    const QByteArray port = QByteArray::number(server->serverPort());
    // With a minimum of 5, item 3 is left out and 7 and 5 remain, in that order. The item without
    // an id is not listed, and the unknown "extra" field does no harm.
    server->route("/news/news.json",
                  {200, R"([{"id": 3, "title": "three"}, {"id": 7, "title": "seven", "extra": 1},
                            {"id": 5, "title": "five"}, {"title": "no id"}])",
                   "application/json"});
    // Three pictures: a relative one, one over plain http and one over https from localhost. The
    // exact list of requests further down shows that just the relative one is fetched.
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
    // The id travels with the list entry, apart from the title that is shown.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 7);
    EXPECT_EQ(list->item(1)->text(), "five");
    EXPECT_EQ(list->currentRow(), 0);
    // isHidden tells whether the label itself was hidden, so it can be asked before the dialog is
    // shown; isVisible would be false in either case.
    EXPECT_TRUE(dialog.getPageView()->getLoadingLabel()->isHidden());

    dialog.show();
    // The page's text can be there before its picture has been requested, so the request is
    // awaited separately.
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
    // Pictures are requested under the program's own name, unlike the list.
    EXPECT_EQ(server->requests[2].header("User-Agent"), "Velumina/1.0");
    EXPECT_EQ(server->requests[2].header("Accept"), "*/*");

    // Asks for a page by its id, without going through the list's selection.
    dialog.loadNewsHtml(5);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return dialog.getPageView()->toPlainText().contains("Five"); }));
    dialog.hide();
}

TEST_F(News, AListThatIsNoArrayShowsNothing)
{
    server->route("/news/news.json", {200, R"({"id": 9, "title": "nine"})", "application/json"});
    CNewsReaderDialog dialog(0, nullptr);
    // The search stops at direct children, so a manager belonging to a widget inside the dialog
    // cannot be taken by mistake.
    auto* manager = dialog.findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(manager, nullptr);
    QSignalSpy replies(manager, &QNetworkAccessManager::finished);
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return replies.count() == 1; }));
    // One more round of events lets work queued by the reply finish, so the list is not found
    // empty merely because it was read too soon.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.getNewsList()->count(), 0);
    // No page was opened, so the loading label is still in place.
    EXPECT_FALSE(dialog.getPageView()->getLoadingLabel()->isHidden());
}

TEST_F(News, NoServiceHostMeansNoRequestAtAll)
{
    // No host, plain http, and https with a path after the port: each has to count as switched
    // off. The last two point at the running server, so a request made in spite of that would be
    // recorded.
    for (const QString& host : {QString(), QString("http://127.0.0.1:%1").arg(server->serverPort()),
                                QString("https://127.0.0.1:%1/path").arg(server->serverPort())}) {
        CWebService::SetHost(host);
        EXPECT_FALSE(CWebService::IsEnabled()) << host.toStdString();
        // The checker and the updater delete themselves when done, which turns these pointers
        // null. That has to happen even when there is nothing to ask.
        QPointer<CVersionChecker> checker = new CVersionChecker;
        QPointer<CUpdater> updater = new CUpdater(nullptr);
        updater->checkForUpdate();
        CCrashReporter reporter("/nonexistent/fulldump.txt");
        // Without a usable host the upload is refused at once, before any dialog or message.
        EXPECT_FALSE(reporter.startUpload("Ana", "a@b.c", ""));
        CNewsReaderDialog dialog(0, nullptr);
        ASSERT_TRUE(TestHttpsServer::waitFor([&] { return checker.isNull() && updater.isNull(); }));
    }
    // A check with the service on reaches the server, and is the only request.
    CWebService::SetHost(server->address());
    server->route("/currentver.txt", {200, "2.7.2"});
    QPointer<CVersionChecker> checker = new CVersionChecker;
    ASSERT_TRUE(TestHttpsServer::waitFor([&] { return checker.isNull(); }));
    // Requests add up over the whole test, so a count of one also proves that the three rounds
    // above sent none.
    ASSERT_EQ(server->requests.size(), 1);
    EXPECT_EQ(server->requests.first().path, "/currentver.txt");
}

#include "test_news_and_off.moc"
