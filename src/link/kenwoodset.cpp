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
    bool vfoJustRefused = false;
    if (!m_vfoRefused) {
        const TickAnswers answers = exchangeTick(line, answered);
        m_vfoAnswered = m_vfoAnswered || answers.vfo.has_value();
        // A radio that has answered "FR;" before and refuses it now is only busy, as a radio
        // is for a moment after a band change.
        vfoJustRefused = m_found && !m_vfoAnswered && !answers.vfo && answers.refused;
        if (!vfoJustRefused)
            return answers;
    }
    TickAnswers answers;
    answers.vfo = ReceiveVfo{"VFO A", "FA;"};
    answers = frequencyAndMode(line, answers, answered, false);
    // "FA;" answered where "FR;" was refused: the radio is not busy, it has no "FR;".
    m_vfoRefused = m_vfoRefused || (vfoJustRefused && answers.frequency.has_value());
    return answers;
}

std::string_view KenwoodSet::unansweredCommand(const TickAnswers& answers) const
{
    if (!answers.vfo)
        return m_vfoRefused ? "FA;" : "FR;";
    if (!answers.frequency)
        return answers.vfo->frequencyCommand;
    return "MD;";
}
