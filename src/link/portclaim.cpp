// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portclaim.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Whether the terminal's exclusive flag is set. TIOCGEXCL came with Linux 3.8; where the headers
// or the kernel do not know it, nothing can be told.
std::optional<bool> exclusiveFlag(int fd)
{
#ifdef TIOCGEXCL
    int set = 0;
    if (::ioctl(fd, TIOCGEXCL, &set) == 0)
        return set != 0;
#else
    (void)fd;
#endif
    return std::nullopt;
}

// Whether a UUCP lock file names a live process as the holder of `device`. The file is named
// after the device node (LCK..ttyUSB0, whatever link led there) and holds the owner's PID in
// ASCII, padded to ten characters. A lock whose owner is gone is stale and keeps nobody out; it
// is left for its owner's kind to clean up.
bool lockFileHeld(const fs::path& locks, const std::string& device)
{
    std::error_code error;
    const fs::path node = fs::canonical(device, error);
    if (error)
        return false;
    // /run/lock is every user's to write in: what stands there under that name may be a FIFO or
    // a link to a terminal, whose opening or reading would not return. Only a small regular file
    // is read.
    const fs::path lock = locks / ("LCK.." + node.filename().string());
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    char text[32] = {};
    ssize_t got = -1;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0)
        return false;
    // EPERM: the process is there, another user's.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Whether a process holds an advisory lock (flock) on the file `node` is, as
// the kernel lists its locks in /proc/locks: "1: FLOCK  ADVISORY  WRITE 4242 00:05:1234 0 EOF",
// the file named by its file system's device, major and minor in hexadecimal, and its inode. A
// lock someone waits for is listed again behind "->", by the waiter: that is no holder. The display
// locks only the device it has open and asks only about others, so any holder is another's.
bool flockHeld(const fs::path& proc, const struct stat& node)
{
    std::ifstream locks(proc / "locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK")
            continue;
        if (!(fields >> mode >> access >> pid >> file))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 &&
            major == ::major(node.st_dev) && minor == ::minor(node.st_dev) && inode == node.st_ino)
            return true;
    }
    return false;
}

} // namespace

PortClaim::PortClaim(fs::path locks, fs::path proc)
    : m_locks(std::move(locks)), m_proc(proc), m_users(std::move(proc)),
      m_watchFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{}

PortClaim::~PortClaim()
{
    giveBack();
    if (m_watchFd >= 0)
        ::close(m_watchFd);
}

int PortClaim::heldElsewhere(int fd, const std::string& device) const
{
    if (exclusiveFlag(fd).value_or(false) || lockFileHeld(m_locks, device))
        return EBUSY;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

int PortClaim::checkUnopened(const std::string& device) const
{
    struct stat node
    {
    };
    if (::stat(device.c_str(), &node) != 0)
        return errno;
    if (!S_ISCHR(node.st_mode) || !DeviceUsers::isTerminal(node.st_rdev))
        return ENOTTY;
    if (lockFileHeld(m_locks, device) || flockHeld(m_proc, node))
        return EBUSY;
    return 0;
}

int PortClaim::take(int fd, const std::string& device)
{
    giveBack();
    if (const int held = heldElsewhere(fd, device); held != 0)
        return held;
    m_device = device;
    // Watched only from now on, so that the display's own open is not taken for another's. A
    // device that cannot be watched is still looked at once a second.
    if (m_watchFd >= 0)
        m_watch = ::inotify_add_watch(m_watchFd, device.c_str(), IN_OPEN);
    m_nextLook = Clock::now() + lookAgain();
    return 0;
}

bool PortClaim::openedSinceAsked()
{
    if (m_watchFd < 0)
        return false;
    bool opened = false;
    alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;) {
        const ssize_t got = ::read(m_watchFd, events, sizeof events);
        if (got <= 0)
            return opened; // EAGAIN: nothing more has happened
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            inotify_event event{};
            std::memcpy(&event, events + at, sizeof event);
            opened = opened || (event.wd == m_watch && (event.mask & IN_OPEN) != 0);
            at += ssize_t(sizeof(inotify_event) + event.len);
        }
    }
}

bool PortClaim::lookForOthers()
{
    if (m_device.empty() || m_displacedBy)
        return m_displacedBy.has_value();
    const bool opened = openedSinceAsked();
    const auto now = Clock::now();
    if (!opened && now < m_nextLook)
        return false;
    m_nextLook = now + lookAgain();
    // An open seen by the watch counts even when the opener is gone by now (a desktop modem
    // manager's probe) or cannot be seen (another user's process): the display steps aside, and
    // comes back once the device is free again.
    std::optional<DeviceUser> user = m_users.otherUser(m_device);
    if (!user && opened)
        user = DeviceUser{};
    m_displacedBy = user;
    return m_displacedBy.has_value();
}

void PortClaim::release(int fd, const termios& found)
{
    if (!m_displacedBy)
        ::tcsetattr(fd, TCSANOW, &found);
    giveBack();
    ::close(fd);
}

void PortClaim::giveBack()
{
    if (m_watch >= 0)
        ::inotify_rm_watch(m_watchFd, m_watch);
    m_watch = -1;
    m_device.clear();
    m_displacedBy.reset();
    // The removed watch's last word (IN_IGNORED) and anything before it is not news of the next.
    openedSinceAsked();
}
