/*
 * Fetches the update description, downloads the installer it names, checks it and offers to run
 * it. The path is a chain of network signals: checkForUpdate leads to onJsonDownloaded, then
 * downloadUpdateFile, then onDataReady for arriving bytes, and finally onUpdateDownloaded, which
 * may call runUpdaterAndExit. targetFile, digest and download are the shared state of one
 * transfer: the same bytes go to the file and to the hash, and the result is compared with
 * expectedDigest from the description. Branches that finish the work call end and return.
 */
#include "online/CUpdater.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkReply>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "canvas/CRenderArea.h"
#include "online/CWebService.h"
#include "platform/CPlatform.h"
#include "prompt/CPromptService.h"
#include "shell/CRenderWindow.h"

std::function<bool()> CUpdater::CloseRequest;
std::function<void()> CUpdater::Quit;

namespace {

const QByteArray userAgent = "Mozilla/5.0 (Qt Updater)";

// Stricter than the path check alone: a name with a leading dot, as in "downloads/.setup", is a
// plain path but would give a hidden file on Unix systems. Callers pass the last segment of a
// path.
bool isUsableFileName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith('.') && CWebService::IsPlainRelativePath(name);
}

} // namespace

CUpdater::CUpdater(QWidget* parent)
    : QObject(parent), parentWidget(parent)
{
}

CUpdater::~CUpdater()
{
    removeProgressDialog();
    // An unfinished download's temporary file goes with it.
    delete targetFile;
}

QString CUpdater::getPlatformKey()
{
    return CPlatform::UpdatePlatformKey();
}

QString CUpdater::getDownloadDirectory()
{
    return CPlatform::DownloadsFolder();
}

void CUpdater::showError(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parentWidget);
    box.setObjectName("updateError");
    CPromptService::instance().run(&box);
}

// Deletion waits for the event loop because this runs inside the updater's own slots, which still
// have to return. The updater must therefore be created with new.
void CUpdater::end()
{
    deleteLater();
}

void CUpdater::checkForUpdate()
{
    const QUrl url = CWebService::UrlFor("/downloadinfo.json");
    // With no service host the check ends without a message box, unlike the failures further on.
    if (!url.isValid()) {
        qDebug("No service host: no update to fetch");
        end();
        return;
    }
    QNetworkReply* reply = manager.get(CWebService::RequestFor(url, userAgent));
    CWebService::Guard(reply, "[Updater]");
    connect(reply, &QNetworkReply::finished, this, &CUpdater::onJsonDownloaded);
}

void CUpdater::onJsonDownloaded()
{
    // The reply is found through sender(), so this works only as a slot called by a signal; a
    // direct call returns at once.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        showError(tr("Error"), tr("There was a problem while downloading update file: ") + CWebService::ErrorText(reply));
        end();
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument description = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !description.isObject()) {
        showError(tr("Error"), tr("Error parsing update JSON"));
        end();
        return;
    }
    const QJsonObject entries = description.object();
    // A missing key and a value that is not a string both give an empty path here.
    const QString path = entries.value(getPlatformKey()).toString();
    if (path.isEmpty()) {
        showError(tr("Error"), tr("No update files found for this platform"));
        end();
        return;
    }
    // 64 hexadecimal digits stand for 32 bytes, the length of the SHA-256 result compared later.
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString hex = entries.value(getPlatformKey() + "-sha256").toString();
    if (!CWebService::IsPlainRelativePath(path) || !isUsableFileName(path.section('/', -1)) ||
        !sha256.match(hex).hasMatch()) {
        qDebug("[Updater] Refused update description entry [%s] digest [%s]", qPrintable(path), qPrintable(hex));
        showError(tr("Error"), tr("The update description names no valid file for this platform"));
        end();
        return;
    }
    // The digest has to be set before the download starts, as downloadUpdateFile does not take
    // one. If it were left empty, no downloaded file could match and the result would be deleted.
    expectedDigest = QByteArray::fromHex(hex.toLatin1());
    downloadUpdateFile(path);
}

