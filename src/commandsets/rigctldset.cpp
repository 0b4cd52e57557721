// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rigctldset.h"

#include "servermodes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::string_view reportMark = "RPRT ";
// At most eleven whole digits keep the int64 sum in rigctldFrequency far below overflow.
constexpr std::size_t frequencyDigits = 11;

// Each question is sent with rigctld's "+" prefix, so the answer comes as a header line
// "get_freq:", then "Frequency: 14070000", then "RPRT 0".
struct Question
{
    std::string_view text;   // as sent
    std::string_view header; // what the answer opens with, before ":"
    std::string_view key;    // the value kept
    std::string_view shown;  // the command as the operator is told of it
};

constexpr Question vfoQuestion{"+v\n", "get_vfo", "VFO", "v"};
constexpr Question frequencyQuestion{"+f\n", "get_freq", "Frequency", "f"};
constexpr Question modeQuestion{"+m\n", "get_mode", "Mode", "m"};
constexpr Question modelQuestion{"+\\dump_caps\n", "dump_caps", "Model name", "\\dump_caps"};

// rigctld's VFO names, and the display's word for each.
struct VfoName
{
    std::string_view server;
    std::string_view vfoText;
};
// Every VFO is read with "f", since the server answers "f" for whichever VFO is current.
constexpr std::string_view vfoCommand = "f";
constexpr std::array<VfoName, 9> vfoNames{{
    {"VFOA", "VFO A"},
    {"VFOB", "VFO B"},
    {"VFOC", "VFO C"},
    {"Main", "MAIN"},
    {"MainA", "MAIN A"},
    {"MainB", "MAIN B"},
    {"Sub", "SUB"},
    {"SubA", "SUB A"},
    {"SubB", "SUB B"},
}};
// What a radio whose server has no VFO read is shown on: the VFO "f" reads.
constexpr std::string_view currentVfoText = "VFO";

// "RPRT 0", "RPRT -5": the number; empty for any other line.
std::optional<int> reportOf(std::string_view line)
{
    // At most four digits, after an optional "-", keep the int in range. "RPRT -5" gives -5, while
    // "RPRT " with nothing after it gives empty.
    if (!line.starts_with(reportMark))
        return std::nullopt;
    std::string_view number = trimmed(line.substr(reportMark.size()));
    const bool negative = number.starts_with('-');
    if (negative)
        number.remove_prefix(1);
    if (number.empty() || number.size() > 4 || !std::ranges::all_of(number, isDigit))
        return std::nullopt;
    int value = 0;
    for (const char c : number)
        value = value * 10 + (c - '0');
    return negative ? -value : value;
}

} // namespace

bool RigctldAnswer::take(std::string_view text)
{
    if (whole())
        return true;
    // line() returns true only on the report line, so the answer is whole once that line has been
    // fed.
    return m_lines
        .feed(text, [this](std::string_view text, bool overlong) { return line(text, overlong); })
        .has_value();
}

// Lines before the header, such as a late answer to an earlier question, are skipped. The header
// must be exactly the name plus ":", as in "get_freq:".
bool RigctldAnswer::line(std::string_view text, bool overlong)
{
    if (overlong)
        return false; // no line the display needs is that long
    if (!m_inAnswer) {
        m_inAnswer =
            text.size() == m_header.size() + 1 && text.starts_with(m_header) && text.back() == ':';
        return false;
    }
    if (const auto report = reportOf(text)) {
        m_report = report;
        return true;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Only the first line with the key is kept, and a value longer than longestValue is dropped.
    if (text.substr(0, colon) == m_key && !m_value) {
        const std::string_view value = trimmed(text.substr(colon + 1));
        if (value.size() <= longestValue)
            m_value = std::string(value);
    }
    return false;
}

std::optional<std::string> RigctldAnswer::value() const
{
    // A value counts only under "RPRT 0". A nonzero or missing report gives empty even when the
    // key line came.
    if (!m_report || *m_report != 0)
        return std::nullopt;
    return m_value;
}

// "14070000.000000" splits into "14070000" and "000000". The fraction is checked for digits but
// dropped, giving 14.07. Without a point the whole text is the whole part, and "." or ".5" fail
// because the whole part is empty.
std::optional<double> rigctldFrequency(std::string_view hertz)
{
    const std::size_t point = hertz.find('.');
    const std::string_view whole = hertz.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : hertz.substr(point + 1);
    if (whole.empty() || whole.size() > frequencyDigits || !std::ranges::all_of(whole, isDigit) ||
        !std::ranges::all_of(fraction, isDigit))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : whole)
        value = value * 10 + (c - '0');
    // Both operands are exact, so the quotient is the double nearest the decimal MHz.
    return static_cast<double>(value) / 1e6;
}

