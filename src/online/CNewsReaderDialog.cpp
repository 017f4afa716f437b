/*
 * Shows a list of news items beside the chosen item's page, both fetched through one network
 * manager. The constructor requests the JSON list; once that is read, the manager's finished
 * signal is moved from onNewsJsonDownloaded to onHtmlDownloaded, so later replies are taken as
 * pages. The first row's page then loads at once, and a click loads another by the id kept in the
 * row's user data. A page request therefore belongs after the list has arrived.
 */
#include "online/CNewsReaderDialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QNetworkReply>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "online/CNewsTextBrowser.h"
#include "online/CWebService.h"
#include "shell/CWebLinks.h"

namespace {

const QByteArray browserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
    "Safari/537.36";

struct NewsItem {
    int id = 0;
    QString title;
};

} // namespace

CNewsReaderDialog::CNewsReaderDialog(int minimumId, QWidget* parent)
    : QDialog(parent), minimumId(minimumId), manager(new QNetworkAccessManager(this))
{
    setWindowTitle(tr("News"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(false);
    resize(800, 500);
    splitter = new QSplitter(Qt::Horizontal, this);
    newsList = new QListWidget(splitter);
    newsList->setObjectName("newsList");
    pageView = new CNewsTextBrowser(splitter);
    pageView->setObjectName("newsPage");
    splitter->addWidget(newsList);
    splitter->addWidget(pageView);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(manager, &QNetworkAccessManager::finished, this, &CNewsReaderDialog::onNewsJsonDownloaded);
    connect(newsList, &QListWidget::itemClicked, this, &CNewsReaderDialog::onNewsItemClicked);
    // A clicked link never moves the pane: web pages open in the browser,
    // anything else (local files, other schemes) is ignored.
    pageView->setOpenLinks(false);
    pageView->setOpenExternalLinks(false);
    connect(pageView, &QTextBrowser::anchorClicked, this, &CNewsReaderDialog::onLinkClicked);
    loadNewsList();
}

void CNewsReaderDialog::loadNewsList()
{
    QNetworkRequest request = CWebService::Request("/news/news.json", browserAgent);
    if (!request.url().isValid())
        return;
    request.setRawHeader("Accept", "application/json,text/plain,*/*");
    CWebService::Guard(manager->get(request), "[News]");
}

void CNewsReaderDialog::loadNewsHtml(int id)
{
    pageView->clear();
    pageView->getLoadingLabel()->show();
    QNetworkRequest request = CWebService::Request(QString("/news/%1.html").arg(id), browserAgent);
    if (!request.url().isValid())
        return;
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    CWebService::Guard(manager->get(request), "[News]");
}

void CNewsReaderDialog::onNewsJsonDownloaded(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (!document.isArray())
        return;
    QVector<NewsItem> items;
    // An entry that is not an object, or has no numeric id, counts as id 0 and is dropped whenever
    // minimumId is above 0. With minimumId 5, the ids 3, 5 and 7 leave 5 and 7.
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const NewsItem item{object.value("id").toInt(0), object.value("title").toString()};
        if (item.id >= minimumId)
            items << item;
    }
    // Highest id first; the stable sort keeps items with equal ids in the order they were served.
    std::stable_sort(items.begin(), items.end(), [](const NewsItem& a, const NewsItem& b) { return a.id > b.id; });
    for (const NewsItem& item : items) {
        // Giving the list as parent appends the row and makes the list its owner.
        auto* row = new QListWidgetItem(item.title, newsList);
        row->setData(Qt::UserRole, item.id);
    }
    // From now on the manager's replies are pages.
    disconnect(manager, &QNetworkAccessManager::finished, this, &CNewsReaderDialog::onNewsJsonDownloaded);
    connect(manager, &QNetworkAccessManager::finished, this, &CNewsReaderDialog::onHtmlDownloaded);
    if (newsList->count() > 0) {
        // Selecting a row in code does not emit itemClicked, so the first page is requested
        // explicitly.
        newsList->setCurrentRow(0);
        loadNewsHtml(newsList->item(0)->data(Qt::UserRole).toInt());
    }
}

void CNewsReaderDialog::onNewsItemClicked(QListWidgetItem* item)
{
    if (item)
        loadNewsHtml(item->data(Qt::UserRole).toInt());
}

void CNewsReaderDialog::onHtmlDownloaded(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    QByteArray body = reply->readAll();
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    // The base address must be set before setHtml: laying out the page calls loadResource, which
    // resolves picture addresses against it.
    pageView->document()->setBaseUrl(CWebService::UrlFor("/news/"));
    pageView->setHtml(QString::fromUtf8(body));
    // loadResource hides the label only for pages that load something, so a page of plain text
    // needs this call.
    pageView->getLoadingLabel()->hide();
}

bool CNewsReaderDialog::onLinkClicked(const QUrl& link)
{
    // The base address is the news folder, so a link "12.html" becomes "/news/12.html" on the
    // service, while an absolute link stays as it is.
    const QUrl address = pageView->document()->baseUrl().resolved(link);
    return CWebLinks::OpenAddress(address.toString());
}
