// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "fivebyteset.h"

#include "catexchanges.h"
#include "radioprobe.h"

#include <algorithm>

namespace {

constexpr std::size_t frequencyBytes = 4;
constexpr std::int64_t hertzPerUnit = 10; // the answer counts in tens of hertz
constexpr int largestDigit = 9;
constexpr double hertzPerMegahertz = 1e6;

// The maker documents no read of the VFO: the readout shows the display's own word for it, as
// for a single-receiver Icom radio.
const ReceiveVfo fiveByteVfo{"VFO", "the read"};

const FiveByteMode* modeOf(std::uint8_t code)
{
    const auto mode = std::ranges::find(fiveByteModeTable, code, &FiveByteMode::code);
    return mode == fiveByteModeTable.end() ? nullptr : &*mode;
}

} // namespace

std::optional<FiveByteAnswer> takeFiveByteAnswer(std::string_view bytes)
{
    if (bytes.size() != fiveByteAnswerLength || bytes == fiveByteRead)
        return std::nullopt;
    FiveByteAnswer answer;
    for (const char c : bytes.substr(0, frequencyBytes)) {
        const int tens = static_cast<std::uint8_t>(c) >> 4;
        const int units = static_cast<std::uint8_t>(c) & 0x0F;
        if (tens > largestDigit || units > largestDigit)
            return std::nullopt;
        answer.hertz = answer.hertz * 100 + tens * 10 + units;
    }
    answer.hertz *= hertzPerUnit;
    answer.mode = modeOf(static_cast<std::uint8_t>(bytes[frequencyBytes]));
    return answer;
}

std::optional<std::string> fiveByteExchange(SerialLine& line)
{
    startExchange(line, fiveByteRead);

    ReplyWait wait(line);
    const int count = wait.until(static_cast<int>(fiveByteAnswerLength));
    if (count == 0)
        return std::nullopt;
    // Read in any case: the next read discards it anyway, and a late part would otherwise come
    // before the next answer. More than five bytes are no answer of this radio's.
    std::string received = line.read();
    if (wait.timedOut() || received.size() != fiveByteAnswerLength)
        return std::nullopt;
    return received;
}

TickAnswers FiveByteSet::tick(SerialLine& line, const TickListener& answered)
{
    TickAnswers answers;
    const std::optional<std::string> reply = fiveByteExchange(line);
    const std::optional<FiveByteAnswer> answer = reply ? takeFiveByteAnswer(*reply) : std::nullopt;
    m_lastAnswered = answer.has_value();
    if (!answer)
        return answers;
    answers.vfo = fiveByteVfo;
    answers.frequency = static_cast<double>(answer->hertz) / hertzPerMegahertz;
    // Frequency and mode come in one answer; the listener sees them as every set hands them over.
    if (answered)
        answered(answers);
    if (answer->mode) {
        answers.mode = ModeReading{answer->mode->modeText, answer->mode->modeClass};
    } else {
        // A mode byte no table knows: the frequency is the radio's all the same.
        answers.mode = ModeReading{};
        answers.unreadable = "the mode";
    }
    return answers;
}

std::string_view FiveByteSet::unansweredCommand(const TickAnswers& answers) const
{
    (void)answers;
    return "the frequency and mode read";
}

std::chrono::milliseconds FiveByteSet::quietBeforeNextTick() const
{
    return m_lastAnswered ? std::chrono::milliseconds{} : probeQuiet;
}

ProbeResult probeFiveByte(SerialLine& line)
{
    ProbeResult result;
    // Five bytes that are not the read come back from nothing but a device at this speed.
    const std::optional<std::string> first = fiveByteExchange(line);
    if (!first || *first == fiveByteRead)
        return result;
    result.answered = true;
    const std::optional<FiveByteAnswer> taken = takeFiveByteAnswer(*first);
    if (!taken || !taken->mode)
        return result;
    // The first answer ended on the read's opcode, so the radio holds nothing: the second read
    // needs no quiet before it.
    const std::optional<std::string> second = fiveByteExchange(line);
    if (second != first)
        return result;
    FoundRadio radio;
    radio.set = CatSet::FiveByte;
    radio.line =
        settingsFor(CatSet::FiveByte, line.settings().bitsPerSecond, line.settings().raiseRts);
    radio.model = std::string(fiveByteFamily);
    result.found = radio;
    return result;
}
