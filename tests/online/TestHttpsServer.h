#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

// A small HTTPS server on 127.0.0.1 for the online features' tests. Its
// certificate authority and server certificate are made with openssl when
// the first server starts; the client side of the process then trusts
// that authority and nothing else. Each request is recorded as received,
// and answered from a table of routes by path.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct TestRoute {
    TestRoute(int status = 200, const QByteArray& body = QByteArray(), const QByteArray& contentType = "text/plain")
        : status(status), body(body), contentType(contentType)
    {
    }

    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain";
    QList<QPair<QByteArray, QByteArray>> headers;
    // >= 0: send only this many body bytes and hold the rest until release().
    int holdAfter = -1;
};

// One part of a multipart/form-data body.
struct FormPart {
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

inline QList<FormPart> parseMultipart(const RecordedRequest& request)
{
    QList<FormPart> parts;
    const QByteArray type = request.header("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    int from = request.body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        if (request.body.mid(from, 2) == "--")
            break;
        from += 2; // CRLF after the delimiter
        const int next = request.body.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        const QByteArray whole = request.body.mid(from, next - from);
        const int split = whole.indexOf("\r\n\r\n");
        FormPart part;
        for (const QByteArray& line : whole.left(split).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                part.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        part.body = whole.mid(split + 4);
        parts << part;
        from = next + 2;
    }
    return parts;
}

class TestHttpsServer : public QTcpServer
{
public:
    TestHttpsServer()
    {
        ensureCertificates();
        listen(QHostAddress::LocalHost, 0);
    }

    ~TestHttpsServer() override { close(); }

    QString address() const { return QString("https://127.0.0.1:%1").arg(serverPort()); }

    void route(const QByteArray& path, const TestRoute& answer) { routes.insert(path, answer); }

    QList<RecordedRequest> requests;

    // Sends what held routes kept back and closes their connections.
    void release()
    {
        for (const QPointer<QSslSocket>& socket : held) {
            if (!socket)
                continue;
            socket->write(socket->property("rest").toByteArray());
            socket->disconnectFromHost();
        }
        held.clear();
    }
    int heldCount() const { return held.size(); }

    // The certificate authority's certificate, made once per process.
    static QSslCertificate authority() { return ensureCertificates().ca; }

    // Processes events until the condition holds; a long wait, so a loaded
    // machine never fails a test by being slow.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 120000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Objects that end their work delete themselves later.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        const Certificates& certificates = ensureCertificates();
        socket->setLocalCertificate(certificates.server);
        socket->setPrivateKey(certificates.key);
        socket->setProtocol(QSsl::TlsV1_2OrLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] { onData(socket); });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    struct Certificates {
        QSslCertificate ca;
        QSslCertificate server;
        QSslKey key;
    };

    static bool runOpenssl(const QStringList& arguments)
    {
        QProcess openssl;
        openssl.start("openssl", arguments);
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static const Certificates& ensureCertificates()
    {
        static Certificates certificates = [] {
            Certificates made;
            QTemporaryDir dir;
            const QString d = dir.path() + "/";
            {
                QFile ext(d + "server.ext");
                if (ext.open(QIODevice::WriteOnly))
                    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                              "extendedKeyUsage=serverAuth\n");
            }
            const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
            const bool ok =
                runOpenssl(QStringList{"req", "-x509"} + ec +
                           QStringList{"-keyout", d + "ca.key", "-out", d + "ca.crt", "-days", "3", "-subj",
                                       "/CN=Velumina Test Authority"}) &&
                runOpenssl(QStringList{"req"} + ec +
                           QStringList{"-keyout", d + "server.key", "-out", d + "server.csr", "-subj",
                                       "/CN=127.0.0.1"}) &&
                runOpenssl({"x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.crt", "-CAkey", d + "ca.key",
                            "-CAcreateserial", "-out", d + "server.crt", "-days", "3", "-extfile",
                            d + "server.ext"});
            if (ok) {
                made.ca = QSslCertificate(readFile(d + "ca.crt"), QSsl::Pem);
                made.server = QSslCertificate(readFile(d + "server.crt"), QSsl::Pem);
                made.key = QSslKey(readFile(d + "server.key"), QSsl::Ec, QSsl::Pem);
            }
            // The client trusts the test authority only.
            QSslConfiguration client = QSslConfiguration::defaultConfiguration();
            client.setCaCertificates({made.ca});
            QSslConfiguration::setDefaultConfiguration(client);
            return made;
        }();
        return certificates;
    }

    void onData(QSslSocket* socket)
    {
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        socket->setProperty("buffer", buffer);
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        RecordedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.header("content-length").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        socket->setProperty("buffer", QByteArray());
        requests << request;
        answer(socket, request);
    }

    void answer(QSslSocket* socket, const RecordedRequest& request)
    {
        const TestRoute answer = routes.value(request.path, TestRoute{404, "<html>Not found</html>", "text/html"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + reason(answer.status) + "\r\n";
        head += "Content-Type: " + answer.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        for (const auto& header : answer.headers)
            head += header.first + ": " + header.second + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (answer.holdAfter >= 0) {
            socket->write(head + answer.body.left(answer.holdAfter));
            socket->setProperty("rest", answer.body.mid(answer.holdAfter));
            held << socket;
            return;
        }
        socket->write(head + answer.body);
        socket->disconnectFromHost();
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    QMap<QByteArray, TestRoute> routes;
    QList<QPointer<QSslSocket>> held;
};
