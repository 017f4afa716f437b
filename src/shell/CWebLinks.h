#pragma once

#include <QString>

class QWidget;

// The project's web pages named in the settings, opened in the system web
// browser. Only http and https addresses are ever handed to the system, so
// an edited settings file cannot make a link start a program or open a
// local file.
class CWebLinks
{
public:
    enum Page {
        WebSite,
        OnlineManual,
        IllustrationTutorials,
        AnimationTutorials
    };

    // The address the settings hold for the page (empty without settings).
    static QString Address(Page page);
    // True when the address is an http or https address with a host.
    static bool IsWebAddress(const QString& address);
    // Opens the page in the system web browser; false when the address is
    // no web address or the system could not open it.
    static bool Open(Page page);
    static bool OpenAddress(const QString& address);
    // Opens the page like Open; when it cannot be opened, says so in a
    // message over the parent and shows the address, which can be selected
    // and copied into a browser.
    static bool OpenOrTell(Page page, QWidget* parent);
    // The text of that message for an address.
    static QString NotOpenedText(const QString& address);
};
