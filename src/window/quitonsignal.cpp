// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "quitonsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> endingSignals{SIGTERM, SIGINT, SIGHUP};

// Read end and write end; one pair for the process, as signal handlers are.
int signalPipe[2] = {-1, -1};

extern "C" void onEndingSignal(int signal)
{
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    // Non-blocking: with the pipe full, the window has been told already.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

QuitOnSignal::QuitOnSignal(QWidget& window) : QObject(&window), m_window(window)
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: the signals keep their default action
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::signalled);

    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        if (::sigaction(endingSignals[i], nullptr, &m_previous[i]) != 0 ||
            m_previous[i].sa_handler == SIG_IGN)
            continue;
        m_handled[i] = ::sigaction(endingSignals[i], &action, nullptr) == 0;
    }
}

QuitOnSignal::~QuitOnSignal()
{
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        if (m_handled[i])
            ::sigaction(endingSignals[i], &m_previous[i], nullptr);
    }
}

void QuitOnSignal::signalled()
{
    char numbers[16];
    while (::read(signalPipe[0], numbers, sizeof numbers) > 0) {
    }
    // Closing the window runs Unload: the polling stops and the line is released and closed.
    m_window.close();
    QCoreApplication::exit(0);
}
