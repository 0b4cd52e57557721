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

// How long a server's answer may take, in polls of 10 us. The server may ask the radio first,
// over its own serial line, which a radio answers in tens of milliseconds; a radio that does not
// answer costs the server its own time-out, longer than this, and its late answer is then read
// past. Short, so that a server whose packets are lost goes silent within the hearing's second:
// two ticks given up on and the readouts are grey.
inline constexpr long serverAnswerBound = 50'000; // 0.5 s
// A look for a server waits no longer than this for each answer that makes it port 1.
inline constexpr long serverLookBound = 50'000; // 0.5 s

// A rig server's protocol as a command set: its tick reads the VFO, the frequency and the mode
// through the server over a connection that stays open, one question and one answer at a time,
// and yields the same answers as a radio read directly. A server that answers while its radio
// does not (an error, an empty answer) makes the exchange end refused: the server said no.
// Nothing that sets anything is ever sent.
class ServerSet : public CommandSet
{
public:
    // How a look at a server stands: still asking, or what it found.
    enum class Look {
        Asking,      // an answer is still to come
        Radio,       // the server answered a frequency and named its radio: it serves one
        StandIn,     // the server's "radio" is its own stand-in (Hamlib's dummy): it serves none
        NoFrequency, // the server answered no frequency, or went away
    };

    // The radio's model as the server names it; empty where it names none.
    virtual std::string model(SerialLine& line) = 0;

    // A look asks its questions without waiting for their answers, so that a server that
    // accepts and never answers holds nothing up: beginLook() writes the first question on a
    // connection just made, and each continueLook() takes what has arrived and writes the next
    // question once an answer is whole. Only questions that read are asked.
    virtual void beginLook(SerialLine& line) = 0;
    virtual Look continueLook(SerialLine& line) = 0;
    // The model the look found the server naming; empty where it named none.
    const std::string& lookedModel() const { return m_lookedModel; }
    // How long each answer may take from now on, in polls.
    void setAnswerBound(long polls) { m_bound = polls; }

protected:
    long answerBound() const { return m_bound; }
    // What every protocol's look does first: whatever has arrived taken into the answer it
    // awaits. How the look stands while that answer is not whole yet (none awaited, the
    // connection gone, or still asking); empty once it is whole, for the protocol to read.
    template <typename Answer>
    static std::optional<Look> awaitLookAnswer(SerialLine& line, std::optional<Answer>& awaited)
    {
        if (!awaited)
            return Look::NoFrequency;
        if (line.count() > 0)
            awaited->take(line.read());
        if (!awaited->whole())
            return line.isOpen() && !line.isLost() ? Look::Asking : Look::NoFrequency;
        return std::nullopt;
    }
    std::string m_lookedModel;

private:
    long m_bound = serverAnswerBound;
};

// The servers' answers are text: these read it the same way for every protocol.
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Without the blanks and line ends around it.
inline std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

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
