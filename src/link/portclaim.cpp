// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portclaim.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

} // namespace

int PortClaim::heldElsewhere(int fd, const std::string& device) const
{
    if (exclusiveFlag(fd).value_or(false) || lockFileHeld(m_locks, device))
        return EBUSY;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

int PortClaim::take(int fd, const std::string& device)
{
    m_flagSet = false;
    if (const int held = heldElsewhere(fd, device); held != 0)
        return held;
    // The lock holds for root too; the flag keeps out the programs that know nothing of locks.
    // Where the flag cannot be read, an open that got through says it was clear only for a user
    // other than root: root leaves the flag alone rather than clear another program's later.
    if (!exclusiveFlag(fd) && ::geteuid() == 0)
        return 0;
    if (::ioctl(fd, TIOCEXCL) != 0)
        return errno == ENOTTY || errno == EINVAL ? 0 : errno;
    m_flagSet = true;
    return 0;
}

void PortClaim::giveBack(int fd)
{
    // The terminal keeps the flag past this descriptor for as long as anyone has it open.
    if (m_flagSet)
        ::ioctl(fd, TIOCNXCL);
    m_flagSet = false;
}
