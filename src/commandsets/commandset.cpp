// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "commandset.h"

#include "civset.h"
#include "fivebyteset.h"
#include "kenwoodset.h"
#include "serverset.h"
#include "yaesuset.h"

#include <cstdio>

// An answer marks the VFO read as one the radio has, for good, and clears the run of silences.
// Without an answer, a radio that has answered before ends the tick. One that never has goes to
// Assume when it refused and to Trial when it stayed silent.
OptionalVfoRead::Then OptionalVfoRead::afterVfo(bool answered, bool refused)
{
    if (answered) {
        m_answered = true;
        m_silences.reset();
        return Then::Read;
    }
    if (m_answered)
        return Then::End;
    return refused ? Then::Assume : Then::Trial;
}

// With readMissesToGiveUp at 2, a first Trial tick whose frequency answers counts one miss and
// returns false, so nothing is shown. A second such tick in a row gives the read up and returns
// true. Assume gives it up at its first answered frequency and is always shown.
bool OptionalVfoRead::afterFrequency(Then then, bool frequencyAnswered)
{
    if (then == Then::Assume) {
        m_givenUp = m_givenUp || frequencyAnswered;
        return true;
    }
    if (then != Then::Trial)
        return true;
    // Only a tick whose frequency answered shows the radio lacks the read, not that it is silent.
    if (!frequencyAnswered)
        m_silences.reset();
    else if (m_silences.missed())
        m_givenUp = true;
    return m_givenUp;
}

std::string_view catSetName(CatSet set)
{
    switch (set) {
    case CatSet::Kenwood:
        return "Kenwood CAT radio";
    case CatSet::Yaesu:
        return "Yaesu CAT radio";
    case CatSet::Civ:
        return "Icom CI-V radio";
    case CatSet::FiveByte:
        return fiveByteFamily;
    case CatSet::Rigctld:
        return "radio served by rigctld";
    case CatSet::Flrig:
        return "radio served by flrig";
    }
    // Reached only for a value outside the enumerators, since each case returns.
    return {};
}

std::string radioName(const FoundRadio& radio)
{
    if (!radio.model.empty())
        return radio.model;
    if (radio.set == CatSet::Civ) {
        // The operator may have given the radio another address: still a radio, named by it.
        char address[3];
        // Two upper-case hex digits and the terminator fill the three bytes: address 148 prints as
        // "94".
        std::snprintf(address, sizeof address, "%02X", radio.civAddress);
        return std::string(catSetName(radio.set)) + " at address " + address;
    }
    return std::string(catSetName(radio.set));
}

std::unique_ptr<CommandSet> makeCommandSet(const FoundRadio& radio)
{
    switch (radio.set) {
    case CatSet::Kenwood:
        return std::make_unique<KenwoodSet>(true);
    case CatSet::Yaesu:
        return std::make_unique<YaesuSet>(radio);
    case CatSet::Civ:
        return std::make_unique<CivSet>(radio);
    case CatSet::FiveByte:
        return std::make_unique<FiveByteSet>();
    case CatSet::Rigctld:
        return makeServerSet(ServerProtocol::Rigctld);
    case CatSet::Flrig:
        return makeServerSet(ServerProtocol::Flrig);
    }
    return std::make_unique<KenwoodSet>(true);
}
