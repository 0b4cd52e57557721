// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "modemlinewatch.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

std::string failure(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Replaces `path` with `text` in one rename, so a reader never sees it half written.
bool writeFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

ModemLineWatch::~ModemLineWatch()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
}

std::optional<std::string> ModemLineWatch::open(const std::string& folder,
                                                const std::string& terminal, bool clearToSend)
{
    m_logPath = folder + '/' + modemlines::logFile;
    if (!writeFile(m_logPath, {}))
        return failure("cannot start " + m_logPath);
    if (!writeFile(folder + '/' + modemlines::ctsFile, clearToSend ? "1\n" : "0\n") ||
        !writeFile(folder + '/' + modemlines::terminalFile, terminal + '\n'))
        return failure("cannot write the modem lines' files in " + folder);
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0 || ::inotify_add_watch(m_inotify, m_logPath.c_str(), IN_MODIFY) < 0)
        return failure("inotify on " + m_logPath);
    return std::nullopt;
}

std::vector<ModemLineWatch::Change> ModemLineWatch::readNew()
{
    // The events only wake the loop; the file says what is new.
    std::array<char, 4096> events{};
    while (m_inotify >= 0 && ::read(m_inotify, events.data(), events.size()) > 0) {
    }
    std::vector<Change> records;
    const int fd = ::open(m_logPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return records;
    std::array<char, 4096> text{};
    ssize_t got = 0;
    while ((got = ::pread(fd, text.data(), text.size(), m_offset)) > 0) {
        m_offset += got;
        m_partial.append(text.data(), std::size_t(got));
    }
    ::close(fd);
    for (std::size_t end = m_partial.find('\n'); end != std::string::npos;
         end = m_partial.find('\n')) {
        if (const auto record = modemlines::parse(std::string_view(m_partial).substr(0, end))) {
            const bool changed = m_history.take(*record);
            records.push_back({*record, changed, m_history.keyed()});
        }
        m_partial.erase(0, end + 1);
    }
    return records;
}