std::optional<ReceiveVfo> rigctldVfo(std::string_view name)
{
    // A name the table lacks gives empty; tick then shows it as currentVfoText.
    const auto found = std::ranges::find(vfoNames, name, &VfoName::server);
    if (found == vfoNames.end())
        return std::nullopt;
    return ReceiveVfo{found->vfoText, vfoCommand};
}

// `refused` is cleared first, so a failed connection or exchange reports silence, not refusal.
std::optional<std::string> RigctldSet::ask(SerialLine& line, std::string_view question,
                                           std::string_view header, std::string_view key,
                                           bool* refused)
{
    *refused = false;
    if (!connectAgainIfNeeded(line, m_stale))
        return std::nullopt;
    RigctldAnswer answer(header, key);
    if (!serverExchange(line, question, answerBound(),
                        [&answer](std::string_view text) { return answer.take(text); }))
        return std::nullopt; // a late answer is read past by its header

    *refused = answer.refused();
    return answer.value();
}

TickAnswers RigctldSet::tick(SerialLine& line, const TickListener& answered)
{
    TickAnswers answers;
    bool vfoRead = false;
    if (!m_noVfo) {
        const auto name =
            ask(line, vfoQuestion.text, vfoQuestion.header, vfoQuestion.key, &answers.refused);
        if (name) {
            m_vfoAnswered = true;
            vfoRead = true;
            // An unknown VFO name still counts as read, shown as "VFO" on "f".
            answers.vfo = rigctldVfo(*name).value_or(ReceiveVfo{currentVfoText, vfoCommand});
        } else if (!answers.refused || m_vfoAnswered) {
            return answers; // silent, or a radio that answered it before and is away now
        }
    }
    // A first refusal of "v", or a set that no longer asks it, goes on as "VFO" with the refusal
    // cleared.
    if (!vfoRead) {
        answers.vfo = ReceiveVfo{currentVfoText, vfoCommand};
        answers.refused = false;
    }
    const bool vfoJustRefused = !vfoRead && !m_noVfo;
    answers = finishTick(
        answers, vfoRead, answered,
        [&](bool* refused) -> std::optional<double> {
            const auto hertz = ask(line, frequencyQuestion.text, frequencyQuestion.header,
                                   frequencyQuestion.key, refused);
            // A frequency that does not parse counts as unanswered.
            return hertz ? rigctldFrequency(*hertz) : std::nullopt;
        },
        [&](bool* refused) -> std::optional<ModeReading> {
            const auto name =
                ask(line, modeQuestion.text, modeQuestion.header, modeQuestion.key, refused);
            return name ? std::optional(serverMode(*name)) : std::nullopt;
        });
    // "f" answered where "v" was refused: the server has no VFO read for this radio.
    m_noVfo = m_noVfo || (vfoJustRefused && answers.frequency.has_value());
    return answers;
}

std::string_view RigctldSet::unansweredCommand(const TickAnswers& answers) const
{
    // Names the first missing answer. With m_noVfo set the VFO is always filled in, so "v" is
    // never named.
    if (!answers.vfo)
        return vfoQuestion.shown;
    if (!answers.frequency)
        return frequencyQuestion.shown;
    return modeQuestion.shown;
}

std::string RigctldSet::model(SerialLine& line)
{
    bool refused = false;
    // A refusal is ignored here; any failure gives an empty model.
    return ask(line, modelQuestion.text, modelQuestion.header, modelQuestion.key, &refused)
        .value_or(std::string());
}

void RigctldSet::beginLook(SerialLine& line)
{
    m_lookedModel.clear();
    m_lookedFrequency = false;
    // The look starts fresh: its answer expects the frequency header and key before "f" is
    // written.
    m_looked.emplace(frequencyQuestion.header, frequencyQuestion.key);
    line.write(frequencyQuestion.text);
}

ServerSet::Look RigctldSet::continueLook(SerialLine& line)
{
    // While the answer is still pending, the Look from awaitLookAnswer is passed on as it stands.
    if (const std::optional<Look> pending = awaitLookAnswer(line, m_looked))
        return *pending;
    const auto value = m_looked->value();
    if (!m_lookedFrequency) {
        // A missing or unparseable frequency ends the look at once. Otherwise the model question
        // follows on the same connection.
        if (!value || !rigctldFrequency(*value)) {
            m_looked.reset();
            return Look::NoFrequency;
        }
        m_lookedFrequency = true;
        m_looked.emplace(modelQuestion.header, modelQuestion.key);
        line.write(modelQuestion.text);
        return Look::Asking;
    }
    // A missing model still ends the look, as an empty model name.
    m_lookedModel = value.value_or(std::string());
    m_looked.reset();
    return m_lookedModel == standInModel ? Look::StandIn : Look::Radio;
}
