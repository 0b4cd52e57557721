// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "catexchanges.h"
#include "serialline.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A finding: says what went wrong and stops, so that libFuzzer (or the corpus test) reports it.
[[noreturn]] inline void fuzzFailure(const char* what, std::string_view shown)
{
    std::fprintf(stderr, "fuzz finding: %s: \"%.*s\"\n", what, static_cast<int>(shown.size()),
                 shown.data());
    std::fflush(stderr);
    std::abort();
}

// Every well-formed reply that lay in the receive buffer between two discards, where an exchange
// could have read it: "FR"+digit+";", "FA"/"FB"+11 digits+";", "MD"+any printable character
// but ";"+";". A reply cut by a discard is not one.
struct SeenReplies
{
    bool vfoA = false;              // "FR0;"
    bool vfoB = false;              // "FR" and any other digit
    std::set<long long> frequencyA; // hertz of each "FA" reply, all eleven digits
    std::set<long long> frequencyB; // the same for "FB"
    std::set<char> modeCodes;       // the character of each "MD" reply

    static constexpr std::size_t longest = 14;

    // Records every reply that starts at `from` or later and ends inside `text`.
    void scan(std::string_view text, std::size_t from)
    {
        for (std::size_t at = from; at + 4 <= text.size(); ++at) {
            const std::string_view rest = text.substr(at);
            if (isShortReply(rest, "FR") && isDigit(rest[2])) {
                (rest[2] == '0' ? vfoA : vfoB) = true;
            } else if (isShortReply(rest, "MD") && isModeCharacter(rest[2])) {
                modeCodes.insert(rest[2]);
            } else if (rest.size() >= longest && rest[0] == 'F' &&
                       (rest[1] == 'A' || rest[1] == 'B') && allDigits(rest.substr(2, 11)) &&
                       rest[13] == ';') {
                long long hertz = 0;
                for (char c : rest.substr(2, 11))
                    hertz = hertz * 10 + (c - '0');
                (rest[1] == 'A' ? frequencyA : frequencyB).insert(hertz);
            }
        }
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    // A mode code the table does not know is still the radio's answer, shown as no mode.
    static bool isModeCharacter(char c) { return c >= ' ' && c <= '~' && c != ';'; }
    static bool allDigits(std::string_view text)
    {
        return std::all_of(text.begin(), text.end(), isDigit);
    }
    // Two letters, one character, ";".
    static bool isShortReply(std::string_view text, std::string_view letters)
    {
        return text.substr(0, 2) == letters && text[3] == ';';
    }
};

// What the line carried around one command: the command written and everything the radio
// delivered from the discard before it until the next discard or write, all that the exchange
// could have read. A write without a discard before it (the ";" after the CI-V ID read) opens a
// record of its own.
struct FuzzExchange
{
    std::string command;
    std::string delivered;
};

// A serial line whose radio is a fuzz input: arbitrary characters, cut into chunks that arrive
// at arbitrary moments. The input is a run of deliveries, each a header byte and then its
// characters:
//   low four bits + 1   how many characters the chunk holds (1 to 16; fewer where the input ends)
//   high four bits      an index into gapPolls: how many polls after the previous chunk it lands
//
// One clock counts polls (10 us each on the real line). RTS, the discard and the command each
// take one poll, so depending on its gap a chunk lands before the discard (and is dropped),
// between the discard and the command (and is read as part of the answer), on any poll of the
// wait, or after a time-out. awaitPoll jumps straight to the next chunk, as the real line sleeps
// until data comes, so a 20000-poll time-out costs nothing.
class FuzzLine final : public SerialLine
{
public:
    explicit FuzzLine(std::span<const std::uint8_t> input)
    {
        long due = 0;
        for (std::size_t at = 0; at < input.size();) {
            const std::uint8_t header = input[at++];
            due += gapPolls[header >> 4];
            const std::size_t length =
                std::min<std::size_t>((header & 0x0F) + 1, input.size() - at);
            m_chunks.push_back(Chunk{
                due, std::string(input.begin() + long(at), input.begin() + long(at + length))});
            at += length;
        }
    }

