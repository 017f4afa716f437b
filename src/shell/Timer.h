#pragma once

#include <cstdint>

// Stopwatch on the system clock (gettimeofday). A new stopwatch counts as
// running from the clock's zero until start() is called.
class Timer
{
public:
    Timer();
    ~Timer();

    void start();
    void stop();

    double getElapsedTime();   // seconds, the same as getElapsedTimeInSec
    double getElapsedTimeInSec();
    double getElapsedTimeInMilliSec();
    double getElapsedTimeInMicroSec();

private:
    struct ClockReading {
        std::int64_t seconds = 0;
        std::int32_t microseconds = 0;
    };

    static ClockReading readClock();

    double startTimeInMicroSec = 0.0;
    double endTimeInMicroSec = 0.0;
    int stopped = 0;
    ClockReading startCount;
    ClockReading endCount;
};
