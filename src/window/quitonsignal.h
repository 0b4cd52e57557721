// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;
class QWidget;

// Ends the display as Exit does when it is told to end from outside: SIGTERM (a logout, kill),
// SIGINT (Ctrl+C in a terminal) or SIGHUP (its terminal closed). The window closes, which stops
// the polling and releases the port, and the program ends with status 0. Left to the default
// action, these signals would end it with the port still marked exclusive, and a pseudo-terminal
// bridge to a remote radio would refuse the next display.
//
// The handler only writes the signal's number into a pipe; the window's thread reads it through a
// socket notifier and does the rest, where Qt may be called. A signal the program was started
// ignoring stays ignored (nohup), and the actions found at start are put back at the end.
class QuitOnSignal final : public QObject
{
public:
    explicit QuitOnSignal(QWidget& window);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    void signalled();

    QWidget& m_window;
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, 3> m_previous{}; // SIGTERM, SIGINT, SIGHUP as they were
    std::array<bool, 3> m_handled{};
};
