// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "poller.h"

#include "kenwoodset.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Whether the operator may be polling the wrong device: several were offered and none was named.
bool severalDevices(const PortLook& look)
{
    return !look.named && look.devices.size() > 1;
}

// Whether a device passed over for `error` is worth asking about again.
bool mayHaveChanged(int error)
{
    return error == EBUSY || error == EACCES || error == EPERM || meansDeviceGone(error);
}

} // namespace

Poller::Poller(SerialLine& line, Search search, PollListener& listener,
               std::chrono::milliseconds interval, PollClocks clocks,
               std::vector<ServerAddress> servers, bool serversAlone)
    : m_line(line), m_search(std::move(search)), m_listener(listener), m_interval(interval),
      m_clocks(std::move(clocks)), m_servers(std::move(servers)), m_serversAlone(serversAlone)
{}

void Poller::requestStop()
{
    m_stopping = true;
    m_line.interruptWaits();
    m_servers.interruptWaits();
}

void Poller::close()
{
    if (m_line.isOpen())
        m_line.close();
    m_servers.close();
}

Poller::Clock::time_point Poller::step()
{
    const Clock::time_point now = m_clocks.now();
    if (stopping())
        return now;
    if (m_servers.serving())
        return serverTick();
    const bool radioRead =
        m_line.isOpen() && m_hearing.hearing().state == RadioHearing::State::Answering;
    switch (m_servers.step(now, radioRead)) {
    case ServerSearch::Progress::Found:
        return serverFound();
    case ServerSearch::Progress::Ended:
        serverLookEnded();
        break;
    case ServerSearch::Progress::Idle:
    case ServerSearch::Progress::Looking:
        break;
    }
    if (stopping())
        return m_clocks.now();
    // A step made early only to carry a look on leaves the serial port's part to its own time.
    Clock::time_point next = m_serialDue;
    if (m_serversAlone)
        next = m_servers.nextLook();
    else if (!m_lookPaced || now >= m_serialDue)
        next = m_serialDue = !m_line.isOpen() ? openPort(now) : tick();
    const Clock::time_point paced = m_clocks.now() + ServerSearch::lookPace;
    m_lookPaced = m_servers.looking() && paced < next;
    return m_lookPaced ? paced : next;
}

std::vector<OpenFailure> Poller::passedOver() const
{
    std::vector<OpenFailure> all = m_servers.passedOver();
    all.insert(all.end(), m_passedOver.begin(), m_passedOver.end());
    return all;
}

Poller::Clock::time_point Poller::openPort(Clock::time_point now)
{
    if (m_radio) {
        // The radio's own device and no other, under whatever name it is back: whatever else is
        // plugged in is not the radio, even under the radio's old name.
        const PortLook look = m_search();
        const auto found = m_radio.findIn(look);
        const auto failure =
            found ? m_line.open(look.devices[*found]) : OpenFailure{m_radio.name(), ENOENT};
        if (failure) {
            failed(*failure);
            return now + radioAgainAfter;
        }
        m_radio.opened(look.identity(*found));
        m_passedOver.clear();
        opened(now, false);
        return now;
    }
    const PortLook look = m_search();
    if (!openFirst(look))
        return now + lookAgainAfter;
    opened(now, severalDevices(look));
    return now;
}

bool Poller::openFirst(const PortLook& look)
{
    std::vector<OpenFailure> passedOver = look.passedOver;
    std::optional<OpenFailure> first;
    for (std::size_t index = 0; index < look.devices.size(); ++index) {
        if (stopping())
            return false;
        const auto failure = m_line.open(look.devices[index]);
        if (!failure) {
            m_radio.opened(look.identity(index));
            m_passedOver = std::move(passedOver);
            return true;
        }
        if (!first)
            first = failure;
        passedOver.push_back(*failure);
    }
    // Nothing opened: the operator is told about the first device tried, or else the first
    // entry passed over, or that no serial port is there at all.
    if (!first && !look.passedOver.empty())
        first = look.passedOver.front();
    failed(first.value_or(OpenFailure{}));
    return false;
}

void Poller::opened(Clock::time_point now, bool several)
{
    m_reportedFailure.reset();
    m_shown = {}; // the display shows what another radio, or this one long ago, said
    m_hearing.portOpened(now, m_clocks.wallNow());
    // A device found earlier in the run is polled as it was found; any other gets the first
    // tick, at the settings every device opens with.
    std::optional<FoundRadio> known;
    if (m_radio)
        known = m_found;
    m_speedSearch.portOpened(now, known);
    if (known) {
        m_line.configure(known->line);
        m_set = makeCommandSet(*known);
        m_hearing.radioFound(*known);
    } else {
        m_set = std::make_unique<KenwoodSet>();
    }
    m_due = now;
    m_nextLook = now + lookAgainAfter;
    m_toldServersPassed = m_servers.passedOver();
    m_listener.portOpened(m_line.device(), PortKind::SerialDevice, passedOver());
    if (m_hearing.severalDevices(several))
        m_listener.radioHeard(m_hearing.hearing());
}

