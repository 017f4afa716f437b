/*
 * Sends one request from the constructor and emits onVersion if it succeeds, then deletes itself
 * either way. The reply comes through the event loop, so a listener connected right after
 * construction is in time, and the returned pointer must not be kept beyond the answer.
 */
#include "online/CVersionChecker.h"

#include <QDebug>
#include <QNetworkReply>

#include "online/CWebService.h"
#include "shell/CRenderWindow.h"

CVersionChecker::CVersionChecker(QObject* parent)
    : QObject(parent)
{
    connect(&manager, &QNetworkAccessManager::finished, this, &CVersionChecker::fileDownloaded);
    const QUrl url = CWebService::UrlFor("/currentver.txt");
    if (!url.isValid()) {
        qDebug("No service host: the version check is off");
        // Deferred deletion leaves the object valid for StartForMainWindow, which still connects
        // and returns it.
        deleteLater();
        return;
    }
    QNetworkReply* reply = manager.get(CWebService::RequestFor(url, "Mozilla Firefox"));
    CWebService::Guard(reply, "[VersionChecker]");
}

CVersionChecker* CVersionChecker::StartForMainWindow()
{
    auto* checker = new CVersionChecker(nullptr);
    if (CRenderWindow* window = CRenderWindow::instance)
        connect(checker, &CVersionChecker::onVersion, window, &CRenderWindow::onVersion);
    return checker;
}

QString CVersionChecker::VersionText(const QByteArray& body)
{
    const int zero = body.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? body : body.left(zero));
}

void CVersionChecker::fileDownloaded(QNetworkReply* reply)
{
    // Stored before the signal, so a directly connected listener can already read downloadedData;
    // a failed reply's body is kept too.
    lastReply = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        qDebug("Error while checking for new version [%s]", qPrintable(CWebService::ErrorText(reply)));
    else
        emit onVersion(VersionText(lastReply));
    reply->deleteLater();
    deleteLater();
}
