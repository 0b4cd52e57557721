// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"
#include "tickanswers.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Sees the answers of a tick as far as they go, after each exchange that answered, so that a
// readout need not wait for the exchanges after it.
using TickListener = std::function<void(const TickAnswers&)>;

// One command set the radio may speak: its tick, the exchanges that read the VFO, the frequency
// and the mode, each a command and a wait for that command's answer alone, ending at the first
// time-out. The poller drives whichever set the radio answered; what is shown, heard and which
// device is port 1 do not depend on it.
class CommandSet
{
public:
    virtual ~CommandSet() = default;

    // One tick on the open line. `answered`, if given, sees the answers after the VFO and after
    // the frequency exchange.
    virtual TickAnswers tick(SerialLine& line, const TickListener& answered = {}) = 0;
    // The command of the exchange that ended `answers` unanswered, as the operator is told of it:
    // "FR;", "MD0;", or "the mode read" where the command is no text.
    virtual std::string_view unansweredCommand(const TickAnswers& answers) const = 0;
    // How long the line must stay quiet after this tick before the next may send: nothing for the
    // framed sets, whose radios find the start of the next command by its letters or preamble.
    virtual std::chrono::milliseconds quietBeforeNextTick() const { return {}; }
};

// The rest of a tick once the VFO is known, as every set runs it: the VFO handed over where the
// radio answered it, the frequency read, then handed over, then the mode read, ending at the first
// exchange unanswered. A VFO the radio did not answer (the only one a radio without a VFO read
// has) is no answer of the radio's: it goes over, and counts as heard, only with the frequency.
// `readFrequency` and `readMode` take the tick's refusal flag.
template <typename ReadFrequency, typename ReadMode>
TickAnswers finishTick(TickAnswers answers, bool vfoRead, const TickListener& answered,
                       ReadFrequency readFrequency, ReadMode readMode)
{
    if (answered && vfoRead)
        answered(answers);
    answers.frequency = readFrequency(&answers.refused);
    if (!answers.frequency) {
        if (!vfoRead)
            answers.vfo.reset();
        return answers;
    }
    if (answered)
        answered(answers);
    answers.mode = readMode(&answers.refused);
    return answers;
}

// An optional read, one a radio may lack, is given up once it goes without a value this many
// times in a row: one miss may be a busy radio's or another controller's, two are a radio
// without it. Every optional read of every set counts its misses with GiveUpAfterMisses.
inline constexpr int readMissesToGiveUp = 2;

// The misses in a row of one optional read, and whether they give it up.
class GiveUpAfterMisses
{
public:
    // The read went without a value: true once it is to be given up.
    bool missed() { return ++m_misses >= readMissesToGiveUp; }
    // The read gave a value, or the radio said nothing at all: the count starts again.
    void reset() { m_misses = 0; }
    // Whether one more miss gives the read up.
    bool nextGivesUp() const { return m_misses + 1 >= readMissesToGiveUp; }

private:
    int m_misses = 0;
};

// The VFO read of a radio found by its answers, which may copy a set without that read (the QMX
// and the (tr)uSDX have no "FR;", the FT-891 and FT-991A no "VS;"). It is given up, and "FA;"
// read as VFO A, once the frequency read answers right after the radio refused it, or after it
// went unanswered in two ticks in a row whose frequency read answered: so a radio that ignores it
// still has its frequency shown. Never for a radio that has answered it: one that stops is busy
// or switched off, and its VFO is not to be guessed.
class OptionalVfoRead
{
public:
    // What the tick does after the VFO read.
    enum class Then {
        Read,   // answered: the tick goes on with it
        End,    // the tick ends here
        Assume, // refused: the tick goes on as VFO A, and shows what it reads
        Trial,  // unanswered: the tick reads the frequency only to learn whether the radio
                // answers it, and shows nothing unless this gives the VFO read up
    };

    bool givenUp() const { return m_givenUp; }
    // After the VFO read. `refused`: the radio answered "?;".
    Then afterVfo(bool answered, bool refused);
    // After a tick that went on without the VFO; `frequencyAnswered`: the frequency read answered.
    // Whether what the tick read may be shown.
    bool afterFrequency(Then then, bool frequencyAnswered);
    // Whether a frequency answer in a tick that went on without the VFO will be shown, known
    // before it is read: the tick's listener hears the frequency exactly when the tick shows it.
    bool showsFrequency(Then then) const
    {
        return then != Then::Trial || m_givenUp || m_silences.nextGivesUp();
    }

