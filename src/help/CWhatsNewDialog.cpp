/*
 * Shows a modal message over a slide album or an HTML page, chosen by the ending of the lesson
 * name, and keeps a flag per key for showing it again. RegisterWhatsNew fills one static entry,
 * which Show opens later, while ShowWhatsNew opens the entry it is given or only registers it. An
 * album comes in through onAlbumLoaded; from then on the dialog owns it and the two buttons step
 * through it.
 */
#include "help/CWhatsNewDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QUrl>

#include "document/CVeluminaSettings.h"
#include "help/CLessonsWidget.h"
#include "help/CSliderAlbum.h"
#include "help/CSliderAlbumLoaderThread.h"
#include "help/CSliderViewerWidget.h"
#include "prompt/CPromptService.h"

QString CWhatsNewDialog::whatsNewKey;
QString CWhatsNewDialog::lessonName;
QString CWhatsNewDialog::message;

CWhatsNewDialog::CWhatsNewDialog(QString key, QString newLessonName, QString newMessage, QWidget* parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Registering here keeps the static key equal to the entry on display; closeEvent stores the
    // check box under that static key.
    RegisterWhatsNew(key, newLessonName, newMessage);

    setWindowTitle(tr("What's New In Velumina ") + QCoreApplication::applicationVersion());

    const QString page = CLessonsWidget::LessonsFolder() + QLatin1Char('/') + newLessonName;
    if (newLessonName.endsWith(".slide")) {
        ui.htmlLesson->hide();
        ui.messageLabel->setText(newMessage);
        ui.showAgainComboBox->setChecked(FlagOf(key));
        // The busy dots run (from their construction) until the album arrives.
        CSliderAlbumLoaderThread* loader = new CSliderAlbumLoaderThread(page);
        connect(loader, &CSliderAlbumLoaderThread::onAlbumLoaded, this, &CWhatsNewDialog::onAlbumLoaded);
        loader->load();
        ui.nextSlidButton->setFocus(Qt::OtherFocusReason);
        // The dialog's widgets take no input until onAlbumLoaded enables them again.
        setEnabled(false);
    } else if (newLessonName.endsWith(".html")) {
        ui.slider->hide();
        ui.nextSlidButton->hide();
        ui.priorSlidButton->hide();
        ui.messageLabel->setText(newMessage);
        ui.showAgainComboBox->setChecked(FlagOf(key));
        ui.htmlLesson->clear();
        ui.htmlLesson->setOpenExternalLinks(true);
        ui.htmlLesson->setSource(QUrl::fromLocalFile(page));
    }
}

CWhatsNewDialog::~CWhatsNewDialog()
{
    dropAlbum();
}

void CWhatsNewDialog::dropAlbum()
{
    if (!album)
        return;
    // The viewer is given null before the delete, so that it does not keep a pointer to a freed
    // album.
    ui.slider->setSlider(nullptr);
    delete album;
    album = nullptr;
}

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
    CPromptService::instance().run(dialog);
    delete dialog;
}

bool CWhatsNewDialog::ShowWhatsNew(QString key, QString newLessonName, QString newMessage, QWidget* parent)
{
    // Without settings FlagOf reads false, so the entry is only registered, and a forced Show can
    // still open it.
    if (!FlagOf(key)) {
        RegisterWhatsNew(key, newLessonName, newMessage);
        return false;
    }
    CWhatsNewDialog* dialog = new CWhatsNewDialog(key, newLessonName, newMessage, parent);
    CPromptService::instance().run(dialog);
    delete dialog;
    return true;
}

void CWhatsNewDialog::onAlbumLoaded(CSliderAlbum* loaded)
{
    // An album already held is deleted before the new one takes its place. A null album still
    // enables the dialog and hides the dots; the count label then keeps its text and the buttons
    // do nothing.
    dropAlbum();
    album = loaded;
    if (album) {
        album->setViewer(ui.slider);
        album->next();
    }
    updateCountLabel();
    setEnabled(true);
    ui.waiting->stop();
    ui.waiting->hide();
}

void CWhatsNewDialog::updateCountLabel()
{
    // The index counts from zero: index 0 of 5 slides reads 1/5.
    if (album)
        ui.countLabel->setText(QString::asprintf("%d/%d", album->getCurrentSlideIndex() + 1, album->count()));
}

void CWhatsNewDialog::on_nextSlidButton_clicked()
{
    if (!album)
        return;
    album->next();
    updateCountLabel();
}

void CWhatsNewDialog::on_priorSlidButton_clicked()
{
    if (!album)
        return;
    album->prior();
    updateCountLabel();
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
    // Centred across and 80 pixels above the middle: dots 100 wide in a 600 x 400 dialog go to
    // (250, 120).
    ui.waiting->setGeometry(width() / 2 - w / 2, height() / 2 - 80, w, 20);
}
