// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "kenwoodset.h"

// Asks the VFO first; with none, the answers go back holding only the refusal flag. Otherwise the
// frequency is read with that VFO's own command, "FA;" or "FB;", and then the mode.
TickAnswers exchangeTick(SerialLine& line, const TickListener& answered)
{
    TickAnswers answers;
    answers.vfo = ReadReceiveVfo(line, &answers.refused);
    if (!answers.vfo)
        return answers;
    // The command is taken out of the answers here, so the frequency lambda reads this view and
    // not `answers`.
    const std::string_view frequencyCommand = answers.vfo->frequencyCommand;
    return finishTick(
        answers, true, answered,
        [&](bool* refused) { return ReadFrequency(line, frequencyCommand, refused); },
        [&](bool* refused) { return ReadMode(line, refused); });
}

TickAnswers KenwoodSet::tick(SerialLine& line, const TickListener& answered)
{
    // At first sight the tick is exactly the three exchanges, whatever the radio answers.
    if (!m_found)
        return exchangeTick(line, answered);
    // "VFO A" on "FA;" is the VFO used once "FR;" is no longer asked. m_vfoRead chooses the
    // frequency command it passes to the second lambda.
    return m_vfoRead.tick(
        answered, ReceiveVfo{"VFO A", "FA;"},
        [&](bool* refused) { return ReadReceiveVfo(line, refused); },
        [&](std::string_view command, bool* refused) {
            return ReadFrequency(line, command, refused);
        },
        [&](bool* refused) { return ReadMode(line, refused); });
}

std::string_view KenwoodSet::unansweredCommand(const TickAnswers& answers) const
{
    // Names "FR;" or "MD;" for the VFO or mode exchange, and leaves the frequency command to
    // m_vfoRead.
    return m_vfoRead.unansweredCommand(answers, "FR;", "MD;");
}
