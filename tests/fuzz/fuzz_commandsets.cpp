// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Yaesu's, Icom's and the five-byte ticks and the search for the radio's set, each against a radio
// that says anything at any moment (see fuzzline.h), fed the same input tick after tick until it is
// drained. Every reading must be one that an answer to a command of that same tick carried,
// in the shape the display takes, and every tick must end.

#include "civframe.h"
#include "civset.h"
#include "commandset.h"
#include "fivebyteset.h"
#include "fuzzline.h"
#include "linescan.h"
#include "radiomodels.h"
#include "radioprobe.h"
#include "yaesuset.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Exchanges = std::vector<FuzzExchange>;

// What the line delivered around each of the tick's commands that is `command`.
std::vector<std::string_view> deliveredFor(const Exchanges& exchanges, std::string_view command)
{
    std::vector<std::string_view> texts;
    for (const FuzzExchange& exchange : exchanges) {
        if (exchange.command == command)
            texts.push_back(exchange.delivered);
    }
    return texts;
}

bool anyDelivered(const Exchanges& exchanges, std::string_view command,
                  const std::function<bool(std::string_view)>& holds)
{
    return std::ranges::any_of(deliveredFor(exchanges, command), holds);
}

bool anyFrame(const Exchanges& exchanges, std::string_view command,
              const std::function<bool(const SeenFrame&)>& holds)
{
    return anyDelivered(exchanges, command, [&holds](std::string_view text) {
        return std::ranges::any_of(framesIn(text), holds);
    });
}

std::string hertzText(long long hertz)
{
    return std::to_string(hertz) + " Hz";
}

// The hertz of a frequency reading: finite, not negative, below what the answer's digits can
// carry (`hertzBound`), and a whole number of hertz, as every radio reports.
long long checkedHertz(double mhz, long long hertzBound)
{
    if (!std::isfinite(mhz) || mhz < 0)
        fuzzFailure("frequency reading is no frequency", std::to_string(mhz));
    const double scaled = mhz * 1e6;
    if (scaled >= static_cast<double>(hertzBound))
        fuzzFailure("frequency beyond what the answer can carry", std::to_string(mhz));
    const long long hertz = std::llround(scaled);
    if (static_cast<double>(hertz) / 1e6 != mhz)
        fuzzFailure("frequency reading is no whole number of hertz", std::to_string(mhz));
    return hertz;
}

// A frequency only after a VFO, a mode only after a frequency, and a refusal only where some
// exchange went unanswered.
void checkShape(const TickAnswers& answers)
{
    if (answers.frequency && !answers.vfo)
        fuzzFailure("frequency without a VFO", std::to_string(*answers.frequency));
    if (answers.mode && !answers.frequency)
        fuzzFailure("mode without a frequency", answers.mode->modeText);
    if (answers.refused && answers.mode)
        fuzzFailure("refused a tick that read everything", answers.mode->modeText);
}

// The listener sees the tick as far as it went after the VFO and after the frequency: the same
// VFO and frequency the tick ends with, never a mode, and nothing the tick then took back.
void checkHeard(const std::vector<TickAnswers>& heard, const TickAnswers& answers)
{
    if (heard.size() > 2)
        fuzzFailure("listener told more than twice in one tick", std::to_string(heard.size()));
    for (const TickAnswers& early : heard) {
        checkShape(early);
        if (!early.vfo || early.vfo != answers.vfo)
            fuzzFailure("listener saw another VFO than the tick's",
                        early.vfo ? early.vfo->vfoText : "");
        if (early.mode || (early.frequency && early.frequency != answers.frequency))
            fuzzFailure("listener saw a reading the tick did not end with", "");
    }
    const bool sawFrequency = std::ranges::any_of(
        heard, [](const TickAnswers& early) { return early.frequency.has_value(); });
    if ((answers.vfo && heard.empty()) || (answers.frequency && !sawFrequency))
        fuzzFailure("listener not told of a reading", "");
}

// Yaesu's set: each reading from an answer of this tick to its own command.
class YaesuOracle
{
public:
    explicit YaesuOracle(bool modeEIsC4fm) : m_modeEIsC4fm(modeEIsC4fm) {}

