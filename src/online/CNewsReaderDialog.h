#pragma once

#include <QDialog>
#include <QNetworkAccessManager>

class CNewsTextBrowser;
class QListWidget;
class QListWidgetItem;
class QNetworkReply;
class QSplitter;

// The "News" window: the web service's news items ("/news/news.json"),
// newest first from a minimum id on, and the chosen item's page
// ("/news/<id>.html") with its pictures.
class CNewsReaderDialog : public QDialog
{
    Q_OBJECT

public:
    CNewsReaderDialog(int minimumId, QWidget* parent = nullptr);

    void loadNewsList();
    void loadNewsHtml(int id);

    QListWidget* getNewsList() const { return newsList; }
    CNewsTextBrowser* getPageView() const { return pageView; }

private slots:
    void onNewsJsonDownloaded(QNetworkReply* reply);
    void onNewsItemClicked(QListWidgetItem* item);
    void onHtmlDownloaded(QNetworkReply* reply);

public slots:
    // Opens a link of the page in the web browser when it is a web page
    // (relative links go to the service); false for anything else.
    bool onLinkClicked(const QUrl& link);

private:
    int minimumId = 0;
    QSplitter* splitter = nullptr;
    QListWidget* newsList = nullptr;
    CNewsTextBrowser* pageView = nullptr;
    QNetworkAccessManager* manager = nullptr;
};
