// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serverset.h"

#include <optional>
#include <string>
#include <string_view>

// What rigctld answered one question in its extended responses: the question's name as a header
// ("get_freq:"), a "Key: value" line for each value, and "RPRT n" as the end mark, 0 when the
// radio answered. Lines before the header belong to another question (a late answer to one given
// up on) and are read past, up to the next header.
class RigctldAnswer
{
public:
    // `header`: "get_freq"; `key`: the value kept, "Frequency".
    RigctldAnswer(std::string_view header, std::string_view key) : m_header(header), m_key(key) {}

    // Takes what arrived; true once the answer is whole.
    bool take(std::string_view text);
    bool whole() const { return m_report.has_value(); }
    // The radio answered, and the value was there.
    std::optional<std::string> value() const;
    // The server answered with an error: it could not ask the radio.
    bool refused() const { return m_report && *m_report != 0; }

    // A value is kept to this many characters; a longer one is no value at all.
    static constexpr std::size_t longestValue = 64;
    static constexpr std::size_t longestLine = 256;

private:
    bool line(std::string_view text, bool overlong);

    std::string_view m_header;
    std::string_view m_key;
    LineCutter m_lines{longestLine};
    bool m_inAnswer = false;
    std::optional<std::string> m_value;
    std::optional<int> m_report;
};

// The tick through rigctld: "+v", "+f", "+m", each answered before the next is sent, ending at the
// first that is not. The model comes from "+\dump_caps". A radio whose server has no VFO read
// (it answers an error to "v" where "f" answers right after) is read as its VFO alone. A look
// asks "+f", then "+\dump_caps": Hamlib's dummy rig (model 1, "Dummy") is a stand-in; its network
// model (2, "NET rigctl") reads another rigctld, and so a radio.
class RigctldSet final : public ServerSet
{
public:
    TickAnswers tick(SerialLine& line, const TickListener& answered = {}) override;
    std::string_view unansweredCommand(const TickAnswers& answers) const override;
    std::string model(SerialLine& line) override;
    void beginLook(SerialLine& line) override;
    Look continueLook(SerialLine& line) override;

    // The model name rigctld's capability dump gives its dummy rig.
    static constexpr std::string_view standInModel = "Dummy";

private:
    // One question; the value of `key` in its answer, empty when there is none. `refused` tells
    // whether the server answered with an error.
    std::optional<std::string> ask(SerialLine& line, std::string_view question,
                                   std::string_view header, std::string_view key, bool* refused);

    bool m_stale = false;       // rigctld's late answers are told apart by their headers: never set
    bool m_vfoAnswered = false; // "v" has been answered at least once
    bool m_noVfo = false;       // the server has no VFO read for this radio
    std::optional<RigctldAnswer> m_looked; // the answer a look waits for
    bool m_lookedFrequency = false;        // the look's frequency has been answered
};

// The frequency in MHz of rigctld's hertz ("14070000", "14070000.000000"); empty for anything
// else, or more than eleven digits of hertz.
std::optional<double> rigctldFrequency(std::string_view hertz);
// "VFOA" is "VFO A", "Main" "MAIN"; empty for a VFO the display has no word for.
std::optional<ReceiveVfo> rigctldVfo(std::string_view name);
