// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"
#include "tickanswers.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The three request/reply exchanges of the radio's CAT command set that each poll tick runs.
// Every result is either the values or std::nullopt for a time-out.

// The reply wait gives up after this many polls of the receive count (about 200 ms on the
// real line, where poll k falls due k x 10 us after the command; 300 ms on a line whose radio
// has answered after a wait gave up, PosixSerialLine).
inline constexpr long waitBound = 20000;

struct ModeCode
{
    char code; // the character after "MD" in the reply
    std::string_view modeText;
    std::string_view modeClass;
};

// In the order the codes are compared. Any other code gives empty text and class. The letters
// are the data and PSK modes that newer radios of this command set report as one character.
inline constexpr std::array<ModeCode, 14> modeTable{{
    {'3', "CW", "CW"},
    {'1', "LSB", "not cw"},
    {'2', "USB", "not cw"},
    {'4', "FM", "not cw"},
    {'5', "AM", "not cw"},
    {'6', "FSK", "not cw"},
    {'7', "CR-R", "not cw"},
    {'9', "FSK-R", "not cw"},
    {'A', "PSK", "not cw"},
    {'B', "PSK-R", "not cw"},
    {'C', "LSB-D", "not cw"},
    {'D', "USB-D", "not cw"},
    {'E', "FM-D", "not cw"},
    {'F', "AM-D", "not cw"},
}};

// What an ASCII answer looks like: the letters it repeats from the command ("FA", or "MD0" for
// "MD0;"), then its value, then ";" as the last of `shortest` to `longest` characters. A value is
// digits, or with `printableValue` any printable character but ";".
struct ReplyShape
{
    std::string_view letters;
    std::size_t shortest = 0;
    std::size_t longest = 0;
    bool printableValue = false;
};

// The answer of `length` characters to a command of this set: the command's two letters, a
// value of digits, or for "MD;" one printable character.
ReplyShape replyShapeOf(std::string_view command, std::size_t length);

// How every exchange of every set begins: RTS raised where the line's settings ask for it and the
// device shows the evidence mayRaiseRts() needs (rtsevidence.h), the input waiting discarded (it
// answers nothing asked now), then the command written.
void startExchange(SerialLine& line, std::string_view command);

// The counted wait of every exchange of the serial sets, after startExchange: the receive count
// polled through the line's pacing (SerialLine::awaitPoll) until enough has arrived or the wait
// reaches waitBound. Poll waitBound + 1 is the last one taken; a count that first reaches what
// is wanted on poll waitBound or later is a time-out all the same.
class ReplyWait
{
public:
    explicit ReplyWait(SerialLine& line) : m_line(line) {}

    // Waits until at least `wanted` characters wait to be read, or the bound. Returns how many
    // wait.
    int until(int wanted)
    {
        int count = 0;
        do {
            m_counter = m_line.awaitPoll(m_counter + 1, waitBound + 1, wanted);
            count = m_line.count();
        } while (count < wanted && m_counter <= waitBound);
        return count;
    }
    // The wait reached its bound: whatever arrives now came too late to be the answer.
    bool timedOut() const { return m_counter >= waitBound; }

private:
    SerialLine& m_line;
    long m_counter = 0;
};

// One exchange as CatExchange below, for an answer of any length the shape allows. The other
// ASCII sets and the search for the radio's speed ask through this.
std::optional<std::string> AsciiExchange(SerialLine& line, std::string_view command,
                                         const ReplyShape& shape, bool* refused = nullptr);

// The last complete answer of this shape in `received`; empty when there is none.
std::optional<std::string_view> findAnswer(std::string_view received, const ReplyShape& shape);

// One exchange: raise RTS (where the line's settings raise it), discard input, write the command,
// then poll the receive count until the radio's answer to that command has arrived: the command's
// two letters, its value up to `minimumCount` characters, ";" last ("FR0;", "FA00014070000;",
// "MDD;"). A value is digits; the mode's one character may also be a capital letter. Whatever else
// arrives first (the rest of a late reply to an earlier command, noise, the radio's "?;") is read
// past and skipped. The wait succeeds only on polls 1 to waitBound - 1 and returns the answer
// alone.
//
// On a time-out, whatever waits on the line is read (the next exchange would discard it anyway),
// and `refused`, if given, tells whether "?;" stood anywhere in what the radio sent during the
// exchange: the radio's word that it does not know the command. On an answer it is false.
std::optional<std::string> CatExchange(SerialLine& line, std::string_view command, int minimumCount,
                                       bool* refused = nullptr);

// Where a reply to `command` of `length` characters stands in `received`: the last complete one.
// Empty when there is none. Exposed for the tests and the fuzz target.
std::optional<std::size_t> findReply(std::string_view received, std::string_view command,
                                     std::size_t length);

// `refused` as for CatExchange, for the exchange each of these runs.
std::optional<ReceiveVfo> ReadReceiveVfo(SerialLine& line, bool* refused = nullptr);

// MHz from all eleven digits of the reply, characters 3 to 13: 144.2 from "FA00144200000;".
std::optional<double> ReadFrequency(SerialLine& line, std::string_view frequencyCommand,
                                    bool* refused = nullptr);

std::optional<ModeReading> ReadMode(SerialLine& line, bool* refused = nullptr);