void Poller::failed(const OpenFailure& failure)
{
    // Said once per reason and device: a port that stays absent costs the window nothing.
    if (failure == m_reportedFailure)
        return;
    m_reportedFailure = failure;
    m_listener.portFailed(failure);
}

Poller::Clock::time_point Poller::tick()
{
    if (m_speedSearch.searching())
        return searchStep(m_clocks.now());

    const Clock::time_point began = m_clocks.now();
    const TickAnswers answers = runTick(*m_set, m_line);
    const Clock::time_point after = m_clocks.now();
    if (stopping())
        return after;

    // Framed answers to two commands of its set come from a radio, whatever it does with the
    // mode: from now on this device is port 1 for good, even if it was lost in the same tick.
    const bool firstHeard = answers.frequency && !m_radio;
    if (firstHeard)
        m_radio.answered();

    if (const auto user = m_line.displacedBy())
        return stepAside(after, *user);
    if (m_line.isLost())
        return lose(after);

    bool hearingChanged =
        m_hearing.tickDone(answers, after, m_clocks.wallNow(), m_set->unansweredCommand(answers));
    if (firstHeard)
        hearingChanged = m_hearing.severalDevices(false) || hearingChanged;
    // Only until a radio is heard: one heard before is waited for at what it answered.
    if (!m_radio && m_speedSearch.due(answers, began, after)) {
        m_speedSearch.begin();
        m_failedAhead.clear();
        hearingChanged = m_hearing.searching() || hearingChanged;
    }
    tellHearing(hearingChanged);

    // A set whose radio may hold part of a command after an unanswered one asks for quiet first;
    // so does the search for a device not heard yet, for a radio at another speed.
    m_due = std::max(m_due + m_interval, after + m_set->quietBeforeNextTick());
    if (!m_radio)
        m_due = m_speedSearch.nextTickAt(m_due);
    if (!m_radio && after >= m_nextLook)
        lookAhead(after);
    if (m_radio && after >= m_nextLook) {
        // Names made for the radio's device since it was heard (udev's links follow the kernel's
        // node by a moment) join what identifies it.
        m_nextLook = after + lookAgainAfter;
        m_radio.refresh(m_search);
    }
    return m_speedSearch.searching() ? m_speedSearch.nextProbeAt(after) : m_due;
}

TickAnswers Poller::runTick(CommandSet& set, SerialLine& line)
{
    const auto handOver = [this](const TickAnswers& answers) {
        if (stopping())
            return;
        if (m_refresh.exchange(false))
            m_shown = {};
        if (m_shown.take(answers))
            m_listener.tickAnswered(answers);
    };
    const TickAnswers answers = set.tick(line, handOver);
    handOver(answers);
    return answers;
}

Poller::Clock::time_point Poller::searchStep(Clock::time_point now)
{
    const std::optional<FoundRadio> found = m_speedSearch.probeNext(m_line, now);
    const Clock::time_point after = m_clocks.now();
    if (stopping())
        return after;
    if (const auto user = m_line.displacedBy())
        return stepAside(after, *user);
    if (m_line.isLost())
        return lose(after);
    if (found) {
        adopt(*found);
    } else if (!m_speedSearch.searching()) {
        // Nothing found this round: back to polling as at first sight until the next.
        m_line.configure(LineSettings{});
        tellHearing(m_speedSearch.heardNothing() && m_hearing.heardNothingAtAnySpeed());
    }
    m_due = m_radio ? after : m_speedSearch.nextTickAt(after);
    if (!m_radio && after >= m_nextLook)
        lookAhead(after);
    return m_speedSearch.searching() ? m_speedSearch.nextProbeAt(after) : m_due;
}

void Poller::adopt(const FoundRadio& radio)
{
    m_found = radio;
    m_line.configure(radio.line);
    m_set = makeCommandSet(radio);
    // Its answers to the search are those of a radio: this device is port 1 for good.
    const bool firstHeard = !m_radio;
    m_radio.answered();
    m_shown = {};
    bool changed = m_hearing.radioFound(radio);
    if (firstHeard)
        changed = m_hearing.severalDevices(false) || changed;
    tellHearing(changed);
}

Poller::Clock::time_point Poller::lose(Clock::time_point after)
{
    const std::string device = m_line.device();
    m_line.close();
    m_listener.portLost(device, PortKind::SerialDevice, static_cast<bool>(m_radio));
    return after + (m_radio ? radioAgainAfter : lookAgainAfter);
}

Poller::Clock::time_point Poller::stepAside(Clock::time_point after, const DeviceUser& user)
{
    // Closed as it is: the line's settings are the other program's now. The radio's device is
    // then tried alone again, and taken back once the other program has closed it; a device not
    // heard yet is passed over as busy while the search goes on.
    const std::string device = m_line.device();
    m_line.close();
    m_listener.portLost(device, PortKind::SerialDevice, static_cast<bool>(m_radio));
    failed(OpenFailure{device, EBUSY, user});
    return after + (m_radio ? radioAgainAfter : lookAgainAfter);
}

