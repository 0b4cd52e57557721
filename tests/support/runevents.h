// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>

// Runs the event loop for `span`, or until `done` says so (asked every 5 ms), for benchmarks that
// watch the window from the window's own thread.
template <typename Done> void runEventsFor(std::chrono::milliseconds span, Done done)
{
    using namespace std::chrono_literals;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(span);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5ms);
    if (!done())
        loop.exec();
}

// The event loop alone for `span`: one timer, so what is measured meanwhile is the window's own.
inline void runEventsFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}
