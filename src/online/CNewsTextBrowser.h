#pragma once

#include <QImage>
#include <QNetworkAccessManager>
#include <QTextBrowser>

class QLabel;

// The news page view: pictures of a page are fetched from the web service
// while the page lays out, over https from the service's own host only;
// nothing else is loaded, least of all a local file. A picture from
// anywhere else, or one that fails, shows as a missing picture.
class CNewsTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CNewsTextBrowser(QWidget* parent = nullptr);

    QLabel* getLoadingLabel() const { return loadingLabel; }

    QVariant loadResource(int type, const QUrl& url) override;

private:
    // The picture at an address of the service; null for any other address
    // and when the request fails.
    QImage fetchPicture(const QUrl& address);

    QLabel* loadingLabel = nullptr;
    QNetworkAccessManager manager;
};
