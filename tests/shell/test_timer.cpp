/*
 * Checks a stopwatch against the system clock: its readings before any start, after a stop and
 * while running, with sleeps setting the least time that must have passed.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <sys/time.h>

#include "shell/Timer.h"

namespace {

double clockNowInMicroSec()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    return double(now.tv_sec) * 1000000.0 + double(now.tv_usec);
}

// With no start recorded, the reading is the time since the clock's zero, so it has to lie between
// the two direct clock readings.
TEST(Timer, NeverStartedCountsFromTheClocksZero)
{
    Timer timer;
    const double before = clockNowInMicroSec();
    const double elapsed = timer.getElapsedTimeInMicroSec();
    const double after = clockNowInMicroSec();
    EXPECT_GE(elapsed, before);
    EXPECT_LE(elapsed, after);
}

TEST(Timer, StoppedReadingsStayFixedUntilNextStart)
{
    Timer timer;
    timer.start();
    QThread::msleep(20);
    timer.stop();

    const double micro = timer.getElapsedTimeInMicroSec();
    EXPECT_GE(micro, 20000.0);
    QThread::msleep(5);
    EXPECT_EQ(timer.getElapsedTimeInMicroSec(), micro);
    EXPECT_DOUBLE_EQ(timer.getElapsedTimeInMilliSec(), micro * 0.001);
    EXPECT_DOUBLE_EQ(timer.getElapsedTimeInSec(), micro * 0.000001);
    EXPECT_EQ(timer.getElapsedTime(), timer.getElapsedTimeInSec());

    // Starting again drops the old interval: the new reading must be below the 20,000 microseconds
    // or more measured before.
    timer.start();
    EXPECT_LT(timer.getElapsedTimeInMicroSec(), micro);
}

TEST(Timer, RunningReadingsGrow)
{
    Timer timer;
    timer.start();
    const double first = timer.getElapsedTimeInMicroSec();
    QThread::msleep(10);
    const double second = timer.getElapsedTimeInMicroSec();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second - first, 10000.0);
}

} // namespace
