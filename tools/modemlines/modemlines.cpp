// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// modemlines: DTR, RTS and CTS for a pseudo-terminal, which has no modem lines, so that a test can
// see what a program does to them. Preloaded (LD_PRELOAD) into the program under test, it takes
// over the calls the program makes on the terminal end named in the folder of DIAL_MODEM_LINES
// and does to the emulated lines what Linux does to a real serial port's:
//   - open() raises DTR and RTS, unless the terminal's speed is B0;
//   - setting the speed to B0 lowers both; leaving B0 raises DTR, and RTS unless CRTSCTS;
//   - the last close lowers both when HUPCL is set;
//   - TIOCMGET, TIOCMSET, TIOCMBIS and TIOCMBIC read and change them, and TIOCMGET also shows
//     CTS as the radio's end asserts it.
// Every change, each open and close, and the first call after each open are appended to the log
// in that folder with the time (modemlinerecord.h). glibc's termios functions make their ioctl()
// inside the C library, where a preloaded ioctl() never sees it, so they are taken over too.
//
// Plain C++ on the C library only, and not built with the sanitizers: it runs inside a
// sanitized program, whose runtime it calls through. Each function ends in the call it passes on,
// which the build makes a tail call (CMakeLists.txt).

#undef _FORTIFY_SOURCE

#include "modemlinerecord.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

extern "C" {
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
int __openat_2(int at, const char* path, int flags);
int __openat64_2(int at, const char* path, int flags);
}

