// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "catexchanges.h"

#include "rtsevidence.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int vfoReplyLength = 4;
constexpr int frequencyReplyLength = 14;
constexpr std::size_t frequencyDigits = 11;
constexpr int modeReplyLength = 4;
// The two letters that open a reply repeat those of the command.
constexpr std::size_t letterCount = 2;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `c` can stand in the value of an answer of this shape: a digit, or with a printable
// value any one printable character but ";". Newer radios answer a letter for their data and PSK
// modes ("MDD;" is USB-D), and a code the table does not know is still the radio's answer, shown
// as no mode. Control characters and bytes above ASCII are line noise, not a mode.
bool isValueCharacter(const ReplyShape& shape, char c)
{
    return isDigit(c) || (shape.printableValue && c >= ' ' && c <= '~' && c != ';');
}

// Whether `text` can be the start of an answer of this shape: the letters, then the value, then
// ";" as the last character, once the answer is long enough.
bool beginsReply(std::string_view text, const ReplyShape& shape)
{
    if (text.size() > shape.longest)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ends = i + 1 >= shape.shortest && i + 1 == text.size() && text[i] == ';';
        const bool fits = i < shape.letters.size() ? text[i] == shape.letters[i]
                          : ends                   ? true
                          : i + 1 < shape.longest  ? isValueCharacter(shape, text[i])
                                                   : false;
        if (!fits)
            return false;
    }
    return true;
}

bool isWholeReply(std::string_view text, const ReplyShape& shape)
{
    return text.size() >= shape.shortest && text.back() == ';' && beginsReply(text, shape);
}

// Looks for the radio's "?;" in what an exchange reads, piece by piece: the "?" may end one read
// and the ";" begin the next.
class RefusalWatch
{
public:
    void read(std::string_view text)
    {
        for (const char c : text) {
            m_seen = m_seen || (m_lastWasQuestion && c == ';');
            m_lastWasQuestion = c == '?';
        }
    }
    bool seen() const { return m_seen; }

private:
    bool m_seen = false;
    bool m_lastWasQuestion = false;
};

// The end of `received` that may still grow into an answer; everything before it is skipped.
std::string_view replyInProgress(std::string_view received, const ReplyShape& shape)
{
    const std::size_t longest = std::min(received.size(), shape.longest - 1);
    for (std::size_t keep = longest; keep > 0; --keep) {
        const std::string_view tail = received.substr(received.size() - keep);
        if (beginsReply(tail, shape) && tail.back() != ';')
            return tail;
    }
    return {};
}

} // namespace

ReplyShape replyShapeOf(std::string_view command, std::size_t length)
{
    const std::string_view letters = command.substr(0, std::min(letterCount, command.size()));
    return ReplyShape{letters, length, length, letters == "MD"};
}

std::optional<std::string_view> findAnswer(std::string_view received, const ReplyShape& shape)
{
    if (received.size() < shape.shortest || shape.letters.empty())
        return std::nullopt;
    // The last one is the newest: an earlier one can only be a late answer to the same command.
    for (std::size_t start = received.size() - shape.shortest + 1; start-- > 0;) {
        for (std::size_t length = shape.shortest;
             length <= shape.longest && start + length <= received.size(); ++length) {
            const std::string_view candidate = received.substr(start, length);
            if (isWholeReply(candidate, shape))
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> findReply(std::string_view received, std::string_view command,
                                     std::size_t length)
{
    if (command.size() < letterCount)
        return std::nullopt;
    const auto answer = findAnswer(received, replyShapeOf(command, length));
    if (!answer)
        return std::nullopt;
    return static_cast<std::size_t>(answer->data() - received.data());
}

void startExchange(SerialLine& line, std::string_view command)
{
    if (line.settings().raiseRts && mayRaiseRts(line.clearToSend()))
        line.raiseRts();
    line.discardInput();
    line.write(command);
}

std::optional<std::string> AsciiExchange(SerialLine& line, std::string_view command,
                                         const ReplyShape& shape, bool* refused)
{
    startExchange(line, command);

    std::string received; // what has been read and may still hold or begin the answer
    RefusalWatch refusal;
    ReplyWait wait(line);
    for (;;) {
        // The answer needs at least this many more characters than the part of it already read.
        const int count = wait.until(
            std::max(1, static_cast<int>(shape.shortest) - static_cast<int>(received.size())));
        if (wait.timedOut()) {
            // What waits now may hold the "?;" of a radio that does not know the command; the
            // next exchange would discard it anyway. An empty line is not read.
            if (count > 0)
                refusal.read(line.read());
            if (refused)
                *refused = refusal.seen();
            return std::nullopt;
        }

        const std::string piece = line.read();
        refusal.read(piece);
        received += piece;
        if (const auto answer = findAnswer(received, shape)) {
            if (refused)
                *refused = false;
            return std::string(*answer);
        }
        // Not there yet: keep only what could still be the start of the answer, so noise can
        // neither grow this buffer nor be read as part of a reply.
        received = std::string(replyInProgress(received, shape));
    }
}

std::optional<std::string> CatExchange(SerialLine& line, std::string_view command, int minimumCount,
                                       bool* refused)
{
    return AsciiExchange(line, command,
                         replyShapeOf(command, static_cast<std::size_t>(minimumCount)), refused);
}

std::optional<ReceiveVfo> ReadReceiveVfo(SerialLine& line, bool* refused)
{
    const auto reply = CatExchange(line, "FR;", vfoReplyLength, refused);
    if (!reply)
        return std::nullopt;
    if (*reply == "FR0;")
        return ReceiveVfo{"VFO A", "FA;"};
    return ReceiveVfo{"VFO B", "FB;"};
}

std::optional<double> ReadFrequency(SerialLine& line, std::string_view frequencyCommand,
                                    bool* refused)
{
    const auto reply = CatExchange(line, frequencyCommand, frequencyReplyLength, refused);
    if (!reply)
        return std::nullopt;
    // Characters 3 to 13, counted from 1: the eleven hertz digits, so that 2 m, 70 cm and 23 cm
    // read true. Both operands are exact, so the quotient is the double nearest the decimal MHz.
    std::int64_t hertz = 0;
    for (char c : std::string_view(*reply).substr(letterCount, frequencyDigits))
        hertz = hertz * 10 + (c - '0');
    return static_cast<double>(hertz) / 1e6;
}

std::optional<ModeReading> ReadMode(SerialLine& line, bool* refused)
{
    const auto reply = CatExchange(line, "MD;", modeReplyLength, refused);
    if (!reply)
        return std::nullopt;
    const char code = (*reply)[letterCount];
    for (const ModeCode& mode : modeTable) {
        if (mode.code == code)
            return ModeReading{mode.modeText, mode.modeClass};
    }
    return ModeReading{};
}
