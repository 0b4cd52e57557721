// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polling.h"

#include <QObject>

#include <string>
#include <vector>

// What the poller tells, as Qt signals. The poller calls it on its own thread; the window
// connects to the signals queued, so each piece of news is handled on the window's thread, in the
// order it was told.
class PollNews final : public QObject, public PollListener
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void answered(const TickAnswers& answers);
    void opened(const std::string& device, PortKind kind,
                const std::vector<OpenFailure>& passedOver);
    void failed(const OpenFailure& failure);
    void lost(const std::string& device, PortKind kind, bool waitingForIt);
    void heard(const RadioHearing& hearing);

private:
    void tickAnswered(const TickAnswers& answers) override { emit answered(answers); }
    void portOpened(const std::string& device, PortKind kind,
                    const std::vector<OpenFailure>& passedOver) override
    {
        emit opened(device, kind, passedOver);
    }
    void portFailed(const OpenFailure& failure) override { emit failed(failure); }
    void portLost(const std::string& device, PortKind kind, bool waitingForIt) override
    {
        emit lost(device, kind, waitingForIt);
    }
    void radioHeard(const RadioHearing& hearing) override { emit heard(hearing); }
};
