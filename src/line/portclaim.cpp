// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portclaim.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
        if (!(fields >> number >> kind) || kind != "FLOCK")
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
    : m_locks(std::move(locks)), m_proc(proc), m_users(std::move(proc))
{}

int PortClaim::heldElsewhere(int fd, const std::string& device) const
{
    if (exclusiveFlag(fd).value_or(false) || lockFileHeld(m_locks, device))
        return EBUSY;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

void PortClaim::updateCount() const
{
    // The opener is named while it is likely still there; a program gone by the time the open
    // files are read (a modem manager's probe) is told as another program.
    if (m_count.update())
        m_counted = m_users.otherUser(m_lookedAt).value_or(DeviceUser{});
}

int PortClaim::checkUnopened(const std::string& device, std::optional<DeviceUser>* user) const
{
    struct stat node
    {
    };
    if (::stat(device.c_str(), &node) != 0)
        return errno;
    if (!S_ISCHR(node.st_mode) || !DeviceUsers::isTerminal(node.st_rdev))
        return ENOTTY;
    const bool counted = m_count.watching(device);
    if (counted)
        updateCount();
    bool seenAll = false;
    std::optional<DeviceUser> seen = m_users.otherUser(device, &seenAll);
    if (!seen && counted && m_count.others() > 0) {
        // A program the open files do not show holds the device until the count has seen it
        // close it. Where they show every process, they are right: inotify merges two closes in
        // a row into one, so the count may stay above none after the last has gone.
        if (seenAll)
            m_count.settle();
        else
            seen = m_counted;
    }
    if (seen) {
        if (user)
            *user = seen;
        return EBUSY;
    }
    if (lockFileHeld(m_locks, device) || flockHeld(m_proc, node))
        return EBUSY;
    return 0;
}

int PortClaim::checkBeforeOpen(const std::string& device, std::optional<DeviceUser>& user)
{
    // Watched first: whatever opens the device after the look is counted.
    m_lookedAt = device;
    m_count.watch(device);
    const int free = checkUnopened(device, &user);
    if (m_afterLook)
        m_afterLook();
    // Read once more right before the display's own open: inotify merges two opens in a row into
    // one, and an open between the look and this one would otherwise pass for the display's.
    if (free == 0 && m_count.watching(device)) {
        updateCount();
        if (m_count.others() > 0) {
            user = m_counted;
            return EBUSY;
        }
    }
    return free;
}

void PortClaim::opened()
{
    m_count.ownOpen();
    updateCount();
}

int PortClaim::take(int fd, const std::string& device, std::optional<DeviceUser>& user)
{
    m_device.clear();
    m_displacedBy.reset();
    if (m_count.watching(device)) {
        updateCount();
        if (m_count.others() > 0) {
            user = m_counted; // opened by another program between the look and this open
            return EBUSY;
        }
    }
    if (const int held = heldElsewhere(fd, device); held != 0)
        return held;
    m_device = device;
    m_nextLook = Clock::now() + lookAgain();
    return 0;
}

bool PortClaim::lookForOthers()
{
    if (m_displacedBy)
        return true;
    if (m_device.empty()) {
        updateCount(); // news of a device not taken: read, so that a wait on the watch sleeps
        return false;
    }
    const bool opened = m_count.update();
    const auto now = Clock::now();
    if (!opened && now < m_nextLook)
        return false;
    m_nextLook = now + lookAgain();
    // An open seen by the watch counts even when the opener is gone by now (a desktop modem
    // manager's probe) or cannot be seen (another user's process): the display steps aside, and
    // comes back once the device is free again.
    std::optional<DeviceUser> user = m_users.otherUser(m_device);
    if (opened)
        m_counted = user.value_or(DeviceUser{});
    if (!user && opened)
        user = DeviceUser{};
    m_displacedBy = user;
    return m_displacedBy.has_value();
}

void PortClaim::closeUntaken(int fd)
{
    ::close(fd);
    m_count.ownClose();
    updateCount(); // at once, so that another's close does not merge with the display's
}

void PortClaim::release(int fd, const termios& found)
{
    // Asked once more: settings put back under a program that has just opened the device would
    // spoil its own.
    if (!lookForOthers())
        ::tcsetattr(fd, TCSANOW, &found);
    ::close(fd);
    m_count.ownClose();
    updateCount();
    m_device.clear();
    m_displacedBy.reset();
}
