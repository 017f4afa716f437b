#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;

// The web service every online feature talks to: the crash report upload,
// the version check, the update download and the news. Its address is the
// setting "serviceHost" of the settings file, an https address such as
// "https://service.example:8443"; an empty or unusable value turns every
// request off. Requests keep the system's certificate checks, and a reply
// may only be redirected to another https address of the same service.
class CWebService
{
public:
    CWebService() = delete;

    // The setting as stored ("" when unset).
    static QString Host();
    static void SetHost(const QString& host);

    // The service's root address: scheme https, a host, an optional port,
    // no user, path, query or fragment. Invalid (and requests are off) when
    // the setting is empty or anything else.
    static QUrl BaseUrl();
    static bool IsEnabled() { return BaseUrl().isValid(); }

    // The address of an absolute path on the service; invalid when the
    // service is off.
    static QUrl UrlFor(const QString& path);
    // True for an https address on the service's own host and port.
    static bool IsServiceUrl(const QUrl& url);

    // A relative path made of plain segments (letters, digits and ".-_+~",
    // none empty, "." or ".."), such as "downloads/setup-2.7.3.AppImage".
    static bool IsPlainRelativePath(const QString& path);

    // A request for a path of the service, with the given user agent. The
    // reply it makes must go through Guard.
    static QNetworkRequest Request(const QString& path, const QByteArray& userAgent);
    // A request for an address already checked with IsServiceUrl.
    static QNetworkRequest RequestFor(const QUrl& url, const QByteArray& userAgent);
    // Follows redirects only within the service (others abort the reply)
    // and writes certificate problems to the debug log; the reply then
    // fails like any other.
    static void Guard(QNetworkReply* reply, const char* logPrefix = "[WebService]");
    // The reply's error for the user, naming a refused redirect as such.
    static QString ErrorText(QNetworkReply* reply);
};
