#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;

// Asks the web service for the current version text ("/currentver.txt")
// and reports it with onVersion. One checker serves one request and then
// deletes itself; with no service host it sends nothing and goes at once.
class CVersionChecker : public QObject
{
    Q_OBJECT

public:
    explicit CVersionChecker(QObject* parent = nullptr);

    QByteArray downloadedData() const { return lastReply; }

    // A checker without parent whose answer goes to the main window's
    // onVersion; what the start screen and the new-project dialog start
    // when they close.
    static CVersionChecker* StartForMainWindow();

    // The served text up to its first zero byte, read as Latin-1.
    static QString VersionText(const QByteArray& body);

signals:
    void onVersion(QString version);

private slots:
    void fileDownloaded(QNetworkReply* reply);

private:
    QNetworkAccessManager manager;
    QByteArray lastReply;
};
