// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "replypacer.h"

#include <algorithm>

std::optional<ReplyPacer::Clock::time_point>
ReplyPacer::expectedReply(std::string_view command, Clock::time_point writtenAt) const
{
    const AnswerTime* known = answerTimeOf(command);
    // With no entry, or once writtenAt has reached trustedUntil, there is no expected moment and
    // the line measures the reply again.
    if (!known || writtenAt >= known->trustedUntil)
        return std::nullopt;
    return writtenAt + known->complete;
}

void ReplyPacer::replyComplete(std::string_view command, Clock::duration complete,
                               Clock::time_point now)
{
    AnswerTime* known = answerTimeOf(command);
    if (!known) {
        // The table holds at most rememberedCommands entries; the oldest, at the front, makes
        // room.
        if (m_answerTimes.size() == rememberedCommands)
            m_answerTimes.erase(m_answerTimes.begin());
        // Not trusted until a second measurement agrees.
        m_answerTimes.push_back(AnswerTime{std::string(command), complete, now});
        return;
    }
    // The difference is tested both ways so that neither side has to be the larger. The newest
    // measurement always replaces the old one, but only one that agrees is trusted, for
    // remeasureAfter.
    const bool agrees =
        complete - known->complete <= agreement && known->complete - complete <= agreement;
    known->complete = complete;
    known->trustedUntil = agrees ? now + remeasureAfter : now;
}

void ReplyPacer::replyLate(std::string_view command, Clock::time_point now)
{
    // Ends the trust at once, so the next write of this command measures again; the stored time
    // stays.
    if (AnswerTime* known = answerTimeOf(command))
        known->trustedUntil = now;
}

std::chrono::microseconds ReplyPacer::pollIntervalOf(std::string_view command) const
{
    const bool unanswered = std::ranges::find(m_unanswered, command) != m_unanswered.end();
    // The slower interval applies only after a late reply has been seen, and never to a command
    // recorded as not answering.
    return m_slow && !unanswered ? slowPollInterval : pollInterval;
}

void ReplyPacer::gaveUp(std::string_view command, Clock::time_point writtenAt)
{
    // Its measured time is dropped, and the command is kept as the one whose late reply may still
    // come.
    std::erase_if(m_answerTimes,
                  [command](const AnswerTime& known) { return known.command == command; });
    m_givenUp.assign(command);
    m_givenUpAt = writtenAt;
}

void ReplyPacer::settle(bool lateReplyArrived, Clock::time_point now)
{
    if (m_givenUp.empty())
        return;
    // A late reply marks the device slow and clears the command from the unanswered list. Silence
    // past lateReplyLimit adds it to that list once. Otherwise the command stays given up.
    if (lateReplyArrived) {
        m_slow = true;
        std::erase(m_unanswered, m_givenUp);
    } else if (now - m_givenUpAt >= lateReplyLimit) {
        if (std::ranges::find(m_unanswered, m_givenUp) == m_unanswered.end()) {
            if (m_unanswered.size() == rememberedCommands)
                m_unanswered.erase(m_unanswered.begin());
            m_unanswered.push_back(m_givenUp);
        }
    } else {
        return; // it may still come
    }
    m_givenUp.clear();
}

const ReplyPacer::AnswerTime* ReplyPacer::answerTimeOf(std::string_view command) const
{
    const auto known = std::ranges::find(m_answerTimes, command, &AnswerTime::command);
    return known == m_answerTimes.end() ? nullptr : &*known;
}
