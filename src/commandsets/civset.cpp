// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "civset.h"

#include "catexchanges.h"
#include "radiomodels.h"
#include "radioprobe.h"

#include <algorithm>

namespace {

using Outcome = CivReply::Outcome;

constexpr double hertzPerMegahertz = 1e6;
// Data bytes of "1A 06": 00 off, 01 to 03 the data modes D1 to D3.
constexpr std::uint8_t firstDataMode = 0x01;
constexpr std::uint8_t lastDataMode = 0x03;
// Data byte of "07 D2".
constexpr std::uint8_t mainBand = 0x00;
constexpr std::uint8_t subBand = 0x01;

// Ends whatever an ASCII radio at this speed made of the CI-V bytes as the start of a command, so
// that the next command it hears arrives whole. It answers "?;"; Icom's radios ignore bytes
// outside a frame. It goes in the frame's write, so that the look writes nothing after its start
// and the quiet before the next look that needs one counts from there.
constexpr std::string_view asciiCommandEnd = ";";

enum class Meaning { Other, Answer, Refusal };

// What `frame` is to the exchange of `command` with `radio`.
Meaning meaningOf(const CivFrame& frame, std::uint8_t radio, const CivCommand& command)
{
    // Transceive frames go to the broadcast address, echoes to the radio: neither to the display.
    if (frame.to != civController || (radio != civBroadcast && frame.from != radio))
        return Meaning::Other;
    if (frame.data.empty() && frame.code == civNg)
        return Meaning::Refusal;
    if (frame.data.empty() && frame.code == civOk)
        return Meaning::Answer; // done, with nothing to tell: the reads take it as no value
    if (frame.code != command.code)
        return Meaning::Other;
    if (command.sub &&
        (frame.data.empty() || static_cast<std::uint8_t>(frame.data[0]) != *command.sub))
        return Meaning::Other;
    return Meaning::Answer;
}

// The answer's data without the sub-command the answer repeats.
std::string dataOf(const CivFrame& frame, const CivCommand& command)
{
    return command.sub ? frame.data.substr(1) : frame.data;
}

// The data of an answer, or empty for an NG or a time-out; `refused` tells which.
std::optional<std::string> answerOf(const CivReply& reply, bool* refused)
{
    *refused = reply.outcome == Outcome::Refused;
    if (reply.outcome != Outcome::Answered)
        return std::nullopt;
    return reply.data;
}

const CivMode* modeOf(std::uint8_t code)
{
    const auto mode = std::ranges::find(civModeTable, code, &CivMode::code);
    return mode == civModeTable.end() ? nullptr : &*mode;
}

bool isDualReceiver(const FoundRadio& radio)
{
    // By the model the ID named, so that a radio whose address the operator changed still counts.
    return std::ranges::any_of(civDualReceivers, [&radio](std::uint8_t address) {
        return address == radio.civAddress ||
               (!radio.model.empty() && civModel(address) == radio.model);
    });
}

} // namespace

CivReply civExchange(SerialLine& line, std::uint8_t radio, const CivCommand& command,
                     std::string_view trailer)
{
    startExchange(line, civCommandFrame(radio, command) + std::string(trailer));

    // On the radio's single-wire jack every byte sent comes back first: the echo is not the
    // answer, nor a sign that anything is listening.
    const CivFrame echo = civSentFrame(radio, command);
    CivFrameReader reader;
    CivReply reply;
    ReplyWait wait(line);
    for (;;) {
        // The shortest frame needs this many more bytes than the part of one already read.
        const int count = wait.until(
            std::max(1, static_cast<int>(civShortestFrame) - static_cast<int>(reader.pending())));
        const bool timedOut = wait.timedOut();
        if (timedOut && count == 0)
            return reply;
        for (const CivFrame& frame : reader.read(line.read())) {
            if (frame == echo)
                continue;
            reply.heard = true;
            const Meaning meaning = meaningOf(frame, radio, command);
            if (meaning == Meaning::Other || (meaning == Meaning::Answer && timedOut))
                continue;
            reply.outcome = meaning == Meaning::Answer ? Outcome::Answered : Outcome::Refused;
            reply.from = frame.from;
            if (reply.outcome == Outcome::Answered && frame.code == command.code)
                reply.data = dataOf(frame, command);
            return reply;
        }
        if (timedOut)
            return reply;
    }
}

CivSet::CivSet(const FoundRadio& radio) : m_radio(radio), m_readsBand(isDualReceiver(radio)) {}

TickAnswers CivSet::tick(SerialLine& line, const TickListener& answered)
{
    TickAnswers answers;
    // Read from the radio, or only the name of its one receiver.
    bool vfoRead = false;
    OptionalVfoRead::Then then = OptionalVfoRead::Then::Read;
    answers.vfo = readVfo(line, &answers.refused, &vfoRead, &then);
    if (!answers.vfo)
        return answers;
    answers = finishTick(
        answers, vfoRead, m_bandRead.showsFrequency(then) ? answered : TickListener{},
        [&](bool* refused) -> std::optional<double> {
            const auto frequency =
                answerOf(civExchange(line, m_radio.civAddress, civFrequencyRead), refused);
            if (!frequency)
                return std::nullopt;
            const auto hertz = civFrequencyHertz(*frequency);
            if (!hertz)
                return std::nullopt;
            return static_cast<double>(*hertz) / hertzPerMegahertz;
        },
        [&](bool* refused) { return readMode(line, refused); });
    if (then == OptionalVfoRead::Then::Trial) {
        if (!m_bandRead.afterFrequency(then, answers.frequency.has_value()))
            return TickAnswers{};
        m_readsBand = false;
    }
    if (answers.mode && m_dataModeUnanswered)
        answers.unreadable = civDataModeName;
    return answers;
}

