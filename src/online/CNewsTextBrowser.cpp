#include "online/CNewsTextBrowser.h"

#include <QDebug>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QTextDocument>

#include "online/CWebService.h"

CNewsTextBrowser::CNewsTextBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    loadingLabel = new QLabel(tr("Loading..."), this);
    loadingLabel->setObjectName("loadingLabel");
    loadingLabel->setGeometry(10, 10, 120, 30);
    loadingLabel->show();
}

QVariant CNewsTextBrowser::loadResource(int type, const QUrl& url)
{
    loadingLabel->show();
    if (type == QTextDocument::ImageResource) {
        const QUrl address = document()->baseUrl().resolved(url);
        if (CWebService::IsServiceUrl(address)) {
            QNetworkRequest request = CWebService::RequestFor(address, "Velumina/1.0");
            request.setRawHeader("Accept", "*/*");
            request.setTransferTimeout(60000);
            QNetworkReply* reply = manager.get(request);
            CWebService::Guard(reply, "[News]");
            QEventLoop loop;
            connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->deleteLater();
            if (reply->error() == QNetworkReply::NoError) {
                const QImage picture = QImage::fromData(reply->readAll());
                loadingLabel->hide();
                return picture;
            }
        } else {
            qDebug("[News] Picture not from the service refused: %s", qPrintable(address.toDisplayString()));
        }
    }
    // Nothing else is loaded: the text browser's own loading would read
    // local files.
    loadingLabel->hide();
    return QVariant();
}
