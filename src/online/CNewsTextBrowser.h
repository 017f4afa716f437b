#pragma once

#include <QNetworkAccessManager>
#include <QTextBrowser>

class QLabel;

// The news page view: pictures of a page are fetched from the web service
// while the page lays out, over https from the service's own host only;
// nothing else is loaded, least of all a local file.
class CNewsTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CNewsTextBrowser(QWidget* parent = nullptr);

    QLabel* getLoadingLabel() const { return loadingLabel; }

    QVariant loadResource(int type, const QUrl& url) override;

private:
    QLabel* loadingLabel = nullptr;
    QNetworkAccessManager manager;
};