void CUpdater::downloadUpdateFile(QString path)
{
    const QString name = path.section('/', -1);
    const QString folder = getDownloadDirectory();
    const QUrl url = CWebService::UrlFor("/" + path);
    // The path is checked again because this method is public and can be called without the
    // description.
    if (!CWebService::IsPlainRelativePath(path) || !isUsableFileName(name) || !url.isValid() || folder.isEmpty()) {
        showError(tr("Error"), tr("There was a problem while downloading update file"));
        end();
        return;
    }
    // The temporary file lies in the final folder, so giving it its own name later is a rename
    // within one folder rather than a copy between disks. Until then it is removed together with
    // its QTemporaryFile object.
    targetFile = new QTemporaryFile(folder + "/.velumina-update-XXXXXX.part");
    if (!targetFile->open()) {
        qDebug("[Updater] Cannot write in [%s]", qPrintable(folder));
        delete targetFile;
        targetFile = nullptr;
        showError(tr("Error"), tr("There was a problem while downloading update file"));
        end();
        return;
    }
    targetName = name;
    digest.reset();

    download = manager.get(CWebService::RequestFor(url, userAgent));
    CWebService::Guard(download, "[Updater]");
    connect(download, &QNetworkReply::readyRead, this, &CUpdater::onDataReady);
    connect(download, &QNetworkReply::downloadProgress, this, &CUpdater::onDownloadProgress);
    connect(download, &QNetworkReply::finished, this, &CUpdater::onUpdateDownloaded);

    progressDialog = new QProgressDialog(tr("Downloading Velumina Update..."), tr("Cancel"), 0, 100, parentWidget);
    progressDialog->setObjectName("updateProgress");
    progressDialog->setWindowFlags(progressDialog->windowFlags() | Qt::WindowStaysOnTopHint);
    // By default the dialog would reset and close itself on reaching 100, before the file has been
    // checked. With both switched off, removeProgressDialog decides when it goes.
    progressDialog->setAutoClose(false);
    progressDialog->setAutoReset(false);
    progressDialog->setMinimumDuration(0);
    progressDialog->setValue(0);
    placeProgressDialog();
    progressDialog->showNormal();
    progressDialog->raise();
    progressDialog->show();
    connect(progressDialog, &QProgressDialog::canceled, this, &CUpdater::onCancel);
}

// Only an updater started from the main window places its dialog; otherwise the default position
// stays. The offsets leave a margin from the computed corner: for a corner at (1900, 1000) and a
// dialog of 300 by 100, the dialog moves to (1555, 850).
void CUpdater::placeProgressDialog()
{
    CRenderWindow* window = CRenderWindow::instance;
    CRenderArea* canvas = window ? window->getRenderArea() : nullptr;
    if (!canvas || parentWidget != window)
        return;
    const QRect area = canvas->geometry();
    const QPoint corner = canvas->mapToGlobal(QPoint(area.x() + area.width() - 1, area.y() + area.height() - 1));
    progressDialog->move(corner.x() - progressDialog->width() - 45, corner.y() - progressDialog->height() - 50);
}

// Moves what has arrived so far into the hash and the file. Reading empties the reply's buffer, so
// both must be fed from the same block, in order of arrival. onUpdateDownloaded calls this once
// more for the remainder.
void CUpdater::onDataReady()
{
    if (!download || !targetFile)
        return;
    const QByteArray data = download->readAll();
    digest.addData(data);
    targetFile->write(data);
    targetFile->flush();
}

void CUpdater::onCancel()
{
    // The abort below is queued, so the download may finish successfully before it runs. The flag
    // makes onUpdateDownloaded discard the file in that case; an abort that does take effect
    // arrives there as an error.
    cancelled = true;
    removeProgressDialog();
    // Aborting ends the reply at once, and its ending shows a message box:
    // that waits for the event loop, out of the Cancel button's click, which
    // the closing progress dialog is about to take away.
    if (download)
        QMetaObject::invokeMethod(download, &QNetworkReply::abort, Qt::QueuedConnection);
}

void CUpdater::removeProgressDialog()
{
    if (!progressDialog)
        return;
    // The member is cleared first, so a late progress signal or a second call finds no dialog.
    QProgressDialog* dialog = progressDialog;
    progressDialog = nullptr;
    // Closing a QProgressDialog emits canceled, which would start onCancel; the connection has to
    // go before close.
    dialog->disconnect(this);
    dialog->close();
    dialog->deleteLater();
}

