#include "help/CWhatsNewDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QUrl>

#include "document/CVeluminaSettings.h"
#include "help/CLessonsWidget.h"

QString CWhatsNewDialog::whatsNewKey;
QString CWhatsNewDialog::lessonName;
QString CWhatsNewDialog::message;

CWhatsNewDialog::CWhatsNewDialog(QString key, QString newLessonName, QString newMessage, QWidget* parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    RegisterWhatsNew(key, newLessonName, newMessage);

    setWindowTitle(tr("What's New In Velumina ") + QCoreApplication::applicationVersion());

    if (newLessonName.endsWith(".html")) {
        ui.slider->hide();
        ui.nextSlidButton->hide();
        ui.priorSlidButton->hide();
        ui.messageLabel->setText(newMessage);
        ui.showAgainComboBox->setChecked(FlagOf(key));
        ui.htmlLesson->clear();
        ui.htmlLesson->setOpenExternalLinks(true);
        ui.htmlLesson->setSource(
            QUrl::fromLocalFile(CLessonsWidget::LessonsFolder() + QLatin1Char('/') + newLessonName));
    }
}

CWhatsNewDialog::~CWhatsNewDialog() = default;

void CWhatsNewDialog::RegisterWhatsNew(QString newKey, QString newLessonName, QString newMessage)
{
    whatsNewKey = newKey;
    lessonName = newLessonName;
    message = newMessage;
}

bool CWhatsNewDialog::FlagOf(const QString& key)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings) {
        qDebug("CWhatsNewDialog: no settings, the flag of %s reads false", qPrintable(key));
        return false;
    }
    return settings->whatsNewFlags[key];
}

void CWhatsNewDialog::Show(QWidget* parent, bool force)
{
    if (whatsNewKey.isEmpty())
        return;
    if (!force && !FlagOf(whatsNewKey))
        return;
    CWhatsNewDialog* dialog = new CWhatsNewDialog(whatsNewKey, lessonName, message, parent);
    dialog->exec();
    delete dialog;
}

bool CWhatsNewDialog::ShowWhatsNew(QString key, QString newLessonName, QString newMessage, QWidget* parent)
{
    if (!FlagOf(key)) {
        RegisterWhatsNew(key, newLessonName, newMessage);
        return false;
    }
    CWhatsNewDialog* dialog = new CWhatsNewDialog(key, newLessonName, newMessage, parent);
    dialog->exec();
    delete dialog;
    return true;
}

void CWhatsNewDialog::updateCountLabel()
{
}

void CWhatsNewDialog::on_nextSlidButton_clicked()
{
}

void CWhatsNewDialog::on_priorSlidButton_clicked()
{
}

void CWhatsNewDialog::closeEvent(QCloseEvent* event)
{
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        settings->whatsNewFlags[whatsNewKey] = ui.showAgainComboBox->isChecked();
        settings->saveToFile();
    } else {
        qDebug("CWhatsNewDialog: no settings to store the flag of %s", qPrintable(whatsNewKey));
    }
    // Accepted and not handed on: the dialog hides, which ends its modal run.
    event->accept();
}

void CWhatsNewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = ui.waiting->width();
    ui.waiting->setGeometry(width() / 2 - w / 2, height() / 2 - 80, w, 20);
}
