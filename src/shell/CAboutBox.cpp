#include "shell/CAboutBox.h"

#include <QCoreApplication>

#include "shell/CWebLinks.h"

CAboutBox::CAboutBox(QWidget* parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle("About Velumina");

    ui.logoLabel->setPixmap(QPixmap(":images/logo.png"));
    ui.logoLabel->setAlignment(Qt::AlignCenter);

    // The project's own site, from the settings; an address that is no web
    // page is shown as plain text.
    const QString site = CWebLinks::Address(CWebLinks::WebSite);
    if (CWebLinks::IsWebAddress(site)) {
        ui.labelSite->setTextFormat(Qt::RichText);
        ui.labelSite->setText(QString("<a href=\"%1\"><span style=\"color:#ffffff;\">%2</span></a>")
                                  .arg(site.toHtmlEscaped(), site.toHtmlEscaped()));
        ui.labelSite->setOpenExternalLinks(true);
    } else {
        ui.labelSite->setTextFormat(Qt::PlainText);
        ui.labelSite->setText(site);
    }
    ui.labelSite->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                          | Qt::LinksAccessibleByKeyboard);

    ui.versionLabel->setText(tr("Version ") + QCoreApplication::applicationVersion());
}

void CAboutBox::on_okButton_clicked()
{
    close();
}
