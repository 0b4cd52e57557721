// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polltick.h"
#include "radiohearing.h"
#include "serialline.h"

#include <chrono>
#include <string>
#include <vector>

// Told by the poller what the radio answered and what became of the port, each only when it
// changes. Called on the poller's thread, which need not be the window's.
class PollListener
{
public:
    virtual ~PollListener() = default;
    // Answers that change what the display shows, or any answers after a refresh. Handed over
    // as each exchange answers: the VFO, then the frequency, then the mode.
    virtual void tickAnswered(const TickAnswers& answers) = 0;
    // Port 1 is open on `device`, of `kind`; `passedOver` are the devices ahead of it in the
    // search that could not be port 1, and why, and the rig servers passed over as serving no
    // radio (passedOverAsNotARadio). Told again when the servers passed over change.
    virtual void portOpened(const std::string& device, PortKind kind,
                            const std::vector<OpenFailure>& passedOver) = 0;
    // Nothing could be opened: the failure of the first device tried, or no port found.
    virtual void portFailed(const OpenFailure& failure) = 0;
    // The open port went away (cable pulled, radio switched off with its USB port) and was
    // closed. `waitingForIt`: it was the radio's, and no other device is opened until it is back.
    virtual void portLost(const std::string& device, PortKind kind, bool waitingForIt) = 0;
    // What the operator is told of the radio on the open port changed.
    virtual void radioHeard(const RadioHearing& hearing) = 0;
};

// How the poll ticks are driven. The display runs them on a thread of its own (PollWorker), so
// the window's thread never waits for the radio; window tests step them one at a time.
class Polling
{
public:
    virtual ~Polling() = default;
    // Opens port 1 and begins a tick every `interval`. A port that cannot be opened, or that is
    // lost on the way, is looked for again once a second.
    virtual void start(PollListener& listener, std::chrono::milliseconds interval) = 0;
    // Stops polling and releases the port, without waiting for the radio: a running reply wait
    // is abandoned, and nothing more reaches the listener.
    virtual void stop() = 0;
    // The display changed behind the poller's back (text typed into a readout): the next answers
    // are handed over even if they carry nothing new. May be called from any thread.
    virtual void refresh() = 0;
};
