#pragma once

#include <QtGlobal>

#include <unistd.h>

#include "platform/CPlatform.h"

// Shows the program a machine of `bytes` of physical memory while it lives:
// the system's answer to how many pages of memory there are
// (sysconf(_SC_PHYS_PAGES)) is that size, everything else the system's own.
// The memory budget and every share of it follow from that answer.
class MachineMemory
{
public:
    explicit MachineMemory(qint64 bytes) : saved(CPlatform::SystemConfiguration)
    {
        pages = long(bytes / ::sysconf(_SC_PAGESIZE));
        CPlatform::SystemConfiguration = &answer;
    }
    ~MachineMemory() { CPlatform::SystemConfiguration = saved; }
    MachineMemory(const MachineMemory&) = delete;
    MachineMemory& operator=(const MachineMemory&) = delete;

private:
    static long answer(int name) { return name == _SC_PHYS_PAGES ? pages : ::sysconf(name); }

    static inline long pages = 0;
    long (*saved)(int);
};
