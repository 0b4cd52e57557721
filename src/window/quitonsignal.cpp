// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "quitonsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array endingSignals{SIGTERM, SIGINT, SIGHUP};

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

    struct sigaction action
    {
    };
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    if (!m_notifier)
        return;
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : endingSignals)
        ::sigaction(signal, &action, nullptr);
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