namespace {

using modemlines::Record;

// The next definition of a C library function: the sanitizer's interceptor, else the library's.
template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

#define NEXT(name) next<decltype(&::name)>(#name)

struct Real
{
    decltype(&::open) open = NEXT(open);
    decltype(&::openat) openat = NEXT(openat);
    decltype(&::close) close = NEXT(close);
    decltype(&::read) read = NEXT(read);
    decltype(&::write) write = NEXT(write);
    decltype(&::ioctl) ioctl = NEXT(ioctl);
    decltype(&::tcgetattr) tcgetattr = NEXT(tcgetattr);
    decltype(&::tcsetattr) tcsetattr = NEXT(tcsetattr);
};

const Real& real()
{
    static const Real functions;
    return functions;
}

// Descriptors of the emulated device. Every read() and write() of the program asks, so the
// question takes no lock.
constexpr int trackedDescriptors = 4096;
std::array<std::atomic<bool>, trackedDescriptors> tracked{};

bool isTracked(int fd)
{
    return fd >= 0 && fd < trackedDescriptors && tracked[fd].load(std::memory_order_acquire);
}

// The emulated device's lines, and the descriptors opened with no call on them yet; under the lock.
// One device at a time: the simulator's terminal, named anew by each simulator started. Another
// device has its own lines, which start low.
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
struct Lines
{
    dev_t device = 0;
    bool dtr = false;
    bool rts = false;
    int opens = 0;
};
Lines lines;
std::array<bool, trackedDescriptors> awaitingFirstCall{};

class Locked
{
public:
    Locked() { pthread_mutex_lock(&lock); }
    ~Locked() { pthread_mutex_unlock(&lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

std::int64_t now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

std::string inFolder(const char* name)
{
    const char* folder = std::getenv(modemlines::folderVariable);
    return folder ? std::string(folder) + '/' + name : std::string();
}

// The first line of a file of the folder; empty when there is none.
std::string readLine(const char* name)
{
    const std::string path = inFolder(name);
    const int fd = path.empty() ? -1 : real().open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[4096];
    const ssize_t got = real().read(fd, text, sizeof text - 1);
    real().close(fd);
    std::string line(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    return line.substr(0, line.find('\n'));
}

// Appends a record with the lines as they are now. Called under the lock, so the log is in order.
void log(std::int64_t at, Record::Event event, std::string detail)
{
    const std::string path = inFolder(modemlines::logFile);
    const int fd = real().open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text =
        modemlines::format(Record{at, event, std::move(detail), lines.dtr, lines.rts}) + '\n';
    // One write, so a reader never sees half a record unless the disk is full.
    const ssize_t written = real().write(fd, text.data(), text.size());
    (void)written;
    real().close(fd);
}

bool atB0(const termios& settings)
{
    return cfgetospeed(&settings) == B0;
}

// What a change of the terminal's settings does to the lines, as the kernel's serial drivers do.
void changeSettings(const termios& before, const termios& after)
{
    if (!atB0(before) && atB0(after)) {
        lines.dtr = false;
        lines.rts = false;
    } else if (atB0(before) && !atB0(after)) {
        lines.dtr = true;
        if ((after.c_cflag & CRTSCTS) == 0)
            lines.rts = true;
    }
}

// A call on an emulated descriptor that changes the lines (or may): `change` runs under the lock
// and returns the call's result. The first call after an open is logged with the lines it left;
// a later call only when it changed them.
template <typename Change> int emulate(int fd, const char* name, Change change)
{
    const Locked held;
    const std::int64_t at = now();
    const Lines before = lines;
    const int result = change();
    if (std::exchange(awaitingFirstCall[fd], false))
        log(at, Record::Event::First, name);
    else if (lines.dtr != before.dtr || lines.rts != before.rts)
        log(at, Record::Event::Change, name);
    return result;
}

// A call on a descriptor that does nothing to the lines, noted only when it is the first.
void noteCall(int fd, const char* name)
{
    if (!isTracked(fd))
        return;
    const Locked held;
    if (std::exchange(awaitingFirstCall[fd], false))
        log(now(), Record::Event::First, name);
}

// The device of `fd` when it is the one the folder names.
std::optional<dev_t> emulatedDevice(int fd)
{
    if (fd < 0 || fd >= trackedDescriptors || std::getenv(modemlines::folderVariable) == nullptr)
        return std::nullopt;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode))
        return std::nullopt;
    const std::string terminal = readLine(modemlines::terminalFile);
    struct stat wanted
    {
    };
    if (terminal.empty() || ::stat(terminal.c_str(), &wanted) != 0 ||
        wanted.st_rdev != opened.st_rdev)
        return std::nullopt;
    return opened.st_rdev;
}

// After any kind of open: an emulated device raises its lines unless it is at B0.
int opened(int fd)
{
    const std::optional<dev_t> device = emulatedDevice(fd);
    if (!device)
        return fd;
    const int error = errno;
    termios settings{};
    const bool b0 = real().tcgetattr(fd, &settings) == 0 && atB0(settings);
    {
        const Locked held;
        if (lines.device != *device)
            lines = Lines{*device};
        if (!b0) {
            lines.dtr = true;
            lines.rts = true;
        }
        ++lines.opens;
        awaitingFirstCall[fd] = true;
        tracked[fd].store(true, std::memory_order_release);
        log(now(), Record::Event::Open, "fd " + std::to_string(fd));
    }
    errno = error;
    return fd;
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t)
                                                                      : 0;
}

// The ioctl() requests on the lines, emulated; the rest go to the terminal.
int lineRequest(int fd, unsigned long request, void* argument)
{
    int* bits = static_cast<int*>(argument);
    switch (request) {
    case TIOCMGET:
        *bits = (lines.dtr ? TIOCM_DTR : 0) | (lines.rts ? TIOCM_RTS : 0) |
                (readLine(modemlines::ctsFile) == "1" ? TIOCM_CTS : 0);
        return 0;
    case TIOCMSET:
        lines.dtr = (*bits & TIOCM_DTR) != 0;
        lines.rts = (*bits & TIOCM_RTS) != 0;
        return 0;
    case TIOCMBIS:
        lines.dtr = lines.dtr || (*bits & TIOCM_DTR) != 0;
        lines.rts = lines.rts || (*bits & TIOCM_RTS) != 0;
        return 0;
    case TIOCMBIC:
        lines.dtr = lines.dtr && (*bits & TIOCM_DTR) == 0;
        lines.rts = lines.rts && (*bits & TIOCM_RTS) == 0;
        return 0;
    case TCSETS:
    case TCSETSW:
    case TCSETSF: {
        termios before{};
        const bool known = real().tcgetattr(fd, &before) == 0;
        const int result = real().ioctl(fd, request, argument);
        termios after{};
        if (known && result == 0 && real().tcgetattr(fd, &after) == 0)
            changeSettings(before, after);
        return result;
    }
    default:
        return real().ioctl(fd, request, argument);
    }
}

const char* requestName(unsigned long request)
{
    switch (request) {
    case TIOCMGET:
        return "ioctl TIOCMGET";
    case TIOCMSET:
        return "ioctl TIOCMSET";
    case TIOCMBIS:
        return "ioctl TIOCMBIS";
    case TIOCMBIC:
        return "ioctl TIOCMBIC";
    case TCSETS:
    case TCSETSW:
    case TCSETSF:
        return "ioctl TCSETS";
    case TIOCSBRK:
        return "ioctl TIOCSBRK";
    case TIOCEXCL:
        return "ioctl TIOCEXCL";
    case TIOCGEXCL:
        return "ioctl TIOCGEXCL";
    default:
        return "ioctl";
    }
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(real().open(path, flags, mode));
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(real().open(path, flags | O_LARGEFILE, mode));
}

int openat(int at, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(real().openat(at, path, flags, mode));
}

int openat64(int at, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(real().openat(at, path, flags | O_LARGEFILE, mode));
}

int __open_2(const char* path, int flags)
{
    return opened(real().open(path, flags));
}

int __open64_2(const char* path, int flags)
{
    return opened(real().open(path, flags | O_LARGEFILE));
}

int __openat_2(int at, const char* path, int flags)
{
    return opened(real().openat(at, path, flags));
}

int __openat64_2(int at, const char* path, int flags)
{
    return opened(real().openat(at, path, flags | O_LARGEFILE));
}

int close(int fd)
{
    if (isTracked(fd)) {
        emulate(fd, "close", [fd] {
            termios settings{};
            const bool hangUp =
                real().tcgetattr(fd, &settings) == 0 && (settings.c_cflag & HUPCL) != 0;
            if (--lines.opens <= 0 && hangUp) {
                lines.dtr = false;
                lines.rts = false;
            }
            return 0;
        });
        const Locked held;
        log(now(), Record::Event::Close, "fd " + std::to_string(fd));
        tracked[fd].store(false, std::memory_order_release);
    }
    return real().close(fd);
}

int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (!isTracked(fd))
        return real().ioctl(fd, request, argument);
    return emulate(fd, requestName(request), [&] { return lineRequest(fd, request, argument); });
}

int tcsetattr(int fd, int when, const termios* settings) noexcept
{
    if (!isTracked(fd))
        return real().tcsetattr(fd, when, settings);
    return emulate(fd, "tcsetattr", [&] {
        termios before{};
        const bool known = real().tcgetattr(fd, &before) == 0;
        const int result = real().tcsetattr(fd, when, settings);
        termios after{};
        if (known && result == 0 && real().tcgetattr(fd, &after) == 0)
            changeSettings(before, after);
        return result;
    });
}

int tcgetattr(int fd, termios* settings) noexcept
{
    noteCall(fd, "tcgetattr");
    return real().tcgetattr(fd, settings);
}

ssize_t read(int fd, void* buffer, size_t size)
{
    noteCall(fd, "read");
    return real().read(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size)
{
    noteCall(fd, "write");
    return real().write(fd, buffer, size);
}

int tcflush(int fd, int queue) noexcept
{
    noteCall(fd, "tcflush");
    static const auto onward = NEXT(tcflush);
    return onward(fd, queue);
}

int tcdrain(int fd)
{
    noteCall(fd, "tcdrain");
    static const auto onward = NEXT(tcdrain);
    return onward(fd);
}

int tcsendbreak(int fd, int duration) noexcept
{
    noteCall(fd, "tcsendbreak");
    static const auto onward = NEXT(tcsendbreak);
    return onward(fd, duration);
}

int flock(int fd, int operation) noexcept
{
    noteCall(fd, "flock");
    static const auto onward = NEXT(flock);
    return onward(fd, operation);
}

int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    noteCall(fd, "fcntl");
    static const auto onward = NEXT(fcntl);
    return onward(fd, command, argument);
}

} // extern "C"
