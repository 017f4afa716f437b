#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// Offers a gathered crash dump for upload: asks whether to send it, asks
// for contact details, and posts both to the web service in one multipart
// request. Nothing is sent without the user's two confirmations. The
// gathered reports are deleted once the upload succeeded or the user
// declined; a failed upload keeps them for the next start.
class CCrashReporter : public QObject
{
    Q_OBJECT

public:
    CCrashReporter(const QString& dumpFilePath, QObject* parent = nullptr);

    // Runs the two dialogs and starts the upload. True when it started.
    bool run(QWidget* parent);
    // Sends the details and the dump. False (and no request) when the web
    // service is off.
    bool startUpload(const QString& name, const QString& email, const QString& description);

    // The "info" part's text: compact JSON of the three members.
    static QByteArray InfoJson(const QString& name, const QString& email, const QString& description);

signals:
    void uploadFinished(bool success, QString message);

private slots:
    void onReplyFinished(QNetworkReply* reply);

private:
    QString dumpFile;
    QNetworkAccessManager* manager = nullptr;
};
