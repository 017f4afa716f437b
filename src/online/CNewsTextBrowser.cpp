#include "online/CNewsTextBrowser.h"

#include <QDebug>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QTextDocument>

#include "online/CWebService.h"

namespace {

// What stands in for a picture that is not shown: the text browser's own
// sign of a missing picture.
QImage missingPicture()
{
    QImage sign(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (sign.isNull()) {
        sign = QImage(16, 16, QImage::Format_ARGB32);
        sign.fill(Qt::transparent);
    }
    return sign;
}

} // namespace

CNewsTextBrowser::CNewsTextBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    loadingLabel = new QLabel(tr("Loading..."), this);
    loadingLabel->setObjectName("loadingLabel");
    loadingLabel->setGeometry(10, 10, 120, 30);
    loadingLabel->show();
}

QImage CNewsTextBrowser::fetchPicture(const QUrl& address)
{
    if (!CWebService::IsServiceUrl(address)) {
        qDebug("[News] Picture not from the service refused: %s", qPrintable(address.toDisplayString()));
        return QImage();
    }
    QNetworkRequest request = CWebService::RequestFor(address, "Velumina/1.0");
    request.setRawHeader("Accept", "*/*");
    request.setTransferTimeout(60000);
    QNetworkReply* reply = manager.get(request);
    CWebService::Guard(reply, "[News]");
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return QImage();
    return QImage::fromData(reply->readAll());
}

QVariant CNewsTextBrowser::loadResource(int type, const QUrl& url)
{
    loadingLabel->show();
    // Every answer is a value, never an empty one: on an empty answer the
    // document reads local files and data addresses itself, and the picture
    // drawing loads the picture's name as a file.
    QVariant answer;
    if (type == QTextDocument::ImageResource) {
        const QImage picture = fetchPicture(document()->baseUrl().resolved(url));
        answer = picture.isNull() ? missingPicture() : picture;
    } else {
        // Style sheets and pages of a news page are not loaded.
        answer = QString(QLatin1String(""));
    }
    loadingLabel->hide();
    return answer;
}
