#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>

class QNetworkReply;
class QTemporaryFile;
class QWidget;

// Downloads the installer of a new version. The service's description
// "/downloadinfo.json" names, under this platform's key, the installer's
// path on the service and, under the key followed by "-sha256", its SHA-256
// in hexadecimal:
//   {"linux": "downloads/velumina-2.7.3.AppImage", "linux-sha256": "9f86..."}
// The installer is written to a temporary file in the Downloads folder,
// checked against that digest and only then given its own name (one not
// taken yet); a failed or cancelled download leaves nothing behind. On the
// user's word, and once the main window agreed to close, the installer is
// handed to the system's opener and the program quits. The updater
// deletes itself when its work ends.
class CUpdater : public QObject
{
    Q_OBJECT

public:
    explicit CUpdater(QWidget* parent);
    ~CUpdater() override;

    void checkForUpdate();
    static QString getPlatformKey();
    static QString getDownloadDirectory();
    // Downloads the installer at a path relative to the service; the
    // digest it must have comes from the description.
    void downloadUpdateFile(QString path);
    void runUpdaterAndExit(QString file);

    QProgressDialog* getProgressDialog() const { return progressDialog.data(); }

    // A name in folder not taken yet: name itself, or "base (n).suffix".
    static QString UniqueFileName(const QString& folder, const QString& name);

    // How the program is asked to close before the installer runs (the
    // main window's exit question when unset) and how it quits
    // (QCoreApplication::exit when unset).
    static std::function<bool()> CloseRequest;
    static std::function<void()> Quit;

private slots:
    void onJsonDownloaded();
    void onDownloadProgress(qint64 received, qint64 total);
    void onUpdateDownloaded();
    void onDataReady();
    void onCancel();

private:
    void showError(const QString& title, const QString& text);
    void removeProgressDialog();
    void placeProgressDialog();
    void end();

    QWidget* parentWidget = nullptr;
    QNetworkAccessManager manager;
    bool cancelled = false;
    QPointer<QProgressDialog> progressDialog;
    QTemporaryFile* targetFile = nullptr;
    QString targetName;
    QByteArray expectedDigest;
    QCryptographicHash digest{QCryptographicHash::Sha256};
    QPointer<QNetworkReply> download;
};
