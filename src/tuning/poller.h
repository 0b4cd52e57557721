// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiodevice.h"
#include "polling.h"
#include "polltick.h"
#include "portsearch.h"
#include "radiohearing.h"
#include "radiosearch.h"
#include "serialline.h"
#include "serversearch.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The clocks the poller reads: the steady one for its schedule and for how long the radio has
// been silent, the wall clock only to date a silence for the operator. Tests give fake ones.
struct PollClocks
{
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
    std::function<std::chrono::system_clock::time_point()> wallNow = [] {
        return std::chrono::system_clock::now();
    };
};

// Owns port 1 and decides everything about it, one step at a time on one thread: which device
// is opened, the poll ticks on it, what is handed to the display, a lost port brought back, and
// what the operator is told. It waits for nothing but the radio's replies; the caller sleeps
// until the time each step returns.
//
// Port 1 is the first device of the search that opens; devices that cannot be opened now (held
// by another program, not the user's to open, no terminal at all) are passed over for the next.
// Until a device has answered, the search is run again once a second, and a device found ahead
// of the silent one (the radio switched on) takes its place. A device that has answered is the
// radio for the rest of the run: when it is lost, no other device is opened, and the poller
// waits for a device with the radio's identity (RadioDevice), under whatever name it comes back.
// Commands go to no device but port 1.
//
// Every device is first polled with the tick of Kenwood's set at 9600 8N1. One that does not
// answer it is searched for its speed and command set (RadioSearch), on that device alone; what
// the radio was found to be is kept for the run and tried first when it comes back.
class Poller
{
public:
    using Clock = std::chrono::steady_clock;
    using Search = std::function<PortLook()>;

    // How long between two looks for the port while it is not open, and between two looks for a
    // device ahead of one that has not answered yet.
    static constexpr std::chrono::milliseconds lookAgainAfter{1000};
    // How often the radio's own device is looked for while it is away: one search each time,
    // and a radio switched on again is polled well within a second and a half.
    static constexpr std::chrono::milliseconds radioAgainAfter{500};

    // `servers`: where rig servers may read the radio for the display (ServerSearch); none, and
    // only serial devices are port 1. `serversAlone`: no serial device is ever opened, as when the
    // operator named the server.
    Poller(SerialLine& line, Search search, PollListener& listener,
           std::chrono::milliseconds interval, PollClocks clocks = {},
           std::vector<ServerAddress> servers = {}, bool serversAlone = false);
    ~Poller() { close(); }
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    // One step: a try to open port 1 while it is not open, else one tick. Returns when the next
    // step falls due; nothing at all once stopping.
    Clock::time_point step();
    // Closes the line, which puts back its settings. Nothing is opened again until the next step.
    void close();

    // From any thread: the running reply wait ends at once and nothing more is told.
    void requestStop();
    // From any thread: the next answers are handed over whatever they are.
    void refresh() { m_refresh = true; }

    // The name of the device that answered as the radio; empty until one has.
    std::optional<std::string> radio() const
    {
        return m_radio ? std::optional(m_radio.name()) : std::nullopt;
    }

private:
    bool stopping() const { return m_stopping.load(); }
    // Opens the radio's device, or the first device of the search that opens.
    Clock::time_point openPort(Clock::time_point now);
    bool openFirst(const PortLook& look);
    // `several`: the search offered other devices beside the one opened.
    void opened(Clock::time_point now, bool several);
    void failed(const OpenFailure& failure);
    Clock::time_point tick();
    // One probe of the search for the radio's speed and set.
    Clock::time_point searchStep(Clock::time_point now);
    // The open device was found to be `radio`: it is polled in its set from now on.
    void adopt(const FoundRadio& radio);
    // The open device went away: it is closed, and the operator told.
    Clock::time_point lose(Clock::time_point after);
    // Another program opened the device: it is closed at once, and the operator told.
    Clock::time_point stepAside(Clock::time_point after, const DeviceUser& user);
    void tellHearing(bool changed);
    // Until the radio is heard: whether the search now offers a device to try ahead of the open
    // one.
    bool worthLookingAhead(const PortLook& look) const;
    void lookAhead(Clock::time_point now);
    // One tick in `set` on `line`, its answers handed over as they come.
    TickAnswers runTick(CommandSet& set, SerialLine& line);

    // The look for a rig server has found one: it is port 1 from now on.
    Clock::time_point serverFound();
    // The look ended without a server: what it passed over is told.
    void serverLookEnded();
    Clock::time_point serverTick();
    // The server is port 1 no more: told, and the serial search runs at the next step.
    Clock::time_point leaveServer(Clock::time_point after);
    // The serial devices passed over at the last open, and the servers at the last look.
    std::vector<OpenFailure> passedOver() const;

    SerialLine& m_line;
    const Search m_search;
    PollListener& m_listener;
    const std::chrono::milliseconds m_interval;
    const PollClocks m_clocks;

    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_refresh = false;
    RadioDevice m_radio;
    std::unique_ptr<CommandSet> m_set; // what the open device is polled in
    // What the radio was found to be by its answers, where it was found so, for the run.
    std::optional<FoundRadio> m_found;
    RadioSearch m_speedSearch;
    ShownAnswers m_shown;
    HearingWatch m_hearing;
    std::optional<OpenFailure> m_reportedFailure;
    std::vector<OpenFailure> m_passedOver; // at the last open
    // Devices ahead of the open one that looked free without being opened and still failed to
    // open: not tried again before the next round of the search, since each try closes and opens
    // the open device again, and every open pulses its modem lines.
    std::vector<std::string> m_failedAhead;
    Clock::time_point m_due{}; // when the next tick falls due
    // When to look ahead of a device not yet heard; once heard, when to read its names again.
    Clock::time_point m_nextLook{};
    // The rig servers, and the one that is port 1 while it serves.
    ServerSearch m_servers;
    const bool m_serversAlone;
    // The servers passed over as the operator was last told of them.
    std::vector<OpenFailure> m_toldServersPassed;
    Clock::time_point m_serialDue{}; // when the serial port's part of a step falls due
    bool m_lookPaced = false;        // the step was asked for early, to carry a look on
    bool m_serverLeft = false;       // a server was port 1 and was left, and none is since
};
