#include "shell/CWebLinks.h"

#include <QDesktopServices>
#include <QUrl>

#include "document/CVeluminaSettings.h"

QString CWebLinks::Address(Page page)
{
    const CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return QString();
    switch (page) {
    case WebSite:
        return settings->getWebSiteUrl();
    case OnlineManual:
        return settings->getOnlineManualUrl();
    case IllustrationTutorials:
        return settings->getIllustrationTutorialsUrl();
    case AnimationTutorials:
        return settings->getAnimationTutorialsUrl();
    }
    return QString();
}

bool CWebLinks::IsWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool CWebLinks::Open(Page page)
{
    return OpenAddress(Address(page));
}

bool CWebLinks::OpenAddress(const QString& address)
{
    if (!IsWebAddress(address)) {
        qDebug("CWebLinks: [%s] is no web address; not opened", qPrintable(address));
        return false;
    }
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}
