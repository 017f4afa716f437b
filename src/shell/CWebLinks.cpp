/*
 * Turns a page into its address from the settings, checks that address and hands it to the system
 * browser. Open() and OpenOrTell() both go through OpenAddress(), so the check cannot be skipped
 * by either. A failure gives false, and OpenOrTell() also shows a message.
 */
#include "shell/CWebLinks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "prompt/CPromptService.h"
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
    // Reached only for a value outside the enumeration; the empty address is then refused by
    // IsWebAddress().
    return QString();
}

bool CWebLinks::IsWebAddress(const QString& address)
{
    // Parsed in the same mode as in OpenAddress(), so the URL that was checked is the one opened.
    // An address typed without a scheme has an empty one and is refused, as is "http:" without a
    // host.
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

QString CWebLinks::NotOpenedText(const QString& address)
{
    if (address.trimmed().isEmpty())
        return QCoreApplication::translate("CWebLinks",
                                           "The page could not be opened: no address is set for it in the settings.");
    return QCoreApplication::translate("CWebLinks",
                                       "The page could not be opened. You can copy its address into your web "
                                       "browser:\n\n%1")
        .arg(address);
}

bool CWebLinks::OpenOrTell(Page page, QWidget* parent)
{
    // Read once, so the message shows the very address that was tried.
    const QString address = Address(page);
    if (OpenAddress(address))
        return true;
    qDebug("CWebLinks: could not open [%s]", qPrintable(address));
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("CWebLinks", "Velumina"), NotOpenedText(address),
                    QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    CPromptService::instance().run(&box);
    return false;
}