void CUpdater::onDownloadProgress(qint64 received, qint64 total)
{
    // The total is -1 when the server gives no length, and the bar then stays where it is.
    // Otherwise 300 of 1200 bytes give 25.
    if (total > 0 && progressDialog) {
        progressDialog->setMaximum(100);
        progressDialog->setValue(int(received * 100 / total));
    }
}

void CUpdater::onUpdateDownloaded()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        removeProgressDialog();
        // The temporary file goes: nothing partial stays in Downloads.
        delete targetFile;
        targetFile = nullptr;
        showError(tr("Error"), tr("There was a problem while downloading update file: ") + CWebService::ErrorText(reply));
        end();
        return;
    }
    // Bytes still buffered when the reply ends must be hashed and written before the digest is
    // read. The reply is still alive here, since deleteLater acts only in the event loop.
    onDataReady();
    removeProgressDialog();
    if (cancelled || !targetFile) {
        delete targetFile;
        targetFile = nullptr;
        end();
        return;
    }
    const bool written = targetFile->flush() && targetFile->error() == QFileDevice::NoError;
    if (!written || digest.result() != expectedDigest) {
        qDebug("[Updater] Downloaded file refused: %s", written ? "its SHA-256 differs" : "it could not be written");
        delete targetFile;
        targetFile = nullptr;
        showError(tr("Error"), written ? tr("The downloaded update file does not match its SHA-256 checksum and "
                                            "was deleted")
                                       : tr("There was a problem while downloading update file"));
        end();
        return;
    }
    const QString folder = QFileInfo(targetFile->fileName()).absolutePath();
    QString finalPath;
    // Another program may take the name between the lookup and the rename, and rename does not
    // overwrite an existing file. A new name is therefore looked up for each of at most five
    // attempts.
    for (int attempt = 0; attempt < 5 && finalPath.isEmpty(); ++attempt) {
        const QString candidate = folder + "/" + UniqueFileName(folder, targetName);
        if (targetFile->rename(candidate))
            finalPath = candidate;
    }
    if (finalPath.isEmpty()) {
        delete targetFile;
        targetFile = nullptr;
        showError(tr("Error"), tr("There was a problem while downloading update file"));
        end();
        return;
    }
    // After the rename, the object would delete the file under its new name when destroyed.
    // Removal stays on until this point so that the failure branches above clean up by deleting
    // the object.
    targetFile->setAutoRemove(false);
    targetFile->close();
    delete targetFile;
    targetFile = nullptr;

    QMessageBox question(QMessageBox::Question, tr("Velumina Update"),
                         tr("Update download is done. Would you like to install it now?"),
                         QMessageBox::Yes | QMessageBox::No, parentWidget);
    question.setObjectName("updateQuestion");
    // Answering No leaves the checked installer in the folder under its final name.
    if (CPromptService::instance().run(&question) == QMessageBox::Yes)
        runUpdaterAndExit(finalPath);
    end();
}

QString CUpdater::UniqueFileName(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // exists follows symbolic links and reports false for a dangling one, so links are tested
    // separately and their names count as taken.
    if (!dir.exists(name) && !QFileInfo(dir.filePath(name)).isSymLink())
        return name;
    const QFileInfo info(name);
    // The number goes before the last suffix only: "setup-2.7.3.AppImage" becomes "setup-2.7.3
    // (1).AppImage", then "(2)" and so on. A name without a suffix gets no trailing dot.
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = QString("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        if (!dir.exists(candidate) && !QFileInfo(dir.filePath(candidate)).isSymLink())
            return candidate;
    }
}

void CUpdater::runUpdaterAndExit(QString file)
{
    // The program closes the usual way first: the user may still keep
    // working, or save the drawing.
    bool mayClose = true;
    // A set CloseRequest replaces the main window's question. With neither present, closing counts
    // as agreed.
    if (CloseRequest)
        mayClose = CloseRequest();
    else if (CRenderWindow::instance)
        mayClose = CRenderWindow::instance->shouldClose();
    if (!mayClose) {
        qDebug("[Updater] Installation postponed: the program keeps running");
        return;
    }
    // The installer is opened before quitting, so that a failure can still be reported and the
    // program keeps running.
    if (!CPlatform::OpenWithDesktop(file)) {
        showError(tr("Update error"), tr("There was an error whe tryed to run update file: ") + file);
        return;
    }
    if (Quit)
        Quit();
    else
        QCoreApplication::exit(0);
}
