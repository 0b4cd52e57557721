// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the serial line has learnt of how its radio answers, command by command, and so how it
// waits for each reply (PosixSerialLine does the waiting).
//
// How long after a command the reply was complete, so that a wait can sleep straight to that
// moment: trusted once two measurements agree, and measured afresh every few seconds and after
// a reply that came later than that.
//
// Whether the radio sits behind a slow link (a network bridge, a Bluetooth serial link, a slow
// USB adapter) and answers after a wait has given up: once a late reply has come, waits are
// stretched by half. A command whose wait gave up with no late reply after it is waited for as
// long as the caller says until it is answered again, so a radio that stops answering it is
// given up on as quickly as on a quick line.
class ReplyPacer
{
public:
    using Clock = std::chrono::steady_clock;

    // Poll k of a reply wait falls due k x pollInterval after the command was written; on a line
    // whose radio has answered after a wait gave up, k x slowPollInterval.
    static constexpr std::chrono::microseconds pollInterval{10};
    static constexpr std::chrono::microseconds slowPollInterval{15};
    // How long after its command a late reply can still come and be told from the next answer:
    // the longest a wait runs on a slow line (waitBound polls, 300 ms). Later than that it is
    // the same as no reply.
    static constexpr std::chrono::milliseconds lateReplyLimit{300};

    // Another device, or the line at another speed: nothing is known of how the radio answers.
    void forget() { *this = ReplyPacer{}; }

    // When the reply to `command` written at `writtenAt` should be whole; empty when that is not
    // known well enough to sleep to, and the wait measures it.
    std::optional<Clock::time_point> expectedReply(std::string_view command,
                                                   Clock::time_point writtenAt) const;
    // A measuring wait found the reply whole `complete` after its command.
    void replyComplete(std::string_view command, Clock::duration complete, Clock::time_point now);
    // The reply came later than expected: the next wait measures afresh.
    void replyLate(std::string_view command, Clock::time_point now);
    // How far apart the polls of a wait for `command` fall.
    std::chrono::microseconds pollIntervalOf(std::string_view command) const;
    // The radio's reply to `command` came within the wait.
    void answered(std::string_view command) { std::erase(m_unanswered, command); }

    // The wait for `command` written at `writtenAt` gave up: how long the radio takes is unknown
    // again, and its late reply may still come.
    void gaveUp(std::string_view command, Clock::time_point writtenAt);
    // The command whose wait gave up and whose late reply may still come; empty when none.
    const std::string& givenUp() const { return m_givenUp; }
    Clock::time_point givenUpAt() const { return m_givenUpAt; }
    // What became of that late reply: it came (the line is slow), or by lateReplyLimit it had
    // not (its command is waited for as the caller says until answered). Otherwise it may still
    // come, and nothing changes.
    void settle(bool lateReplyArrived, Clock::time_point now);

private:
    // A remembered answer time is trusted this long; then one wait measures it afresh.
    static constexpr std::chrono::seconds remeasureAfter{5};
    // Two measurements of an answer time this close to each other agree.
    static constexpr auto agreement = characterTime;
    // The display writes three or four different commands; a tool may write more.
    static constexpr std::size_t rememberedCommands = 8;

    // How long after a command the radio's reply to it was complete.
    struct AnswerTime
    {
        std::string command;
        Clock::duration complete{};
        // Until when a wait may sleep straight to `complete`. A measurement is trusted once the
        // one before it agrees, so that one slow answer cannot make every later wait sleep long.
        Clock::time_point trustedUntil{};
    };

    const AnswerTime* answerTimeOf(std::string_view command) const;
    AnswerTime* answerTimeOf(std::string_view command)
    {
        return const_cast<AnswerTime*>(std::as_const(*this).answerTimeOf(command));
    }

    std::vector<AnswerTime> m_answerTimes; // of this device, oldest first
    bool m_slow = false;                   // a reply has come after its wait gave up
    std::vector<std::string> m_unanswered; // given up with no late reply, not answered since
    std::string m_givenUp;
    Clock::time_point m_givenUpAt{};
};