    void check(const TickAnswers& answers, const Exchanges& exchanges)
    {
        if (exchanges.size() > 3)
            fuzzFailure("Yaesu tick ran more exchanges than its three reads", "");
        for (const FuzzExchange& exchange : exchanges) {
            if (exchange.command != "VS;" && exchange.command != "FA;" &&
                exchange.command != "FB;" && exchange.command != "MD0;")
                fuzzFailure("Yaesu tick sent a command it has no use for", exchange.command);
        }
        m_vsRefused = m_vsRefused || anyDelivered(exchanges, "VS;", holdsRefusal);
        // A "VS;" left unanswered while "FA;" answers is given up after two such ticks in a row;
        // counted over all ticks here, never fewer than the set counts.
        const bool faAnswered = anyDelivered(exchanges, "FA;", [](std::string_view text) {
            return !asciiValues(text, "FA", 8, 9).empty();
        });
        if (!deliveredFor(exchanges, "VS;").empty() && faAnswered)
            ++m_vsIgnored;
        if (answers.refused && (exchanges.empty() || !holdsRefusal(exchanges.back().delivered)))
            fuzzFailure("Yaesu tick refused without a \"?;\"", "");
        if (answers.vfo)
            checkVfo(*answers.vfo, exchanges);
        if (answers.frequency)
            checkFrequency(*answers.frequency, answers.vfo->frequencyCommand, exchanges);
        if (answers.mode)
            checkMode(*answers.mode, exchanges);
    }

private:
    static bool vsAnswered(const Exchanges& exchanges, bool vfoA)
    {
        return anyDelivered(exchanges, "VS;", [vfoA](std::string_view text) {
            return std::ranges::any_of(asciiValues(text, "VS", 1, 1),
                                       [vfoA](std::string_view v) { return (v == "0") == vfoA; });
        });
    }

    void checkVfo(const ReceiveVfo& vfo, const Exchanges& exchanges) const
    {
        const bool askedVs = !deliveredFor(exchanges, "VS;").empty();
        if (vfo == ReceiveVfo{"VFO B", "FB;"}) {
            if (!vsAnswered(exchanges, false))
                fuzzFailure("VFO B shown without a \"VS\" answer naming it", "");
            return;
        }
        if (vfo != ReceiveVfo{"VFO A", "FA;"})
            fuzzFailure("VFO no Yaesu radio reports", vfo.vfoText);
        // A radio without "VS;" works on the VFO "FA;" reads; that is known only from a refusal,
        // or from "VS;" going unanswered while "FA;" answers.
        const bool refusedNow = anyDelivered(exchanges, "VS;", holdsRefusal);
        if (askedVs ? !vsAnswered(exchanges, true) && !refusedNow && m_vsIgnored < 2
                    : !m_vsRefused && m_vsIgnored < 2)
            fuzzFailure("VFO A shown without a \"VS0;\" or a refusal of \"VS;\"", "");
    }

    static void checkFrequency(double mhz, std::string_view command, const Exchanges& exchanges)
    {
        // Nine digits at most: below 1000 MHz.
        const long long hertz = checkedHertz(mhz, 1'000'000'000);
        const std::string_view letters = command.substr(0, 2);
        const bool carried = anyDelivered(exchanges, command, [&](std::string_view text) {
            return std::ranges::any_of(asciiValues(text, letters, 8, 9), [hertz](auto digits) {
                return std::stoll(std::string(digits)) == hertz;
            });
        });
        if (!carried)
            fuzzFailure("frequency carried by no answer to the VFO's frequency read",
                        hertzText(hertz));
    }

    ModeReading modeOf(char code) const
    {
        if (m_modeEIsC4fm && code == yaesuC4fmMode.code)
            return {yaesuC4fmMode.modeText, yaesuC4fmMode.modeClass};
        const auto mode = std::ranges::find(yaesuModeTable, code, &ModeCode::code);
        return mode == yaesuModeTable.end() ? ModeReading{}
                                            : ModeReading{mode->modeText, mode->modeClass};
    }

    void checkMode(const ModeReading& mode, const Exchanges& exchanges) const
    {
        const bool carried = anyDelivered(exchanges, "MD0;", [&](std::string_view text) {
            return std::ranges::any_of(
                asciiValues(text, "MD0", 1, 1, true),
                [&](std::string_view code) { return modeOf(code[0]) == mode; });
        });
        if (!carried)
            fuzzFailure("mode is no reading of an \"MD0\" answer for this model", mode.modeText);
    }

    bool m_modeEIsC4fm;
    bool m_vsRefused = false; // "VS;" has been refused in some tick
    int m_vsIgnored = 0;      // ticks that asked "VS;" and had "FA;" answered
};

// Icom's set at one address: only reads go out, and each reading comes from a frame that radio
// sent to the display in answer to the read of this tick that asks for it.
class CivOracle
{
public:
    CivOracle(std::uint8_t address, bool readsBand)
        : m_address(address), m_readsBand(readsBand), m_band(civCommandFrame(address, civBandRead)),
          m_frequency(civCommandFrame(address, civFrequencyRead)),
          m_mode(civCommandFrame(address, civModeRead)),
          m_dataMode(civCommandFrame(address, civDataModeRead))
    {}