    // The whole tick of a set with this read: the VFO asked until it is given up, `assumed` shown
    // where the radio does not answer it, then the rest as finishTick runs it. `readVfo` takes
    // the refusal flag; `readFrequency` the VFO's frequency command and the refusal flag.
    template <typename ReadVfo, typename ReadFrequency, typename ReadMode>
    TickAnswers tick(const TickListener& answered, const ReceiveVfo& assumed, ReadVfo readVfo,
                     ReadFrequency readFrequency, ReadMode readMode);
    // The command of the exchange that ended such a tick unanswered.
    std::string_view unansweredCommand(const TickAnswers& answers, std::string_view vfoCommand,
                                       std::string_view modeCommand) const
    {
        if (!answers.vfo)
            return m_givenUp ? std::string_view("FA;") : vfoCommand;
        if (!answers.frequency)
            return answers.vfo->frequencyCommand;
        return modeCommand;
    }

private:
    bool m_answered = false; // the radio has answered the VFO read at least once
    bool m_givenUp = false;
    // Ticks in a row with the VFO read unanswered and the frequency read answered.
    GiveUpAfterMisses m_silences;
};

template <typename ReadVfo, typename ReadFrequency, typename ReadMode>
TickAnswers OptionalVfoRead::tick(const TickListener& answered, const ReceiveVfo& assumed,
                                  ReadVfo readVfo, ReadFrequency readFrequency, ReadMode readMode)
{
    TickAnswers answers;
    Then then = Then::Assume;
    if (!m_givenUp) {
        answers.vfo = readVfo(&answers.refused);
        then = afterVfo(answers.vfo.has_value(), answers.refused);
        if (then == Then::End)
            return answers;
    }
    // A radio without the VFO read: its working VFO is the assumed one. Its refusal ends
    // nothing.
    const bool vfoAssumed = !answers.vfo;
    if (vfoAssumed) {
        answers.vfo = assumed;
        answers.refused = false;
    }
    const std::string frequencyCommand = answers.vfo->frequencyCommand;
    answers = finishTick(
        answers, !vfoAssumed, showsFrequency(then) ? answered : TickListener{},
        [&](bool* refused) { return readFrequency(frequencyCommand, refused); }, readMode);
    if (vfoAssumed && !afterFrequency(then, answers.frequency.has_value()))
        return TickAnswers{};
    return answers;
}

// The command sets radios are found speaking.
enum class CatSet {
    Kenwood, // ASCII, FA and FB with eleven digits: Kenwood, Elecraft and the radios that copy them
    Yaesu,   // ASCII, FA and FB with eight or nine digits, "MD0;", "VS;"
    Civ,     // Icom's binary CI-V
    FiveByte, // Yaesu's binary five-byte blocks: FT-817, FT-818, FT-857, FT-897
    Rigctld,  // read through rigctld, which speaks the radio's own set
    Flrig,    // read through flrig, likewise
};

// What a device was found to be: the set it speaks, at which line settings, and what it is.
struct FoundRadio
{
    CatSet set = CatSet::Kenwood;
    LineSettings line;
    std::string model;           // "FT-991A", "IC-7300"; empty where the answers name none
    std::uint8_t civAddress = 0; // the CI-V radio's own address

    bool operator==(const FoundRadio&) const = default;
};

// flrig answers from its own cache, whether or not its radio still answers it, and tells nothing
// of that: what it gives is the radio's last word, not a confirmation.
constexpr bool answersFromCache(CatSet set)
{
    return set == CatSet::Flrig;
}

// The set's name for the operator where the model is unknown: "Kenwood CAT radio".
std::string_view catSetName(CatSet set);

// What the operator is told the radio is: the model, or the set's name.
std::string radioName(const FoundRadio& radio);

// The tick of the radio found, for the rest of the run on its device.
std::unique_ptr<CommandSet> makeCommandSet(const FoundRadio& radio);