std::optional<ReceiveVfo> CivSet::readVfo(SerialLine& line, bool* refused, bool* read,
                                          OptionalVfoRead::Then* then)
{
    *read = false;
    if (m_readsBand) {
        const CivReply reply = civExchange(line, m_radio.civAddress, civBandRead);
        if (reply.outcome == Outcome::TimedOut) {
            // Unanswered by a radio that never answered it: the frequency is read to learn
            // whether the radio lacks the read (a clone, a bridge) or is silent altogether.
            *refused = false;
            *then = m_bandRead.afterVfo(false, false);
            if (*then == OptionalVfoRead::Then::End)
                return std::nullopt;
            return ReceiveVfo{civVfoText, civFrequencyCommandText};
        }
        // NG, or a bare OK (FB) as some firmware and clones give for a read they lack: no value.
        // Two in a row and the read is given up; one NG may be another controller's or a busy
        // radio's, while after a bare OK the tick goes on to the frequency.
        const bool refusal = reply.outcome == Outcome::Refused;
        if (refusal || reply.data.empty()) {
            m_readsBand = !m_bandRefusals.missed();
            if (refusal && m_readsBand) {
                *refused = true;
                return std::nullopt;
            }
        } else {
            m_bandRefusals.reset();
            m_bandRead.afterVfo(true, false);
            *refused = false;
            const auto selected = static_cast<std::uint8_t>(reply.data[0]);
            *read = selected == mainBand || selected == subBand;
            if (selected == mainBand)
                return ReceiveVfo{civMainText, civFrequencyCommandText};
            if (selected == subBand)
                return ReceiveVfo{civSubText, civFrequencyCommandText};
            return std::nullopt;
        }
    }
    // A single receiver, or a radio that cannot tell its bands: the display's own word.
    *refused = false;
    return ReceiveVfo{civVfoText, civFrequencyCommandText};
}

std::optional<ModeReading> CivSet::readMode(SerialLine& line, bool* refused)
{
    const auto answer = answerOf(civExchange(line, m_radio.civAddress, civModeRead), refused);
    if (!answer || answer->empty())
        return std::nullopt;
    const bool changed = *answer != m_lastModeAnswer;
    m_lastModeAnswer = *answer;
    ++m_ticksSinceDataRead;

    const CivMode* mode = modeOf(static_cast<std::uint8_t>((*answer)[0]));
    if (!mode)
        return ModeReading{};
    if (mode->dataModeText.empty())
        return ModeReading{mode->modeText, mode->modeClass};
    const std::optional<bool> data = dataModeOn(line, changed, refused);
    if (!data)
        return std::nullopt;
    return ModeReading{*data ? mode->dataModeText : mode->modeText, mode->modeClass};
}

std::optional<bool> CivSet::dataModeOn(SerialLine& line, bool modeChanged, bool* refused)
{
    if (!m_hasDataMode)
        return false;
    if (m_dataMode && !modeChanged && m_ticksSinceDataRead < civDataModeTicks)
        return m_dataMode;

    const CivReply reply = civExchange(line, m_radio.civAddress, civDataModeRead);
    *refused = false;
    m_dataMode.reset();
    if (reply.outcome == Outcome::TimedOut) {
        // Frequency and mode were answered just now: a radio that never answers this read has
        // none it will answer. After a few ticks the mode "04" gives is shown without it.
        if (!m_dataModeSilences.missed())
            return std::nullopt;
        m_hasDataMode = false;
        m_dataModeUnanswered = true;
        return false;
    }
    m_dataModeSilences.reset();
    // NG, or a bare OK: no value, as from a radio without the read.
    if (reply.outcome == Outcome::Refused || reply.data.empty()) {
        if (!m_dataModeRefusals.missed()) {
            // One NG may be another controller's, or a busy radio's: asked again next tick.
            *refused = true;
            return std::nullopt;
        }
        // An older radio without data modes: the mode it reports is all there is.
        m_hasDataMode = false;
        return false;
    }
    m_dataModeRefusals.reset();
    const auto data = static_cast<std::uint8_t>(reply.data[0]);
    m_dataMode = data >= firstDataMode && data <= lastDataMode;
    m_ticksSinceDataRead = 0;
    return m_dataMode;
}

std::string_view CivSet::unansweredCommand(const TickAnswers& answers) const
{
    if (!answers.vfo)
        return m_readsBand ? "the VFO read" : "the frequency read";
    if (!answers.frequency)
        return "the frequency read";
    return "the mode read";
}

ProbeResult probeCiv(SerialLine& line)
{
    ProbeResult result;
    const CivReply id = civExchange(line, civBroadcast, civTransceiverIdRead, asciiCommandEnd);
    result.answered = id.heard;
    if (id.outcome == Outcome::TimedOut)
        return result;

    FoundRadio radio;
    radio.set = CatSet::Civ;
    radio.line = line.settings();
    radio.line.raiseRts = false;
    radio.line.stopBits = 1;
    // The exchanges go to the address it answered from. Its ID names the model, and an NG names
    // it by that address alone.
    radio.civAddress = id.from;
    const std::uint8_t named = id.data.empty() ? id.from : static_cast<std::uint8_t>(id.data[0]);
    radio.model = std::string(civModel(named));
    if (radio.model.empty())
        radio.model = std::string(civModel(id.from));
    result.found = radio;
    return result;
}
