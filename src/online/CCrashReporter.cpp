/*
 * Asks for the user's consent and details, then posts them with the crash dump as a multipart
 * form. run shows the two dialogs in turn and hands the answers to startUpload, which returns as
 * soon as the request is under way. The outcome arrives later in onReplyFinished, which tells the
 * user and emits uploadFinished. The gathered reports are deleted on a refusal in either dialog or
 * after a successful reply, and are kept otherwise.
 */
#include "online/CCrashReporter.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "online/CCrashDetectedDialog.h"
#include "online/CCrashHandler.h"
#include "online/CCrashUserInfoDialog.h"
#include "online/CWebService.h"
#include "prompt/CPromptService.h"

namespace {

const char* const uploadPath = "/crash_report/receive.php";

QString errorName(QNetworkReply::NetworkError error)
{
    // valueToKey gives null for a value the enum does not have, and the result is then an empty
    // string.
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

} // namespace

// The manager is a child of the reporter and carries the upload, so the reporter must live until
// uploadFinished. Every reply of this manager ends in onReplyFinished.
CCrashReporter::CCrashReporter(const QString& dumpFilePath, QObject* parent)
    : QObject(parent), dumpFile(dumpFilePath), manager(new QNetworkAccessManager(this))
{
    connect(manager, &QNetworkAccessManager::finished, this, &CCrashReporter::onReplyFinished);
}

// False covers both a refusal and a web service that is off; only the refusal deletes the reports.
bool CCrashReporter::run(QWidget* parent)
{
    {
        // The inner block destroys the first dialog before the second one is created.
        CCrashDetectedDialog detected(parent);
        CPromptService::instance().run(&detected);
        if (!detected.shouldSend()) {
            // The user chose not to send these reports: they are not offered again.
            WinCrashHandler::DeleteGatheredReports();
            return false;
        }
    }
    CCrashUserInfoDialog details(parent);
    // Cancel, Escape or closing the second dialog counts as declining, just like a no in the
    // first.
    if (CPromptService::instance().run(&details) != QDialog::Accepted) {
        WinCrashHandler::DeleteGatheredReports();
        return false;
    }
    return startUpload(details.userName(), details.userEmail(), details.description());
}

QByteArray CCrashReporter::InfoJson(const QString& name, const QString& email, const QString& description)
{
    QJsonObject info;
    info.insert("name", name);
    info.insert("email", email);
    info.insert("description", description);
    return QJsonDocument(info).toJson(QJsonDocument::Compact);
}

bool CCrashReporter::startUpload(const QString& name, const QString& email, const QString& description)
{
    // Checked before anything is allocated, so this early return has nothing to release and emits
    // no signal.
    const QUrl url = CWebService::UrlFor(uploadPath);
    if (!url.isValid()) {
        qDebug("[CrashReporter] No service host: the report stays for the next start");
        return false;
    }
    QNetworkRequest request = CWebService::RequestFor(
        url, "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
             "Safari/537.36");
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("Accept-Language", "pt-BR,pt;q=0.9,en;q=0.8");

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QByteArray json = InfoJson(name, email, description);
    QHttpPart infoPart;
    infoPart.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain; charset=utf-8");
    infoPart.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"info\"; filename=\"info.json\"");
    infoPart.setBody(json);
    multiPart->append(infoPart);

    // The part reads the file while the upload runs and does not own it. As a child of multiPart
    // the file stays open until the whole form is deleted.
    auto* file = new QFile(dumpFile, multiPart);
    const bool dumpOpened = file->open(QIODevice::ReadOnly);
    // When the dump cannot be opened, the request still goes out with the info part alone.
    if (dumpOpened) {
        QHttpPart dumpPart;
        dumpPart.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        dumpPart.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QString("form-data; name=\"dump\"; filename=\"%1\"").arg(QFileInfo(dumpFile).fileName()));
        dumpPart.setBodyDevice(file);
        multiPart->append(dumpPart);
    }

    QNetworkReply* reply = manager->post(request, multiPart);
    // post does not take ownership of the form. With the reply as parent it lives as long as the
    // transfer and is deleted together with the reply.
    multiPart->setParent(reply);
    CWebService::Guard(reply, "[CrashReporter]");
    // The reply is also the context object of both lambdas, so the connections end with it.
    connect(reply, &QNetworkReply::uploadProgress, reply, [](qint64 sent, qint64 total) {
        qDebug() << "[CrashReporter] Upload progress:" << sent << "/" << total;
    });
    connect(reply, &QNetworkReply::errorOccurred, reply,
            [](QNetworkReply::NetworkError error) {
                qDebug() << "[CrashReporter] ERRO na requisicao, codigo:" << errorName(error);
            });

    // The log names the address and sizes, never the user's details.
    qDebug() << "[CrashReporter] POST iniciado para:" << url.toString();
    qDebug() << "[CrashReporter] JSON size:" << json.size() << "bytes";
    qDebug() << "[CrashReporter] Dump file existe:" << (dumpOpened ? "true" : "false");
    return true;
}

// Runs once per upload, for success and failure alike. The branches differ in the message box, the
// fate of the reports and the arguments of uploadFinished.
void CCrashReporter::onReplyFinished(QNetworkReply* reply)
{
    const QString errorText = CWebService::ErrorText(reply);
    qDebug() << "[CrashReporter] onReplyFinished chamado! Error:" << errorName(reply->error()) << errorText;
    qDebug() << "[CrashReporter] HTTP status:"
             << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // At most 4096 bytes of the answer are logged, however long the page is.
    qDebug() << "[CrashReporter] Resposta:" << QString::fromUtf8(reply->readAll().left(4096));
    // Deletion is deferred because a reply must not be deleted inside a slot called by its
    // manager's finished signal; it is still valid for the check below.
    reply->deleteLater();

    // Qt also reports HTTP failures here: a 404, for instance, sets ContentNotFoundError even
    // though the server answered.
    if (reply->error() != QNetworkReply::NoError) {
        QMessageBox box(QMessageBox::Warning, tr("Submission failed"),
                        tr("Unable to send the error report at this time.\n\n") + errorText, QMessageBox::Ok,
                        nullptr);
        box.setObjectName("crashReportFailed");
        CPromptService::instance().run(&box);
        // The reports are left in place on this path, so they can be offered again.
        emit uploadFinished(false, errorText);
        return;
    }
    // Sent: the reports need not be offered again.
    WinCrashHandler::DeleteGatheredReports();
    QMessageBox box(QMessageBox::Information, tr("Report sent"),
                    tr("Error report sent successfully!\n\nThank you for helping us improve Velumina. We will "
                       "contact you if necessary."),
                    QMessageBox::Ok, nullptr);
    box.setObjectName("crashReportSent");
    CPromptService::instance().run(&box);
    // Emitted after the message box has returned, so a listener may then dispose of the reporter
    // with deleteLater.
    emit uploadFinished(true, "OK");
}
