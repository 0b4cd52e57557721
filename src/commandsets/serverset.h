// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"
#include "rigserver.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// How long a server's answer may take, in polls of 10 us: the server asks the radio first, over
// its own serial line, and a radio that does not answer it costs the server its own time-out
// before it says so.
inline constexpr long serverAnswerBound = 200'000; // 2 s
// A look for a server waits no longer than this for the frequency that makes it port 1.
inline constexpr long serverLookBound = 50'000; // 0.5 s

// A rig server's protocol as a command set: its tick reads the VFO, the frequency and the mode
// through the server over a connection that stays open, one question and one answer at a time,
// and yields the same answers as a radio read directly. A server that answers while its radio
// does not (an error, an empty answer) makes the exchange end refused: the server said no.
// Nothing that sets anything is ever sent.
class ServerSet : public CommandSet
{
public:
    // The radio's model as the server names it; empty where it names none.
    virtual std::string model(SerialLine& line) = 0;
    // How long each answer may take from now on, in polls.
    void setAnswerBound(long polls) { m_bound = polls; }

protected:
    long answerBound() const { return m_bound; }

private:
    long m_bound = serverAnswerBound;
};

std::unique_ptr<ServerSet> makeServerSet(ServerProtocol protocol);

// Writes `question` and hands what arrives to `take` until it says the answer is whole, the
// server goes away or `bound` polls have passed. True when the answer is whole. What arrives is
// read as it comes, so `take` alone decides what is kept of it.
bool serverExchange(SerialLine& line, std::string_view question, long bound,
                    const std::function<bool(std::string_view)>& take);

// Before a question: a connection the server closed after its last answer, or one whose answer
// was given up on (its late answer would be taken for the next), is made again. False when that
// fails: the server is gone, and the connection is left closed for the poller to see.
bool connectAgainIfNeeded(SerialLine& line, bool& stale);

// Cuts a server's stream into lines ended by "\n" (a "\r" before it dropped). A line is kept up
// to `longest` characters; a longer one is handed over as overlong, once, with nothing of it, so
// a line that never ends costs no more than that.
class LineCutter
{
public:
    explicit LineCutter(std::size_t longest) : m_longest(longest) {}

    // Calls `line` for each whole line in order until it returns true, and then says how many
    // characters of `text` were used up to the end of that line; empty when it never did.
    std::optional<std::size_t>
    feed(std::string_view text,
         const std::function<bool(std::string_view line, bool overlong)>& line);

private:
    std::size_t m_longest;
    std::string m_line;
    bool m_overlong = false;
};