    void check(const TickAnswers& answers, const Exchanges& exchanges)
    {
        if (exchanges.size() > 4)
            fuzzFailure("CI-V tick ran more exchanges than its four reads", "");
        for (const FuzzExchange& exchange : exchanges) {
            const std::string& sent = exchange.command;
            if ((sent != m_band || !m_readsBand) && sent != m_frequency && sent != m_mode &&
                sent != m_dataMode)
                fuzzFailure("CI-V tick sent a frame that is none of its reads", hexOf(sent));
        }
        learn(exchanges);
        // A data-mode read answered without a value is refused too: the radio has the read but
        // gives nothing.
        const auto refusal = [this, &exchanges](const SeenFrame& frame) {
            return frame.refuses(m_address) ||
                   (exchanges.back().command == m_dataMode && givesNoValue(frame, 0x1A, 0x06));
        };
        if (answers.refused &&
            (exchanges.empty() ||
             !std::ranges::any_of(framesIn(exchanges.back().delivered), refusal)))
            fuzzFailure("CI-V tick refused without the radio's NG", "");
        if (answers.vfo)
            checkVfo(*answers.vfo, exchanges);
        if (answers.frequency)
            checkFrequency(*answers.frequency, exchanges);
        if (answers.mode)
            checkMode(*answers.mode, exchanges);
    }

private:
    // Whether `frame` answers the read of `code` and `sub` without a value: NG, a bare OK, or the
    // read's own code and sub-command with nothing after them.
    bool givesNoValue(const SeenFrame& frame, std::uint8_t code, std::uint8_t sub) const
    {
        return frame.refuses(m_address) ||
               (frame.answers(m_address, civOk) && frame.data.empty()) ||
               (frame.answers(m_address, code, sub) && frame.data.size() == 1);
    }

    // What the radio has said so far about its receivers and its data mode.
    void learn(const Exchanges& exchanges)
    {
        // An NG, a bare OK or an answer without its value byte carries no value: twice in a row
        // and the read is given up.
        m_bandRefused = m_bandRefused || anyFrame(exchanges, m_band, [this](const SeenFrame& f) {
                            return givesNoValue(f, 0x07, 0xD2);
                        });
        // A band read left unanswered while the frequency read answers is given up after two
        // such ticks in a row; counted over all ticks here, never fewer than the set counts.
        const bool bandAsked = std::ranges::any_of(
            exchanges, [this](const FuzzExchange& e) { return e.command == m_band; });
        if (bandAsked && anyFrame(exchanges, m_frequency, [this](const SeenFrame& frame) {
                return frame.answers(m_address, 0x03);
            }))
            ++m_bandIgnored;
        m_dataOff = m_dataOff || anyFrame(exchanges, m_dataMode, [this](const SeenFrame& f) {
                        return givesNoValue(f, 0x1A, 0x06);
                    });
        // A data-mode read left without an answer carrying its value in a few ticks is given up,
        // and the mode shown without it. Counted over all ticks, never fewer than the set counts.
        const bool dataAsked = std::ranges::any_of(exchanges, [this](const FuzzExchange& exchange) {
            return exchange.command == m_dataMode;
        });
        const bool dataAnswered = anyFrame(exchanges, m_dataMode, [this](const SeenFrame& frame) {
            return frame.answers(m_address, 0x1A, 0x06) && frame.data.size() > 1;
        });
        if (dataAsked && !dataAnswered && ++m_dataUnanswered >= readMissesToGiveUp)
            m_dataOff = true;
        anyFrame(exchanges, m_dataMode, [this](const SeenFrame& frame) {
            if (frame.answers(m_address, 0x1A, 0x06) && frame.data.size() > 1) {
                const auto data = static_cast<std::uint8_t>(frame.data[1]);
                (data >= 1 && data <= 3 ? m_dataOn : m_dataOff) = true;
            }
            return false;
        });
    }