void Poller::tellHearing(bool changed)
{
    if (changed)
        m_listener.radioHeard(m_hearing.hearing());
}

bool Poller::worthLookingAhead(const PortLook& look) const
{
    const std::string current = m_line.device();
    for (const std::string& device : look.devices) {
        if (device == current)
            return false;
        // A device not passed over at all is new. One passed over as no terminal is so still.
        // One that was busy may have been let go, one the user could not open may have been
        // given its group by udev (a moment after the kernel made it), and one that was gone may
        // be back: asked first, without taking it, so that the silent device is not closed and
        // opened again every second for nothing (each close hangs up its modem lines, which
        // resets a keyer on a microcontroller board).
        if (std::ranges::find(m_failedAhead, device) != m_failedAhead.end())
            continue;
        const auto passed = std::find_if(
            m_passedOver.begin(), m_passedOver.end(),
            [&device](const OpenFailure& failure) { return failure.device == device; });
        if (passed == m_passedOver.end())
            return true;
        if (mayHaveChanged(passed->error) && m_line.checkOpenable(device) == 0)
            return true;
    }
    // The open device is no longer offered: the operator has named the radio's meanwhile.
    return true;
}

void Poller::lookAhead(Clock::time_point now)
{
    m_nextLook = now + lookAgainAfter;
    const PortLook look = m_search();
    if (m_hearing.severalDevices(severalDevices(look)))
        m_listener.radioHeard(m_hearing.hearing());
    if (!worthLookingAhead(look))
        return;
    // Nothing more goes to the silent device while the devices ahead of it are tried.
    const std::string silent = m_line.device();
    const std::vector<OpenFailure> passedBefore = m_passedOver;
    m_line.close();
    if (!openFirst(look))
        return; // told as a failure; the next step looks again
    if (m_line.device() == silent) {
        // Nothing ahead opened after all: the silent device is open again, and what failed ahead
        // waits for the next round.
        for (const OpenFailure& failure : m_passedOver)
            m_failedAhead.push_back(failure.device);
    }
    if (m_line.device() == silent && m_passedOver == passedBefore)
        return; // the same device again, for the same reasons: nothing to tell
    opened(now, severalDevices(look));
}

Poller::Clock::time_point Poller::serverFound()
{
    // The server holds the radio's port: nothing more goes to a serial device while it serves.
    if (m_line.isOpen())
        m_line.close();
    m_reportedFailure.reset();
    m_shown = {};
    const Clock::time_point after = m_clocks.now();
    m_hearing.portOpened(after, m_clocks.wallNow());
    const FoundRadio radio = m_servers.radio();
    if (!radio.model.empty())
        m_hearing.radioFound(radio);
    m_hearing.fromCache(answersFromCache(radio.set));
    m_due = after;
    m_serverLeft = false;
    m_toldServersPassed = m_servers.passedOver();
    m_listener.portOpened(m_servers.name(), PortKind::RigServer, m_servers.passedOver());
    tellHearing(!radio.model.empty() || m_hearing.hearing().fromCache);
    return after;
}

void Poller::serverLookEnded()
{
    if (m_serversAlone) {
        // A server left is told as lost and looked for again, which is what the operator needs
        // to know while it stays away, whatever each look meets.
        if (!m_serverLeft)
            failed(m_servers.failure());
        return;
    }
    // A stand-in found, or gone, beside the open device: the operator's list is told again.
    if (m_line.isOpen() && m_servers.passedOver() != m_toldServersPassed) {
        m_toldServersPassed = m_servers.passedOver();
        m_listener.portOpened(m_line.device(), PortKind::SerialDevice, passedOver());
    }
}

Poller::Clock::time_point Poller::serverTick()
{
    const TickAnswers answers = runTick(m_servers.set(), m_servers.connection());
    const Clock::time_point after = m_clocks.now();
    if (stopping())
        return after;
    if (m_servers.gone())
        return leaveServer(after);
    tellHearing(m_hearing.tickDone(answers, after, m_clocks.wallNow(),
                                   m_servers.set().unansweredCommand(answers)));
    // A server that answers nothing at all, not even that its radio is silent, may hold the
    // radio's port for nothing: it is left, and the serial search finds whether it is free.
    const bool answered = answers.vfo || answers.frequency || answers.refused;
    if (m_servers.silentTooLong(after, answered))
        return leaveServer(after);
    m_due = std::max(m_due + m_interval, after);
    return m_due;
}

Poller::Clock::time_point Poller::leaveServer(Clock::time_point after)
{
    // Told, and looked for again in a second; meanwhile the serial search runs again at once,
    // as the radio's port may be free now.
    const std::string name = m_servers.name();
    m_servers.leave(after);
    m_serverLeft = true;
    m_listener.portLost(name, PortKind::RigServer, false);
    m_serialDue = after;
    return after;
}
