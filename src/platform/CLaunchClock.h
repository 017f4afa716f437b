#pragma once

#include <QtGlobal>

// Time and resident memory since the program was loaded, written to the
// debug log at the steps of the start ("Start-up: main window built at
// 412 ms, 96 MB resident"), so that a launch can be timed step by step from
// its log alone.
class CLaunchClock
{
public:
    CLaunchClock() = delete;

    // Milliseconds since the program was loaded.
    static qint64 ElapsedMs();
    // Resident memory of the process in bytes, 0 where the system does not
    // tell.
    static qint64 ResidentBytes();
    // Writes the step with the time and memory at this moment.
    static void Mark(const char* step);
    // Marks the first frame the canvas shows, once per run.
    static void MarkFirstFrame();
};