    void checkVfo(const ReceiveVfo& vfo, const Exchanges& exchanges) const
    {
        if (vfo.frequencyCommand != civFrequencyCommandText)
            fuzzFailure("CI-V VFO with another read than the frequency's", vfo.frequencyCommand);
        if (vfo.vfoText == civVfoText) {
            if (m_readsBand && !m_bandRefused && m_bandIgnored < 2)
                fuzzFailure("dual receiver shown as one VFO without refusing the band read", "");
            return;
        }
        const bool sub = vfo.vfoText == civSubText;
        if (!sub && vfo.vfoText != civMainText)
            fuzzFailure("VFO no CI-V radio reports", vfo.vfoText);
        const auto named = [&](const SeenFrame& frame) {
            return frame.answers(m_address, 0x07, 0xD2) && frame.data.size() > 1 &&
                   frame.data[1] == (sub ? 1 : 0);
        };
        if (!anyFrame(exchanges, m_band, named))
            fuzzFailure("receiver shown that no band answer named", vfo.vfoText);
    }

    void checkFrequency(double mhz, const Exchanges& exchanges) const
    {
        // Six BCD bytes at most: twelve digits of hertz.
        const long long hertz = checkedHertz(mhz, 1'000'000'000'000);
        const auto carries = [&](const SeenFrame& frame) {
            return frame.answers(m_address, 0x03) && bcdHertz(frame.data) == hertz;
        };
        if (!anyFrame(exchanges, m_frequency, carries))
            fuzzFailure("frequency carried by no answer to this tick's frequency read",
                        hertzText(hertz));
    }

    void checkMode(const ModeReading& mode, const Exchanges& exchanges) const
    {
        const auto carries = [&](const SeenFrame& frame) {
            if (!frame.answers(m_address, 0x04) || frame.data.empty())
                return false;
            const auto code = static_cast<std::uint8_t>(frame.data[0]);
            const auto known = std::ranges::find(civModeTable, code, &CivMode::code);
            if (known == civModeTable.end())
                return mode == ModeReading{};
            if (mode.modeClass != known->modeClass)
                return false;
            // A mode with a data variant is named by what the data-mode read last said.
            if (known->dataModeText.empty() || !m_dataOn)
                return mode.modeText == known->modeText &&
                       (known->dataModeText.empty() || m_dataOff);
            return mode.modeText == known->dataModeText ||
                   (mode.modeText == known->modeText && m_dataOff);
        };
        if (!anyFrame(exchanges, m_mode, carries))
            fuzzFailure("mode is no reading of this tick's mode answer", mode.modeText);
    }

