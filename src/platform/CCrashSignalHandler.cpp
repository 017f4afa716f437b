#include "platform/CCrashSignalHandler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

namespace {

const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int fatalSignalCount = int(sizeof(fatalSignals) / sizeof(fatalSignals[0]));

const char* const pendingPrefix = ".pending-";

// What the handler needs, made before any signal can come. The handler
// reads it only; Install and Uninstall change it with the handler off.
struct Prepared {
    int fd = -1;
    QByteArray pendingPath;
    QByteArray reportPath;
    QByteArray header;
    struct sigaction previous[fatalSignalCount];
    bool installed = false;
};

Prepared prepared;
volatile sig_atomic_t handling = 0;

// A stack for the handler of its own, so that a stack overflow is reported
// too: this one for the installing thread, one of ThreadStack's for every
// other thread. The handler uses under 7 KiB of it (measured on a thread
// whose own stack had overflowed: the frames of backtrace's unwinder and of
// backtrace_symbols_fd), so a stack of half this size would still do.
constexpr size_t HandlerStackBytes = 64 * 1024;
alignas(16) char handlerStack[HandlerStackBytes];

bool hasHandlerStack()
{
    stack_t current;
    return ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
}

// The handler's stack of one thread, mapped below an inaccessible page (so
// that the handler itself overflowing faults instead of writing over other
// memory) and given back when the thread ends.
class ThreadStack
{
public:
    ThreadStack()
    {
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        guardBytes = page;
        void* mapped = ::mmap(nullptr, guardBytes + HandlerStackBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        ::mprotect(mapped, guardBytes, PROT_NONE);
        stack_t stack;
        std::memset(&stack, 0, sizeof(stack));
        stack.ss_sp = static_cast<char*>(mapped) + guardBytes;
        stack.ss_size = HandlerStackBytes;
        if (::sigaltstack(&stack, nullptr) != 0) {
            ::munmap(mapped, guardBytes + HandlerStackBytes);
            return;
        }
        memory = mapped;
    }
    ~ThreadStack()
    {
        if (!memory)
            return;
        stack_t off;
        std::memset(&off, 0, sizeof(off));
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(memory, guardBytes + HandlerStackBytes);
    }
    ThreadStack(const ThreadStack&) = delete;
    ThreadStack& operator=(const ThreadStack&) = delete;

private:
    void* memory = nullptr;
    size_t guardBytes = 0;
};

// Every thread of the process gets its handler's stack before its own work
// begins, whoever starts it: the program, Qt (its pool and network threads),
// the GL driver's rasterizer threads or the sound library. They all start
// their threads through pthread_create, which this program defines over the
// system's: it starts each thread in startWithHandlerStack, which prepares
// the thread (its stack, and the fatal signals let through) and then calls
// the thread's own function. The stack is freed by PrepareThread's
// thread_local when the thread ends, also by pthread_exit or cancellation.
//
// This may run before main (a library's constructor can start a thread):
// it uses only what is constant-initialized, malloc and dlsym.

using ThreadFunction = void* (*)(void*);
using CreateThreadFunction = int (*)(pthread_t*, const pthread_attr_t*, ThreadFunction, void*);

struct ThreadStart {
    ThreadFunction function;
    void* argument;
};

void* startWithHandlerStack(void* started)
{
    const ThreadStart start = *static_cast<ThreadStart*>(started);
    std::free(started);
    CCrashSignalHandler::PrepareThread();
    // A library may start its threads with nearly every signal blocked (the
    // GL driver lets only SIGSEGV and SIGSYS through): the kernel ends the
    // process at a fault of a blocked signal with no handler run.
    sigset_t fatal;
    sigemptyset(&fatal);
    for (const int number : fatalSignals)
        sigaddset(&fatal, number);
    ::pthread_sigmask(SIG_UNBLOCK, &fatal, nullptr);
    return start.function(start.argument);
}

std::atomic<CreateThreadFunction> systemCreateThread{nullptr};

// The pthread_create ours stands in front of: the address sanitizer's when
// the program is built with it (its runtime defines pthread_create as a weak
// symbol, which ours replaces; its own keeps track of the thread and gives
// the thread a handler's stack too), otherwise the system's.
CreateThreadFunction nextCreateThread()
{
    if (__interceptor_pthread_create)
        return __interceptor_pthread_create;
    CreateThreadFunction create = systemCreateThread.load(std::memory_order_acquire);
    if (!create) {
        create = reinterpret_cast<CreateThreadFunction>(::dlsym(RTLD_NEXT, "pthread_create"));
        systemCreateThread.store(create, std::memory_order_release);
    }
    return create;
}

// Async-signal-safe writing: no allocation, no locks, no stdio.

void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    writeAll(fd, text, length);
}

void writeNumber(int fd, unsigned long value, unsigned base)
{
    char digits[32];
    int at = int(sizeof(digits));
    do {
        const unsigned digit = unsigned(value % base);
        digits[--at] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0 && at > 0);
    writeAll(fd, digits + at, sizeof(digits) - size_t(at));
}

const char* signalName(int number)
{
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void onFatalSignal(int number, siginfo_t* info, void*)
{
    if (!handling) {
        handling = 1;
        const int savedErrno = errno;
        const int fd = prepared.fd;
        if (fd >= 0) {
            writeAll(fd, prepared.header.constData(), size_t(prepared.header.size()));
            writeText(fd, "Signal: ");
            writeNumber(fd, unsigned(number), 10);
            writeText(fd, " (");
            writeText(fd, signalName(number));
            writeText(fd, ")\n");
            if (info && info->si_code <= 0) {
                writeText(fd, "Sent by process: ");
                writeNumber(fd, unsigned(info->si_pid), 10);
                writeText(fd, "\n");
            } else if (info && number != SIGABRT) {
                writeText(fd, "Address: 0x");
                writeNumber(fd, reinterpret_cast<unsigned long>(info->si_addr), 16);
                writeText(fd, "\n");
            }
            writeText(fd, "Backtrace:\n");
            void* frames[64];
            const int count = backtrace(frames, 64);
            backtrace_symbols_fd(frames, count, fd);
            ::fsync(fd);
            ::close(fd);
            ::rename(prepared.pendingPath.constData(), prepared.reportPath.constData());
        }
        errno = savedErrno;
    }
    // The handler ran once (SA_RESETHAND): the signal now ends the process
    // as it would have without it.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

bool processIsAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Unused report files of earlier runs that did not end normally and are no
// longer running.
void removeStalePendingFiles(const QDir& folder)
{
    const QStringList names =
        folder.entryList({QString(pendingPrefix) + "*"}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = name.mid(int(std::strlen(pendingPrefix))).toLongLong(&ok);
        if (ok && !processIsAlive(pid))
            QFile::remove(folder.filePath(name));
    }
}

// The folder, made private when this call makes it; an existing folder must
// be a real folder of the user's own and keeps its permissions.
bool prepareFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (::lstat(native.constData(), &status) != 0) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return false;
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (::lstat(native.constData(), &status) != 0)
            return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid();
}

} // namespace

bool CCrashSignalHandler::Install(const QString& folder, const QByteArray& programName, const QByteArray& version)
{
    Uninstall();
    if (folder.isEmpty() || !prepareFolder(folder)) {
        qWarning("CCrashSignalHandler: no crash reports folder at [%s]", qPrintable(folder));
        return false;
    }
    const QDir dir(folder);
    removeStalePendingFiles(dir);

    const qint64 pid = qint64(::getpid());
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const QString reportName =
        QString("Velumina64_%1_%2.crash").arg(started.toString("yyyy-MM-dd-HHmmss")).arg(pid);
    prepared.pendingPath = QFile::encodeName(dir.absoluteFilePath(pendingPrefix + QString::number(pid)));
    prepared.reportPath = QFile::encodeName(dir.absoluteFilePath(reportName));
    ::unlink(prepared.pendingPath.constData());
    const int fd = ::open(prepared.pendingPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        qWarning("CCrashSignalHandler: cannot make [%s]: %s", prepared.pendingPath.constData(),
                 std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);
    prepared.fd = fd;
    prepared.header = programName + " " + version + " ended by a fatal signal\n" +
                      "Process: " + QByteArray::number(pid) + "\n" +
                      "Started: " + started.toString("yyyy-MM-dd HH:mm:ss").toLatin1() + " UTC\n";

    // backtrace loads its unwinder on first use, which allocates: that
    // happens here, not in the handler.
    void* frame[1];
    backtrace(frame, 1);

    if (!hasHandlerStack()) {
        stack_t stack;
        std::memset(&stack, 0, sizeof(stack));
        stack.ss_sp = handlerStack;
        stack.ss_size = sizeof(handlerStack);
        ::sigaltstack(&stack, nullptr);
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < fatalSignalCount; ++i)
        ::sigaction(fatalSignals[i], &action, &prepared.previous[i]);
    handling = 0;
    prepared.installed = true;
    return true;
}

void CCrashSignalHandler::Uninstall()
{
    if (!prepared.installed)
        return;
    for (int i = 0; i < fatalSignalCount; ++i)
        ::sigaction(fatalSignals[i], &prepared.previous[i], nullptr);
    ::close(prepared.fd);
    ::unlink(prepared.pendingPath.constData());
    prepared.fd = -1;
    prepared.installed = false;
}

bool CCrashSignalHandler::IsInstalled()
{
    return prepared.installed;
}

void CCrashSignalHandler::PrepareThread()
{
    // A thread that has one (the installing thread, or one a sanitizer
    // gave its own) keeps it.
    static thread_local bool done = false;
    if (done)
        return;
    done = true;
    if (!hasHandlerStack()) {
        static thread_local ThreadStack stack;
    }
}

QString CCrashSignalHandler::ReportFilePath()
{
    return prepared.installed ? QFile::decodeName(prepared.reportPath) : QString();
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, ThreadFunction function,
                              void* argument) noexcept
{
    const CreateThreadFunction create = nextCreateThread();
    auto* started = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (!create || !started) {
        std::free(started);
        return EAGAIN;
    }
    *started = ThreadStart{function, argument};
    const int result = create(thread, attributes, startWithHandlerStack, started);
    if (result != 0)
        std::free(started);
    return result;
}
