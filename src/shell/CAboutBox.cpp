#include "shell/CAboutBox.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "shell/CWebLinks.h"

namespace {

void stackTexts(QDialog* box, Ui_aboutDialog& ui)
{
    // The texts are stacked by a layout, each as high as it needs, so no
    // line overlaps the next or is cut at any font size.
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(2);
    ui.logoLabel->setFixedSize(ui.logoLabel->size());
    column->addWidget(ui.logoLabel, 0, Qt::AlignHCenter);
    // "TM" keeps its place at the logo's upper right.
    const QPoint mark = ui.label_5->pos() - ui.logoLabel->pos();
    ui.label_5->setParent(ui.logoLabel);
    ui.label_5->move(mark);
    ui.label_5->show();
    for (QLabel* label : {ui.versionLabel, ui.label_6, ui.labelSite, ui.label, ui.label_2, ui.label_3, ui.label_4}) {
        label->setMinimumHeight(0);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addSpacing(12);
    column->addWidget(ui.okButton, 0, Qt::AlignHCenter);
    ui.okButton->setMinimumSize(ui.okButton->size());
    box->setMinimumWidth(box->width());
    box->adjustSize();
}

} // namespace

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
    stackTexts(this, ui);
}

void CAboutBox::on_okButton_clicked()
{
    close();
}
