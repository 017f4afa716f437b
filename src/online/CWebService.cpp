/*
 * Turns the stored host setting into checked https addresses, requests and redirect rules. Host
 * reads the setting afresh, so a value written by SetHost counts from the next address built.
 * UrlFor and IsServiceUrl both start from BaseUrl and give an invalid address or false when it
 * does. A caller sends a request, passes the reply to Guard before returning to the event loop,
 * and can ask ErrorText after a failure.
 */
#include "online/CWebService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslError>

#include "document/CVeluminaSettings.h"

namespace {

const char* const serviceHostKey = "serviceHost";
const char* const refusedRedirectProperty = "veluminaRefusedRedirect";

int effectivePort(const QUrl& url)
{
    return url.port(443);
}

} // namespace

QString CWebService::Host()
{
    QSettings settings(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
    return settings.value(serviceHostKey, QString()).toString();
}

void CWebService::SetHost(const QString& host)
{
    QSettings settings(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
    settings.setValue(serviceHostKey, host);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("CWebService::SetHost: cannot write %s", qPrintable(settings.fileName()));
}

QUrl CWebService::BaseUrl()
{
    const QString text = Host().trimmed();
    if (text.isEmpty())
        return QUrl();
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
        !(url.path().isEmpty() || url.path() == QLatin1String("/"))) {
        qDebug("The service host [%s] is not an https address: online features are off", qPrintable(text));
        return QUrl();
    }
    url.setPath(QString());
    return url;
}

QUrl CWebService::UrlFor(const QString& path)
{
    QUrl url = BaseUrl();
    if (!url.isValid() || !path.startsWith('/'))
        return QUrl();
    url.setPath(path);
    return url;
}

bool CWebService::IsServiceUrl(const QUrl& url)
{
    const QUrl base = BaseUrl();
    return base.isValid() && url.isValid() && url.scheme() == QLatin1String("https") && url.userInfo().isEmpty() &&
           url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && effectivePort(url) == effectivePort(base);
}

bool CWebService::IsPlainRelativePath(const QString& path)
{
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9._+~-]+$"));
    if (path.isEmpty() || path.size() > 1024)
        return false;
    // Splitting "a//b" or "/a" yields an empty part, which the pattern refuses, so doubled,
    // leading and trailing slashes fail.
    for (const QString& part : path.split('/')) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || !segment.match(part).hasMatch())
            return false;
    }
    return true;
}

QNetworkRequest CWebService::Request(const QString& path, const QByteArray& userAgent)
{
    return RequestFor(UrlFor(path), userAgent);
}

QNetworkRequest CWebService::RequestFor(const QUrl& url, const QByteArray& userAgent)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent);
    // Under this policy a redirect waits for redirectAllowed, which Guard emits; a reply without
    // Guard would not follow one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    return request;
}

void CWebService::Guard(QNetworkReply* reply, const char* logPrefix)
{
    // The lambdas outlive this call, so they hold their own copy of the prefix.
    const QByteArray prefix(logPrefix);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, prefix](const QUrl& target) {
        const QUrl next = reply->url().resolved(target);
        if (IsServiceUrl(next)) {
            emit reply->redirectAllowed();
            return;
        }
        qDebug("%s Redirect refused: %s", prefix.constData(), qPrintable(next.toDisplayString()));
        // The mark must precede abort, which emits finished at once: slots run by it may already
        // call ErrorText.
        reply->setProperty(refusedRedirectProperty, true);
        reply->abort();
    });
    // The errors are logged but not ignored, so the reply goes on to fail.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [prefix](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& error : errors)
            texts << error.errorString();
        qDebug("%s SSL errors: %s", prefix.constData(), qPrintable(texts.join("; ")));
    });
}

QString CWebService::ErrorText(QNetworkReply* reply)
{
    if (reply->property(refusedRedirectProperty).toBool())
        return QCoreApplication::translate("CWebService", "The service redirected the request to another address, which was refused");
    return reply->errorString();
}
