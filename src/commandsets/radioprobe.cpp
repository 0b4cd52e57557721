// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radioprobe.h"

#include "catexchanges.h"
#include "radiomodels.h"

#include <algorithm>

namespace {

// Two stop bits while looking: a receiver set for one takes two without harm, and Yaesu's radios
// and Kenwood's at 4800 ask for them.
constexpr int probeStopBits = 2;

// "ID" and one to four digits; some radios answer a shorter form. "ID;" alone is no answer but
// the command itself, come back from a line that echoes.
constexpr ReplyShape idShape{"ID", 4, 7};
// "FA" and eight, nine or eleven digits.
constexpr ReplyShape frequencyShape{"FA", 11, 14};
constexpr std::size_t kenwoodDigits = 11;
constexpr std::size_t yaesuDigits = 9;
constexpr std::size_t olderYaesuDigits = 8;
constexpr std::size_t framingLength = 3; // the two letters and ";"
// How many CI-V probes of a round go ahead of the less likely ASCII ones: 19200 and 115200.
constexpr std::ptrdiff_t likeliestCivProbes = 2;

void addAsciiSteps(std::vector<ProbeStep>& steps, std::optional<int> answeredAt, bool raiseRts)
{
    if (answeredAt)
        steps.push_back({{*answeredAt, probeStopBits, raiseRts}});
    for (const int speed : asciiProbeSpeeds) {
        if (speed != answeredAt)
            steps.push_back({{speed, probeStopBits, raiseRts}});
    }
}

ProbeResult probeAscii(SerialLine& line)
{
    ProbeResult result;
    bool idRefused = false;
    const std::optional<std::string> id = AsciiExchange(line, "ID;", idShape, &idRefused);
    // A radio at another speed hears noise and says nothing; one at this speed answers the ID,
    // or "?;" if it has none. Only then is the frequency worth asking.
    if (!id && !idRefused)
        return result;
    result.answered = true;
    if (const std::optional<std::string> frequency = AsciiExchange(line, "FA;", frequencyShape))
        result.found = recogniseAscii(id, *frequency, line.settings());
    return result;
}

} // namespace

std::vector<ProbeStep> probeRound(std::optional<int> answeredAt)
{
    std::vector<ProbeStep> steps;
    for (const int speed : fiveByteProbeSpeeds)
        steps.push_back({settingsFor(CatSet::FiveByte, speed, false), ProbeKind::FiveByte});
    std::vector<ProbeStep> ascii;
    addAsciiSteps(ascii, answeredAt, false);
    std::vector<ProbeStep> civ;
    for (const int speed : civProbeSpeeds)
        civ.push_back({settingsFor(CatSet::Civ, speed, false), ProbeKind::Civ});
    // The likeliest CI-V probes go ahead of the less likely ASCII ones, since every probe waits for
    // a quiet line and each radio is to be found within a few seconds; but only behind the ASCII
    // probe at their own speeds: a CI-V probe carries 0x00, which must not be the first thing a
    // radio holding part of a block at that speed hears.
    const auto civRest = civ.begin() + likeliestCivProbes;
    auto asciiRest = ascii.begin();
    for (auto probe = ascii.begin(); probe != ascii.end(); ++probe) {
        const auto sameSpeed = [&probe](const ProbeStep& step) {
            return step.line.bitsPerSecond == probe->line.bitsPerSecond;
        };
        if (std::any_of(civ.begin(), civRest, sameSpeed))
            asciiRest = probe + 1;
    }
    steps.insert(steps.end(), ascii.begin(), asciiRest);
    steps.insert(steps.end(), civ.begin(), civRest);
    steps.insert(steps.end(), asciiRest, ascii.end());
    steps.insert(steps.end(), civRest, civ.end());
    return steps;
}

std::vector<ProbeStep> raisedRtsSteps(std::optional<int> answeredAt)
{
    std::vector<ProbeStep> steps;
    addAsciiSteps(steps, answeredAt, true);
    return steps;
}

ProbeResult probe(SerialLine& line, const ProbeStep& step)
{
    if (!line.configure(step.line))
        return {};
    switch (step.kind) {
    case ProbeKind::Ascii:
        break;
    case ProbeKind::Civ:
        return probeCiv(line);
    case ProbeKind::FiveByte:
        return probeFiveByte(line);
    }
    return probeAscii(line);
}

LineSettings settingsFor(CatSet set, int bitsPerSecond, bool raiseRts)
{
    constexpr int kenwoodTwoStopBitsAt = 4800;
    const bool twoStopBits = set == CatSet::Yaesu || set == CatSet::FiveByte ||
                             (set == CatSet::Kenwood && bitsPerSecond == kenwoodTwoStopBitsAt);
    return LineSettings{bitsPerSecond, twoStopBits ? 2 : 1, raiseRts};
}

std::optional<FoundRadio> recogniseAscii(const std::optional<std::string>& idAnswer,
                                         const std::string& frequencyAnswer,
                                         const LineSettings& probedAt)
{
    if (frequencyAnswer.size() < framingLength)
        return std::nullopt;
    const std::size_t digits = frequencyAnswer.size() - framingLength;
    FoundRadio radio;
    if (digits == kenwoodDigits)
        radio.set = CatSet::Kenwood;
    else if (digits == yaesuDigits || digits == olderYaesuDigits)
        radio.set = CatSet::Yaesu;
    else
        return std::nullopt;
    radio.line = settingsFor(radio.set, probedAt.bitsPerSecond, probedAt.raiseRts);
    if (idAnswer && idAnswer->size() >= framingLength) {
        const std::string_view id =
            std::string_view(*idAnswer).substr(2, idAnswer->size() - framingLength);
        radio.model = std::string(asciiModel(radio.set, id));
    }
    return radio;
}