    // Time between two ticks: the poll timer's 100 ms.
    void pause() { m_clock += tickPolls; }
    bool drained() const { return m_next == m_chunks.size(); }
    const SeenReplies& seen() const { return m_seen; }
    // The exchanges run since the last call, oldest first.
    std::vector<FuzzExchange> takeExchanges() { return std::exchange(m_exchanges, {}); }

    std::optional<OpenFailure> open(const std::string&) override { return std::nullopt; }
    void close() override {}
    bool isOpen() const override { return true; }
    bool isLost() const override { return false; }
    // Any speed is taken: the radio's bytes arrive as they are whatever the line is set to.
    bool configure(const LineSettings& settings) override
    {
        m_settings = settings;
        return true;
    }
    LineSettings settings() const override { return m_settings; }
    void raiseRts() override { step(); }
    void discardInput() override
    {
        step();
        m_buffer.clear();
        m_sinceDiscard.clear();
        m_exchanges.emplace_back();
    }
    void write(std::string_view text) override
    {
        step();
        m_writtenAt = m_clock;
        m_lastPoll = 0;
        if (m_exchanges.empty() || !m_exchanges.back().command.empty())
            m_exchanges.emplace_back();
        m_exchanges.back().command = text;
    }
    int count() override
    {
        deliverDue();
        return static_cast<int>(m_buffer.size());
    }
    std::string read() override
    {
        deliverDue();
        return std::exchange(m_buffer, {});
    }
    long awaitPoll(long next, long last, int minimumCount) override
    {
        // The wait is bounded: one poll more than the bound at most.
        if (next > waitBound + 1)
            fuzzFailure("the reply wait went past its bound", m_buffer);
        // Each poll asked for lies beyond the last one, so a wait takes at most the bound's
        // number of polls: one that stood still could spin for ever.
        if (next <= m_lastPoll)
            fuzzFailure("the reply wait asked again for a poll already taken", m_buffer);
        m_lastPoll = next;
        long due = next;
        if (static_cast<int>(m_buffer.size()) < minimumCount && !drained())
            due = std::clamp(m_chunks[m_next].due - m_writtenAt, next, last);
        else if (static_cast<int>(m_buffer.size()) < minimumCount)
            due = std::max(next, last);
        m_clock = std::max(m_clock, m_writtenAt + due);
        return due;
    }

private:
    struct Chunk
    {
        long due = 0; // on the clock
        std::string text;
    };

    static constexpr std::array<long, 16> gapPolls{
        0, 1, 2, 3, 4, 6, 10, 15, 100, 2000, 9998, 10003, 19997, 19999, 20001, 30003};
    static constexpr long tickPolls = 10000;

    void step()
    {
        ++m_clock;
        deliverDue();
    }
    void deliverDue()
    {
        for (; m_next < m_chunks.size() && m_chunks[m_next].due <= m_clock; ++m_next) {
            const std::string& text = m_chunks[m_next].text;
            const std::size_t from = m_sinceDiscard.size();
            m_buffer += text;
            m_sinceDiscard += text;
            if (!m_exchanges.empty())
                m_exchanges.back().delivered += text;
            m_seen.scan(m_sinceDiscard,
                        from < SeenReplies::longest ? 0 : from - SeenReplies::longest);
        }
    }

    std::vector<Chunk> m_chunks;
    std::size_t m_next = 0; // the first chunk not yet delivered
    std::string m_buffer;
    std::string m_sinceDiscard; // everything delivered since the last discard
    SeenReplies m_seen;
    std::vector<FuzzExchange> m_exchanges;
    LineSettings m_settings;
    long m_clock = 0;
    long m_writtenAt = 0;
    long m_lastPoll = 0; // the last poll the wait since the last write asked for
};
