// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// A network of the test's own, as `unshare -n` makes one: only a loopback interface, which no
// other program on the machine shares. A rig server that can only listen on its default port
// runs there without taking that port from anything else, and the display, started in the same
// network, finds it where it finds a server on a station computer.

#include <cerrno>
#include <cstring>
#include <string>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Moves the calling thread, and every thread and process it starts from now on, into a new
// network namespace with its loopback interface up. Call it first in main(), before any thread
// exists: threads started earlier stay in the machine's network. Returns an empty string, or
// why the network could not be made (it needs root, or CAP_SYS_ADMIN, and a kernel and container
// that allow it).
inline std::string enterNetworkNamespace()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("no socket in the new network: ") + std::strerror(errno);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string failed;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0)
        failed = std::string("the loopback interface cannot be read: ") + std::strerror(errno);
    else {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
            failed =
                std::string("the loopback interface cannot be brought up: ") + std::strerror(errno);
    }
    ::close(fd);
    return failed;
}
