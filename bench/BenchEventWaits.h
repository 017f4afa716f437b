#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// How long events posted to the main thread wait before it handles them:
// while started, a thread posts an event every few milliseconds, stamped
// with the time it was posted, as the window system posts a key or a click;
// the main thread's event loop handles them between what it does. The
// longest wait is what a user's key would have waited at worst.
class PostedEventWaits : public QObject
{
public:
    PostedEventWaits() { clock.start(); }
    ~PostedEventWaits() override { stop(); }

    PostedEventWaits(const PostedEventWaits&) = delete;
    PostedEventWaits& operator=(const PostedEventWaits&) = delete;

    // Starts posting, one event every `intervalMs`; the longest wait
    // counts from here.
    void start(int intervalMs = 5)
    {
        stop();
        longestNs = 0;
        posting = true;
        poster = std::thread([this, intervalMs] {
            while (posting.load()) {
                QCoreApplication::postEvent(this, new Stamped(clock.nsecsElapsed()));
                std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            }
        });
    }

    // Stops posting, handles what is still waiting, and returns the longest
    // wait in milliseconds.
    double stop()
    {
        if (poster.joinable()) {
            posting = false;
            poster.join();
            QCoreApplication::sendPostedEvents(this, StampedType);
        }
        return double(longestNs) / 1e6;
    }

    double longestMs() const { return double(longestNs) / 1e6; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != StampedType)
            return QObject::event(e);
        longestNs = std::max(longestNs, clock.nsecsElapsed() - static_cast<Stamped*>(e)->postedNs);
        return true;
    }

private:
    static constexpr QEvent::Type StampedType = QEvent::Type(QEvent::User + 531);
    struct Stamped : QEvent {
        explicit Stamped(qint64 ns)
            : QEvent(StampedType), postedNs(ns)
        {
        }
        qint64 postedNs;
    };

    QElapsedTimer clock;
    std::thread poster;
    std::atomic<bool> posting{false};
    qint64 longestNs = 0;
};
