#pragma once

#include <QString>

// Qt 5's JSON parser loses the value of a key that appears twice in one
// object. Its blocks cannot be told apart in a leak report: Qt is built
// without frame pointers and the parser's functions are not exported, so
// the stack is the allocator and one nameless frame of Qt's core library,
// and naming that library would also hide our own leaks made under Qt's
// signal dispatch. Tests that feed such an input to a reader pause the leak
// check while they read it.

// Whether reading the file meets that fault of Qt's parser: the fuzz
// inputs kept because they repeat a key.
bool repeatsAJsonKey(const QString& file);

// While one that pauses lives, nothing this thread allocates is reported as
// a leak. Does nothing in builds without the address checks.
class LeakCheckPause
{
public:
    explicit LeakCheckPause(bool pause);
    ~LeakCheckPause();
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;

private:
    bool paused = false;
};
