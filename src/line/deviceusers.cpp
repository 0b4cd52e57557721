// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "deviceusers.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The first major number of the pseudo-terminals' terminal sides (/dev/pts/N) and how many there
// are: N is the minor number counted on across them.
constexpr unsigned ptsFirstMajor = 136;
constexpr unsigned ptsMajors = 8;
constexpr unsigned minorsPerMajor = 256;

// The number of a pseudo-terminal's terminal side, for a device number that is one.
std::optional<int> ptsIndex(dev_t device)
{
    const unsigned major = ::major(device);
    if (major < ptsFirstMajor || major >= ptsFirstMajor + ptsMajors)
        return std::nullopt;
    return static_cast<int>((major - ptsFirstMajor) * minorsPerMajor + ::minor(device));
}

} // namespace

bool DeviceUsers::isTerminal(dev_t device)
{
    if (ptsIndex(device))
        return true;
    const std::string node = "/sys/dev/char/" + std::to_string(::major(device)) + ':' +
                             std::to_string(::minor(device)) + "/subsystem";
    char target[256];
    const ssize_t length = ::readlink(node.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return ::access("/sys/dev/char", F_OK) != 0;
    return std::string_view(target, static_cast<std::size_t>(length)).ends_with("/tty");
}

namespace {

// A folder's descriptor, closed with it.
class Folder
{
public:
    Folder(int at, const char* name)
        : m_fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          m_dir(m_fd >= 0 ? ::fdopendir(m_fd) : nullptr)
    {
        if (m_fd >= 0 && !m_dir)
            ::close(m_fd);
    }
    ~Folder()
    {
        if (m_dir)
            ::closedir(m_dir); // closes m_fd too
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    explicit operator bool() const { return m_dir != nullptr; }
    int fd() const { return m_fd; }
    // The next entry's name, or nothing at the end.
    const char* next()
    {
        const dirent* entry = ::readdir(m_dir);
        return entry ? entry->d_name : nullptr;
    }

private:
    int m_fd = -1;
    DIR* m_dir = nullptr;
};

std::optional<int> numberOf(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The small text file `name` in the folder `at`, as far as `size` characters go.
std::string readSmall(int at, const char* name, std::size_t size = 256)
{
    const int fd = ::openat(at, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text(size, '\0');
    const ssize_t got = ::read(fd, text.data(), text.size());
    ::close(fd);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// The pseudo-terminal a master descriptor serves, from its fdinfo ("tty-index:\t3").
std::optional<int> masterIndex(int process, const char* fd)
{
    const std::string info = readSmall(process, (std::string("fdinfo/") + fd).c_str(), 512);
    constexpr std::string_view key = "tty-index:";
    const auto at = info.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(info).substr(at + key.size());
    while (!rest.empty() && (rest.front() == '\t' || rest.front() == ' '))
        rest.remove_prefix(1);
    return numberOf(rest.substr(0, rest.find('\n')));
}

// How one process holds the device: as a user of it, and as its far end; or whether its open
// files are hidden (another user's, to a process without CAP_SYS_PTRACE).
struct Hold
{
    bool uses = false;
    bool farEnd = false;
    bool hidden = false;
};

// The pseudo-terminal multiplexer, /dev/ptmx or a container's /dev/pts/ptmx: its descriptors are
// masters, each of the terminal its fdinfo names.
const dev_t ptmx = ::makedev(5, 2);

// Whether a descriptor's link names what cannot be a device: a socket, a pipe or an anonymous
// inode ("socket:[4242]", "pipe:[4242]", "anon_inode:[eventfd]"). Everything else may be one,
// whatever its path: a bind mount of the device in a container's mount namespace, a node made
// elsewhere with the device's number.
bool cannotBeADevice(std::string_view link)
{
    return link.starts_with("socket:") || link.starts_with("pipe:") ||
           link.starts_with("anon_inode:");
}

// The device number a descriptor leads to, if it is a character device. Asked of the kernel's
// cached attributes alone, so that a descriptor on a network or FUSE file system whose server
// hangs cannot hang the look.
std::optional<dev_t> characterDeviceOf(int fds, const char* name)
{
    struct statx opened
    {
    };
    if (::statx(fds, name, AT_STATX_DONT_SYNC, STATX_TYPE, &opened) != 0 ||
        !S_ISCHR(opened.stx_mode))
        return std::nullopt;
    return ::makedev(opened.stx_rdev_major, opened.stx_rdev_minor);
}

Hold holdOf(int process, dev_t device, std::optional<int> pts)
{
    Hold hold;
    Folder fds(process, "fd");
    if (!fds) {
        // Gone meanwhile (ENOENT), or hidden.
        hold.hidden = errno == EACCES || errno == EPERM;
        return hold;
    }
    char target[64];
    bool listed = false;
    while (const char* name = fds.next()) {
        if (name[0] == '.')
            continue;
        listed = true;
        // The link's text alone passes over sockets, pipes and the like, most of a desktop's
        // descriptors, without a call on what they lead to.
        const ssize_t length = ::readlinkat(fds.fd(), name, target, sizeof target - 1);
        if (length <= 0 || cannotBeADevice(std::string_view(target, std::size_t(length))))
            continue;
        const std::optional<dev_t> opened = characterDeviceOf(fds.fd(), name);
        if (!opened)
            continue;
        if (pts && *opened == ptmx)
            hold.farEnd = hold.farEnd || masterIndex(process, name) == pts;
        else if (*opened == device)
            hold.uses = true;
    }
    // Root without CAP_SYS_PTRACE may open another user's folder and finds it empty; a kernel
    // thread's is empty too, but its program is no file (ENOENT), where the hidden one's is
    // refused.
    if (!listed)
        hold.hidden = ::readlinkat(process, "exe", target, sizeof target) < 0 && errno == EACCES;
    return hold;
}

} // namespace

std::optional<DeviceUser> DeviceUsers::otherUser(const std::string& device, bool* seenAll) const
{
    if (seenAll)
        *seenAll = true;
    struct stat node
    {
    };
    if (::stat(device.c_str(), &node) != 0 || !S_ISCHR(node.st_mode) || !isTerminal(node.st_rdev))
        return std::nullopt;
    const std::optional<int> pts = ptsIndex(node.st_rdev);
    Folder processes(AT_FDCWD, m_proc.c_str());
    if (!processes)
        return std::nullopt;
    const int self = static_cast<int>(::getpid());
    while (const char* name = processes.next()) {
        const std::optional<int> pid = numberOf(name);
        if (!pid || *pid == self)
            continue;
        const int process = ::openat(processes.fd(), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (process < 0)
            continue;
        const Hold hold = holdOf(process, node.st_rdev, pts);
        if (hold.hidden && seenAll)
            *seenAll = false;
        std::string program;
        if (hold.uses && !hold.farEnd) {
            program = readSmall(process, "comm");
            if (!program.empty() && program.back() == '\n')
                program.pop_back();
        }
        ::close(process);
        if (hold.uses && !hold.farEnd)
            return DeviceUser{program, *pid};
    }
    return std::nullopt;
}
