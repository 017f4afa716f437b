#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "colour/ColourTestSupport.h"
#include "online/CWebService.h"
#include "online/TestHttpsServer.h"

// A local service the program is pointed at through "serviceHost".
class OnlineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationVersion(VELUMINA_VERSION);
        server = std::make_unique<TestHttpsServer>();
        ASSERT_TRUE(server->isListening());
        ASSERT_FALSE(TestHttpsServer::authority().isNull()) << "openssl made no test authority";
        CWebService::SetHost(server->address());
    }

    void TearDown() override
    {
        CWebService::SetHost(QString());
        server->release();
        server.reset();
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    std::unique_ptr<TestHttpsServer> server;
};

// Runs fn on the next modal widget of type T (polled every 20 ms, for up
// to two minutes); other modal windows, such as the start screen, are
// left alone. A dialog the handler leaves open is rejected.
template <typename T>
void onNextModalOf(std::function<void(T*)> fn)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, tries] {
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal) {
            if (++*tries > 6000) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        QPointer<T> guard(modal);
        fn(modal);
        if (guard && guard->isVisible())
            guard->reject();
    });
    timer->start(20);
}

// What a message box said; the box is answered with the given button.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    bool seen = false;
};

inline void answerNextBox(std::shared_ptr<SeenBox> seen, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    onNextModal([seen, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << "expected a message box, got " << modal->windowTitle().toStdString();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->parent = box->parentWidget();
        seen->seen = true;
        if (QAbstractButton* answer = box->button(button))
            answer->click();
    });
}
