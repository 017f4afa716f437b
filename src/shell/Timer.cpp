/*
 * Measures the time between two clock readings. start() takes the first and stop() the second;
 * while running, each query takes a fresh end reading instead. The other units are scaled from the
 * microsecond result.
 */
#include "shell/Timer.h"

#include <sys/time.h>

Timer::Timer() = default;

Timer::~Timer() = default;

Timer::ClockReading Timer::readClock()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    ClockReading reading;
    reading.seconds = static_cast<std::int64_t>(now.tv_sec);
    reading.microseconds = static_cast<std::int32_t>(now.tv_usec);
    return reading;
}

void Timer::start()
{
    stopped = 0;
    startCount = readClock();
}

void Timer::stop()
{
    stopped = 1;
    endCount = readClock();
}

double Timer::getElapsedTimeInMicroSec()
{
    // After stop() the end reading stays fixed, so repeated queries agree.
    if (!stopped)
        endCount = readClock();

    startTimeInMicroSec = static_cast<double>(startCount.seconds) * 1000000.0 + startCount.microseconds;
    endTimeInMicroSec = static_cast<double>(endCount.seconds) * 1000000.0 + endCount.microseconds;
    // Whole times are subtracted, so no borrow is needed: 2 s 900000 to 3 s 100000 gives 200000.
    return endTimeInMicroSec - startTimeInMicroSec;
}

double Timer::getElapsedTimeInMilliSec()
{
    return getElapsedTimeInMicroSec() * 0.001;
}

double Timer::getElapsedTimeInSec()
{
    return getElapsedTimeInMicroSec() * 0.000001;
}

double Timer::getElapsedTime()
{
    return getElapsedTimeInSec();
}
