/*
 * Decides whether a served version text is worth announcing and shows the dialog if so.
 * ShowUpdateDialog sends the text through OfferedVersion, which cleans it and compares it with the
 * running version; an empty result ends the matter. Otherwise a dialog is created on the heap,
 * filled by setVersion and run, and it deletes itself when closed.
 */
#include "online/CNewVersionDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

#include "online/CUpdater.h"
#include "prompt/CPromptService.h"

CNewVersionDialog::CNewVersionDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui_CNewVersionDialog)
{
    // setupUi also connects the on_..._clicked slots by name, so renaming a slot or its button
    // breaks the link without a compile error.
    ui->setupUi(this);
}

CNewVersionDialog::~CNewVersionDialog()
{
    delete ui;
}

QString CNewVersionDialog::CleanVersion(const QString& served)
{
    // One to six groups of one to nine digits: "2.7.3" passes, "v2.7" and "2..7" do not. Nine
    // digits fit easily into the 64-bit numbers that CompareVersions uses.
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,5}$"));
    const QString version = served.trimmed();
    return dotted.match(version).hasMatch() ? version : QString();
}

int CNewVersionDialog::CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split('.');
    const QStringList right = b.split('.');
    // Numbers are compared, not text: "2.10" beats "2.9" since 10 > 9. A missing part reads as an
    // empty string and converts to 0, so "2.7" equals "2.7.0".
    for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qlonglong x = left.value(i).toLongLong();
        const qlonglong y = right.value(i).toLongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString CNewVersionDialog::OfferedVersion(const QString& served)
{
    const QString version = CleanVersion(served);
    if (version.isEmpty()) {
        qDebug("The service's version text is not a version: nothing to offer");
        return QString();
    }
    return CompareVersions(version, QCoreApplication::applicationVersion()) > 0 ? version : QString();
}

void CNewVersionDialog::ShowUpdateDialog(QString version, QWidget* parent)
{
    const QString served = OfferedVersion(version);
    if (served.isEmpty())
        return;
    auto* dialog = new CNewVersionDialog(parent);
    dialog->setVersion(served);
    // Closing deletes the dialog; Escape only hides it.
    QPointer<CNewVersionDialog> guard(dialog);
    CPromptService::instance().run(dialog);
    // The guard turns null if the dialog was already deleted during run, which keeps this from
    // touching a dead object. A second deleteLater is harmless.
    if (guard && !guard->isVisible())
        guard->deleteLater();
}

void CNewVersionDialog::setVersion(const QString& version)
{
    // Both versions are escaped because they are set between HTML tags in the message; the version
    // label is plain text and takes the raw string.
    const QString running = QCoreApplication::applicationVersion().toHtmlEscaped();
    const QString served = version.toHtmlEscaped();
    ui->versionLabel->setTextFormat(Qt::PlainText);
    ui->versionLabel->setText(tr("New version: ") + version);
    ui->messageLabel->setText(
        tr("Your Velumina current version is <b>") + running +
        tr("</b>. But, there is a new Velumina version, <b>") + served +
        tr("</b> , available for download at Velumina site. It's always better to keep yourself updated with last "
           "version, cause there is always some bug fixes and software improvements that you can really enjoy."));
}

void CNewVersionDialog::on_downloadButton_clicked()
{
    // The updater gets this dialog's parent, not the dialog itself, which is about to be closed
    // and deleted.
    auto* updater = new CUpdater(parentWidget());
    updater->checkForUpdate();
    close();
}

void CNewVersionDialog::on_CancelButton_clicked()
{
    close();
}

void CNewVersionDialog::closeEvent(QCloseEvent* event)
{
    // The deletion waits for the event loop, so the rest of this handler and the caller of close()
    // still have a live object.
    deleteLater();
    event->accept();
    QDialog::closeEvent(event);
}