    std::uint8_t m_address;
    bool m_readsBand;
    std::string m_band, m_frequency, m_mode, m_dataMode; // the frames of the four reads
    bool m_bandRefused = false;                          // the radio has refused the band read
    bool m_dataOn = false;                               // some data-mode answer said D1 to D3
    bool m_dataOff = false;   // some data-mode answer said off, or the read was refused
    int m_dataUnanswered = 0; // ticks whose data-mode read got no answer with a value
    int m_bandIgnored = 0;    // ticks that asked the band and had the frequency answered
};

// The five-byte set: only its read goes out, and a reading comes from five bytes delivered in
// answer to this tick's read: BCD in tens of hertz, then a mode byte of the table.
class FiveByteOracle
{
public:
    void check(const TickAnswers& answers, const Exchanges& exchanges) const
    {
        if (exchanges.size() > 1 ||
            (!exchanges.empty() && exchanges.front().command != fiveByteRead))
            fuzzFailure("five-byte tick sent other than its one read", "");
        if (answers.refused)
            fuzzFailure("five-byte tick refused: the set has no word for it", "");
        if (!answers.frequency)
            return;
        if (answers.vfo->vfoText != "VFO")
            fuzzFailure("five-byte VFO other than the display's own word", answers.vfo->vfoText);
        const long long hertz = checkedHertz(*answers.frequency, 1'000'000'000);
        const bool carried = anyDelivered(exchanges, fiveByteRead, [&](std::string_view text) {
            const auto taken = takeFiveByteAnswer(text.substr(0, 5)); // as the tick read it
            return taken && taken->hertz == hertz &&
                   (taken->mode ? *answers.mode ==
                                      ModeReading{taken->mode->modeText, taken->mode->modeClass}
                                : *answers.mode == ModeReading{} && !answers.unreadable.empty());
        });
        if (!carried)
            fuzzFailure("reading carried by no five-byte answer to this tick's read",
                        hertzText(hertz));
    }
};

// Runs `tick` on a fresh line until every chunk has arrived, then once more on a silent line.
void tickUntilDrained(std::span<const std::uint8_t> input, const LineSettings& settings,
                      const std::function<void(FuzzLine&)>& tick)
{
    FuzzLine line(input);
    if (!line.configure(settings))
        fuzzFailure("the fuzz line refused its settings", "");
    for (bool last = false; !last; line.pause()) {
        last = line.drained();
        tick(line);
    }
}

template <typename Oracle>
void fuzzSet(std::span<const std::uint8_t> input, const FoundRadio& radio, Oracle oracle)
{
    const auto set = makeCommandSet(radio);
    tickUntilDrained(input, radio.line, [&](FuzzLine& line) {
        std::vector<TickAnswers> heard;
        const TickAnswers answers =
            set->tick(line, [&heard](const TickAnswers& early) { heard.push_back(early); });
        checkShape(answers);
        checkHeard(heard, answers);
        oracle.check(answers, line.takeExchanges());
    });
}

// An ASCII look finds a radio only by a frequency answer whose digits name its set, and names a
// model only by an ID answer of that set.
void checkAsciiProbe(const ProbeResult& result, const ProbeStep& step, const Exchanges& exchanges)
{
    if (exchanges.size() > 2 || (!exchanges.empty() && exchanges.front().command != "ID;") ||
        (exchanges.size() == 2 && exchanges.back().command != "FA;"))
        fuzzFailure("ASCII look sent other than \"ID;\" and \"FA;\"", "");
    const bool idAnswered = anyDelivered(exchanges, "ID;", [](std::string_view text) {
        return holdsRefusal(text) || !asciiValues(text, "ID", 0, 4).empty();
    });
    if (result.answered && !idAnswered)
        fuzzFailure("ASCII look answered without an ID answer or a refusal", "");
    if (!result.found)
        return;
    const FoundRadio& radio = *result.found;
    if (radio.set == CatSet::Civ)
        fuzzFailure("ASCII look found a CI-V radio", "");
    const bool kenwood = radio.set == CatSet::Kenwood;
    const bool shown = anyDelivered(exchanges, "FA;", [kenwood](std::string_view text) {
        return !asciiValues(text, "FA", kenwood ? 11 : 8, kenwood ? 11 : 9).empty();
    });
    if (!shown)
        fuzzFailure("ASCII look found a set no frequency answer showed", catSetName(radio.set));
    if (radio.line.bitsPerSecond != step.line.bitsPerSecond ||
        radio.line.raiseRts != step.line.raiseRts)
        fuzzFailure("radio found at other settings than those looked at", radio.model);
    if (radio.model.empty())
        return;
    const bool named = std::ranges::any_of(asciiModels, [&](const AsciiModel& model) {
        return model.set == radio.set && model.model == radio.model &&
               anyDelivered(exchanges, "ID;", [&model](std::string_view text) {
                   return std::ranges::count(asciiValues(text, "ID", 0, 4), model.id) > 0;
               });
    });
    if (!named)
        fuzzFailure("model named by no ID answer of its set", radio.model);
}

// The CI-V look asks every radio at once and finds one only by a frame it sent the display in
// answer: the ID, an NG or an OK.
void checkCivProbe(const ProbeResult& result, const ProbeStep& step, const Exchanges& exchanges)
{
    const std::string idRead = civCommandFrame(civBroadcast, civTransceiverIdRead) + ";";
    if (exchanges.size() > 1 || (!exchanges.empty() && exchanges.front().command != idRead))
        fuzzFailure("CI-V look sent other than the ID read and \";\" in one write", "");
    if (!result.found)
        return;
    const FoundRadio& radio = *result.found;
    if (radio.set != CatSet::Civ || radio.line.bitsPerSecond != step.line.bitsPerSecond ||
        radio.line.raiseRts)
        fuzzFailure("CI-V look found a radio it cannot poll as found", radio.model);
    const bool answered = anyFrame(exchanges, idRead, [&radio](const SeenFrame& frame) {
        return frame.answers(radio.civAddress, 0x19, 0x00) ||
               ((frame.answers(radio.civAddress, civNg) ||
                 frame.answers(radio.civAddress, civOk)) &&
                frame.data.empty());
    });
    if (!answered)
        fuzzFailure("CI-V radio found at an address that never answered", radio.model);
    if (!radio.model.empty() && std::ranges::none_of(civModels, [&radio](const CivModel& model) {
            return model.model == radio.model;
        }))
        fuzzFailure("CI-V model from no table", radio.model);
}

// The five-byte look finds a radio only by two answers alike, each valid, to its two reads.
void checkFiveByteProbe(const ProbeResult& result, const ProbeStep& step,
                        const Exchanges& exchanges)
{
    if (exchanges.size() > 2 || std::ranges::any_of(exchanges, [](const FuzzExchange& exchange) {
            return exchange.command != fiveByteRead;
        }))
        fuzzFailure("five-byte look sent other than its read, twice at most", "");
    if (!result.found)
        return;
    if (exchanges.size() != 2 || result.found->set != CatSet::FiveByte ||
        result.found->line.bitsPerSecond != step.line.bitsPerSecond)
        fuzzFailure("five-byte radio found without two reads at its speed", "");
    // The look reads exactly five bytes, all the line held when it read: the first five of what
    // came after its read. Whatever came later is no part of them.
    const auto valid = [](std::string_view text) {
        const auto taken = takeFiveByteAnswer(text.substr(0, 5));
        return taken && taken->mode != nullptr;
    };
    if (!valid(exchanges.front().delivered) || !valid(exchanges.back().delivered))
        fuzzFailure("five-byte radio found by an answer that is none", "");
}

void fuzzProbe(std::span<const std::uint8_t> input, const ProbeStep& step)
{
    tickUntilDrained(input, {}, [&step](FuzzLine& line) {
        const ProbeResult result = probe(line, step);
        if (line.settings() != step.line)
            fuzzFailure("look left the line at other settings than its own", "");
        const Exchanges exchanges = line.takeExchanges();
        switch (step.kind) {
        case ProbeKind::Civ:
            checkCivProbe(result, step, exchanges);
            break;
        case ProbeKind::FiveByte:
            checkFiveByteProbe(result, step, exchanges);
            break;
        case ProbeKind::Ascii:
            checkAsciiProbe(result, step, exchanges);
            break;
        }
    });
}

FoundRadio yaesuRadio(std::string model, bool raiseRts)
{
    return FoundRadio{CatSet::Yaesu, settingsFor(CatSet::Yaesu, 38400, raiseRts), std::move(model),
                      0};
}

FoundRadio civRadio(std::uint8_t address)
{
    return FoundRadio{CatSet::Civ, {19200, 1, false}, std::string(civModel(address)), address};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    // Mode "E" is C4FM on the FT-991A, PSK on a radio the ID did not name. The FT-991A raises
    // RTS and the other not, so both ways of starting an exchange run.
    fuzzSet(input, yaesuRadio("FT-991A", true), YaesuOracle(true));
    fuzzSet(input, yaesuRadio("", false), YaesuOracle(false));
    // The IC-7300 has one receiver; the IC-7610 reads which of its two is selected.
    fuzzSet(input, civRadio(0x94), CivOracle(0x94, false));
    fuzzSet(input, civRadio(0x98), CivOracle(0x98, true));
    fuzzSet(input, FoundRadio{CatSet::FiveByte, {4800, 2, false}, std::string(fiveByteFamily), 0},
            FiveByteOracle{});
    fuzzProbe(input, ProbeStep{{4800, 2, true}, ProbeKind::Ascii});
    fuzzProbe(input, ProbeStep{{19200, 1, false}, ProbeKind::Civ});
    fuzzProbe(input, ProbeStep{{4800, 2, false}, ProbeKind::FiveByte});
    return 0;
}
