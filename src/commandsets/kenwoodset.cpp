// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "kenwoodset.h"

namespace {

// Reads the frequency and the mode once the VFO is known, as far as the radio answers.
TickAnswers frequencyAndMode(SerialLine& line, TickAnswers answers, const TickListener& answered,
                             bool vfoRead = true)
{
    const std::string_view frequencyCommand = answers.vfo->frequencyCommand;
    return finishTick(
        answers, vfoRead, answered,
        [&](bool* refused) { return ReadFrequency(line, frequencyCommand, refused); },
        [&](bool* refused) { return ReadMode(line, refused); });
}

} // namespace

TickAnswers exchangeTick(SerialLine& line, const TickListener& answered)
{
    TickAnswers answers;
    answers.vfo = ReadReceiveVfo(line, &answers.refused);
    if (!answers.vfo)
        return answers;
    return frequencyAndMode(line, answers, answered);
}

TickAnswers KenwoodSet::tick(SerialLine& line, const TickListener& answered)
{
    OptionalVfoRead::Then then = OptionalVfoRead::Then::Assume;
    if (!m_vfoRead.givenUp()) {
        const TickAnswers answers = exchangeTick(line, answered);
        // At first sight the tick is exactly the three exchanges, whatever the radio answers.
        if (!m_found)
            return answers;
        then = m_vfoRead.afterVfo(answers.vfo.has_value(), answers.refused);
        if (then == OptionalVfoRead::Then::Read || then == OptionalVfoRead::Then::End)
            return answers;
    }
    TickAnswers answers;
    answers.vfo = ReceiveVfo{"VFO A", "FA;"};
    answers = frequencyAndMode(line, answers,
                               m_vfoRead.showsFrequency(then) ? answered : TickListener{}, false);
    if (!m_vfoRead.afterFrequency(then, answers.frequency.has_value()))
        return TickAnswers{};
    return answers;
}

std::string_view KenwoodSet::unansweredCommand(const TickAnswers& answers) const
{
    if (!answers.vfo)
        return m_vfoRead.givenUp() ? "FA;" : "FR;";
    if (!answers.frequency)
        return answers.vfo->frequencyCommand;
    return "MD;";
}
