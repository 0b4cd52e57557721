// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polltick.h"
#include "radiohearing.h"
#include "serialline.h"

#include <chrono>

// Told by the poller what the radio answered and what became of the port. Called on the
// poller's thread, which is not the window's: an implementation hands the news over.
class PollListener
{
public:
    virtual ~PollListener() = default;
    // Answers that change what the display shows, or any answers after Polling::refresh().
    virtual void tickAnswered(const TickAnswers& answers) = 0;
    // The port opened after it had failed to open or had been lost; `device` is port 1 now.
    virtual void portOpened(const std::string& device) = 0;
    // Opening the port failed for another reason, or on another device, than the poller
    // reported last.
    virtual void portFailed(const OpenFailure& failure) = 0;
    // The open port went away (cable pulled, radio switched off with its USB port) and was
    // closed; it is looked for again once a second.
    virtual void portLost(const std::string& device) = 0;
    // What the operator is told of the radio on the open port changed.
    virtual void radioHeard(const RadioHearing& hearing) = 0;
};

// How the poll ticks are driven. The display runs them on a thread of their own (PollWorker), so
// the window's thread never waits for the radio; tests step them one at a time.
class Polling
{
public:
    virtual ~Polling() = default;
    // Begins a tick every `interval` on the line the window has tried to open. A line that is
    // not open, or that is lost on the way, is tried again every second.
    virtual void start(PollListener& listener, std::chrono::milliseconds interval) = 0;
    // Returns once no exchange runs any more: a running reply wait is abandoned, not waited out,
    // and the line is the caller's again.
    virtual void stop() = 0;
    // The display changed behind the poller's back (text typed into a readout): the next answers
    // are handed over even if they carry nothing new.
    virtual void refresh() = 0;
};
