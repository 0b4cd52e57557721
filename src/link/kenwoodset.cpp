// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "kenwoodset.h"

namespace {

// Reads the frequency and the mode once the VFO is known, as far as the radio answers.
TickAnswers frequencyAndMode(SerialLine& line, TickAnswers answers, const TickListener& answered)
{
    if (answered)
        answered(answers);
    answers.frequency = ReadFrequency(line, answers.vfo->frequencyCommand, &answers.refused);
    if (!answers.frequency)
        return answers;
    if (answered)
        answered(answers);
    answers.mode = ReadMode(line, &answers.refused);
    return answers;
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
    if (!m_vfoRefused) {
        const TickAnswers answers = exchangeTick(line, answered);
        m_vfoRefused = m_found && !answers.vfo && answers.refused;
        if (!m_vfoRefused)
            return answers;
    }
    TickAnswers answers;
    answers.vfo = ReceiveVfo{"VFO A", "FA;"};
    return frequencyAndMode(line, answers, answered);
}

std::string_view KenwoodSet::unansweredCommand(const TickAnswers& answers) const
{
    if (!answers.vfo)
        return "FR;";
    if (!answers.frequency)
        return answers.vfo->frequencyCommand;
    return "MD;";
}
