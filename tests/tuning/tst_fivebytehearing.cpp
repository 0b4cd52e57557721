// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What a radio of Yaesu's five-byte sets makes of everything the display sends, whatever speed
// the radio listens at. The display's real output over whole search rounds and the ticks between
// them is recorded with the time and line settings of every byte, turned into the line's levels
// bit by bit, and fed to a model of the radio's UART: a falling edge starts a byte, which is
// sampled mid-bit at the radio's own bit times, with its clock off by up to 2 %. A character sent
// at another speed arrives as other bytes, framing errors and all. The bytes are cut into blocks
// of five as the radio cuts them, dropping a block left incomplete for 200 ms or (a radio the
// manuals do not describe) never, and each block's opcode is looked up in the makers' tables.
#include "fivebyteopcodes.h"
#include "fivebyteset.h"
#include "recordedsearch.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = Poller::Clock;
using Seconds = std::chrono::duration<double>;

constexpr std::size_t blockLength = 5;
constexpr int dataBits = 8;
constexpr auto dropAfter = 200ms; // the manuals: "up to 200 ms between each byte"

// The line's levels: the spans it is low (space), in order; it idles high (mark) between them.
struct LowSpan
{
    double from = 0;
    double to = 0;
};

std::vector<LowSpan> lineLevels(const std::vector<SentByte>& sent, Clock::time_point origin)
{
    constexpr double sameInstant = 1e-9;
    std::vector<LowSpan> low;
    for (const SentByte& byte : sent) {
        const double bit = 1.0 / byte.bitsPerSecond;
        const double start =
            Seconds(byte.at - origin).count() - (1 + dataBits + byte.stopBits) * bit;
        // The start bit, then the data bits least significant first; the stop bits are high.
        for (int i = 0; i <= dataBits; ++i) {
            const bool isLow = i == 0 || (byte.value >> (i - 1) & 1) == 0;
            if (!isLow)
                continue;
            const double from = start + i * bit;
            if (!low.empty() && low.back().to >= from - sameInstant)
                low.back().to = from + bit;
            else
                low.push_back({from, from + bit});
        }
    }
    return low;
}

// A radio's UART.
struct Receiver
{
    int bitsPerSecond = 4800;
    double clockError = 0;          // its bit time is 1 / (speed * (1 + error))
    bool keepsFramingErrors = true; // hands on a byte whose stop bit was sampled low
    bool lowStopStartsNext = false; // takes that low stop bit for the next start bit (16550)

    QString name() const
    {
        return QStringLiteral("%1 bit/s, clock %2%, framing errors %3%4")
            .arg(bitsPerSecond)
            .arg(clockError * 100, 0, 'f', 0)
            .arg(keepsFramingErrors ? "kept" : "dropped")
            .arg(lowStopStartsNext ? ", a low stop bit starts the next byte" : "");
    }
};

struct HeardByte
{
    double at = 0; // when its stop bit was sampled
    std::uint8_t value = 0;
};

std::vector<HeardByte> hear(const std::vector<LowSpan>& low, const Receiver& receiver)
{
    const double bit = 1.0 / (receiver.bitsPerSecond * (1 + receiver.clockError));
    const auto isLow = [&low](double t) {
        const auto span = std::upper_bound(low.begin(), low.end(), t,
                                           [](double at, const LowSpan& s) { return at < s.from; });
        return span != low.begin() && t < std::prev(span)->to;
    };
    std::vector<HeardByte> heard;
    double ready = -1;                // looking for a falling edge after this
    std::optional<double> startBitAt; // a byte already started (a low stop bit taken as start)
    auto edge = low.begin();
    while (true) {
        double start = 0;
        if (startBitAt) {
            start = *std::exchange(startBitAt, std::nullopt);
        } else {
            edge = std::lower_bound(edge, low.end(), ready,
                                    [](const LowSpan& s, double at) { return s.from <= at; });
            if (edge == low.end())
                break;
            start = edge->from;
        }
        if (!isLow(start + bit / 2)) { // a glitch, no start bit
            ready = start + bit / 2;
            continue;
        }
        std::uint8_t value = 0;
        for (int i = 0; i < dataBits; ++i) {
            if (!isLow(start + (1.5 + i) * bit))
                value |= 1 << i;
        }
        const double stopAt = start + (1.5 + dataBits) * bit;
        const bool framed = !isLow(stopAt);
        if (framed || receiver.keepsFramingErrors)
            heard.push_back({stopAt, value});
        ready = stopAt;
        if (!framed && receiver.lowStopStartsNext)
            startBitAt = stopAt - bit / 2;
    }
    return heard;
}

// One block the radio took: when, and its five bytes; the first ones may be from before the
// display's first byte, and anything.
struct Block
{
    double at = 0;
    std::array<std::optional<std::uint8_t>, blockLength> bytes;

    std::uint8_t opcode() const { return *bytes[blockLength - 1]; }
    std::optional<std::uint8_t> memory() const { return bytes[blockLength - 2]; }
};

// The blocks a radio cuts from what it heard, holding `held` bytes from before; with `drops` it
// forgets a block left incomplete for 200 ms.
std::vector<Block> cutBlocks(const std::vector<HeardByte>& heard, std::size_t held, bool drops)
{
    std::vector<Block> blocks;
    Block block;
    std::size_t have = held;
    std::optional<double> last;
    for (const HeardByte& byte : heard) {
        if (drops && last && byte.at - *last > Seconds(dropAfter).count())
            have = 0;
        last = byte.at;
        block.bytes[have++] = byte.value;
        if (have < blockLength)
            continue;
        block.at = byte.at;
        blocks.push_back(block);
        block = {};
        have = 0;
    }
    return blocks;
}

std::vector<Receiver> uartVariants()
{
    std::vector<Receiver> all;
    for (const int speed : {4800, 9600, 38400}) {
        for (const double error : {-0.02, 0.0, 0.02}) {
            for (const bool keeps : {true, false}) {
                for (const bool restarts : {false, true})
                    all.push_back({speed, error, keeps, restarts});
            }
        }
    }
    return all;
}

// What the display sends a device over `span` of the real poller's steps, as line levels; when
// its first probe went out, after the first tick; when the display found the radio there, if it
// did.
struct Recording
{
    std::vector<LowSpan> low;
    double firstLookAt = 0;
    std::optional<double> foundAt;
    double span = 0;
};

// `radioAt`: the speed of a five-byte radio on the device that answers every read at its speed;
// 0 for a device that never answers.
Recording record(int radioAt, Clock::duration span)
{
    const std::string answer("\x01\x40\x74\x00\x01", 5); // 14.074 MHz USB
    RecordedSearch search([&](const LineSettings& settings, std::string_view text) {
        return settings.bitsPerSecond == radioAt && text == fiveByteRead ? answer : "";
    });
    search.runFor(span, [&search] { return static_cast<bool>(search.poller.radio()); });
    const RecordingLine& line = search.line;
    const Poller& poller = search.poller;
    const Clock::time_point origin = SteppedClock::origin;
    const Clock::time_point now = search.clock.now;

    Recording recording;
    const auto seconds = [origin](Clock::time_point at) { return Seconds(at - origin).count(); };
    if (poller.radio())
        recording.foundAt = seconds(line.sent.back().at);
    // The first tick is the only write at 9600 8N1 before the search's probes at 8N2.
    const auto firstLook = std::ranges::find(line.sent, 2, &SentByte::stopBits);
    if (firstLook != line.sent.end())
        recording.firstLookAt = seconds(firstLook->at);
    recording.low = lineLevels(line.sent, origin);
    recording.span = seconds(now);
    return recording;
}

// A block that changes a radio of `table`, formed by a radio with `receiver` that drops an
// incomplete block or `keeps` it.
struct Change
{
    Receiver receiver;
    bool keeps = false;
    Block block;
    const OpcodeTable* table = nullptr;

    QString text() const
    {
        QStringList bytes;
        for (const auto& byte : block.bytes)
            bytes << (byte ? QString::asprintf("%02X", *byte) : QStringLiteral("??"));
        return QStringLiteral("%1, %2: %3: %4 at %5 s")
            .arg(receiver.name(), keeps ? "keeping" : "dropping", table->radios, bytes.join(' '))
            .arg(block.at);
    }
    bool dangerous() const { return table->dangerous.contains(block.opcode()); }
    // LOCK ON or OFF, CAT ON or OFF to the FT-847.
    bool lock() const { return block.opcode() == 0x00 || block.opcode() == 0x80; }
};

// Every block that changes a radio listening at `speed` (every speed for 0), up to `until`
// seconds, over every UART variant, dropping or keeping incomplete blocks. One that keeps them
// may hold 0 to 4 bytes from before the display opened the device, of any value; one that drops
// them holds none, unless another program wrote to it in the last 200 ms.
std::vector<Change> changes(const Recording& recording, int speed, double until)
{
    std::vector<Change> found;
    for (const Receiver& receiver : uartVariants()) {
        if (speed != 0 && receiver.bitsPerSecond != speed)
            continue;
        const std::vector<HeardByte> heard = hear(recording.low, receiver);
        for (const bool keeps : {false, true}) {
            for (std::size_t held = 0; held < (keeps ? blockLength : 1); ++held) {
                for (const Block& block : cutBlocks(heard, held, !keeps)) {
                    if (block.at > until)
                        break;
                    for (const OpcodeTable& table : fiveByteOpcodeTables) {
                        if (table.changes(block.opcode(), block.memory()))
                            found.push_back({receiver, keeps, block, &table});
                    }
                }
            }
        }
    }
    return found;
}

QString firstOf(const std::vector<Change>& changes)
{
    QStringList lines;
    for (std::size_t i = 0; i < std::min<std::size_t>(changes.size(), 10); ++i)
        lines << changes[i].text();
    return lines.join('\n');
}

} // namespace

class TestFiveByteHearing : public QObject
{
    Q_OBJECT

private slots:
    void silentDeviceHearsNothingThatChangesIt();
    void radioIsFoundBeforeItHearsAChange_data();
    void radioIsFoundBeforeItHearsAChange();
};

// A radio that never answers, or is switched off and listening still, hears the search for an
// hour. Dropping incomplete blocks, it forms nothing that keys it, switches it, writes its memory
// or sets its frequency, mode, split, clarifier, repeater or tones, at any speed and in any of
// its UART's ways; at 4800, the five-byte radios' factory setting, nothing at all.
//
// What it can form at 9600 and 38400 is LOCK ON and OFF (CAT ON and OFF to the FT-847), and that
// cannot be helped: a character sent slower than the radio listens holds runs of low bits several
// of its bits long, which it takes for 0x00 and 0x80 (with a framing error where the stop bit
// falls in the run), five or more of them from one write of a few characters. The first tick's
// "FR;" at 9600 alone gives a 38400 receiver five. The lock changes no frequency, mode or
// transmitter, and the operator undoes it at the radio.
//
// A radio that kept incomplete blocks for ever would in the end form anything from what it hears
// at other speeds; the manuals say the radios drop them. Its figures are told, not checked.
void TestFiveByteHearing::silentDeviceHearsNothingThatChangesIt()
{
    const Recording recording = record(0, 1h);
    const std::vector<Change> all = changes(recording, 0, recording.span);
    std::vector<Change> wrong;
    std::map<QString, int> lockRates;
    std::map<QString, int> keptRates;
    for (const Change& change : all) {
        if (change.keeps) {
            if (change.dangerous())
                ++keptRates[QStringLiteral("%1 opcode %2 at %3 bit/s")
                                .arg(change.table->radios)
                                .arg(change.block.opcode(), 2, 16, QChar('0'))
                                .arg(change.receiver.bitsPerSecond)];
        } else if (!change.lock() || change.receiver.bitsPerSecond == 4800) {
            wrong.push_back(change);
        } else if (change.table == &fiveByteOpcodeTables.front()) {
            ++lockRates[change.receiver.name()];
        }
    }
    QVERIFY2(wrong.empty(), qPrintable(firstOf(wrong)));
    // The figures for the report, per hour: each UART variant of a dropping radio, and the
    // dangerous blocks a radio keeping incomplete ones forms, summed over its variants and the
    // bytes it may have held before.
    for (const auto& [receiver, count] : lockRates)
        qInfo("dropping, %s: %d LOCK ON/OFF an hour", qPrintable(receiver), count);
    for (const auto& [block, count] : keptRates)
        qInfo("keeping, %s: %d an hour", qPrintable(block), count);
}

void TestFiveByteHearing::radioIsFoundBeforeItHearsAChange_data()
{
    QTest::addColumn<int>("radioAt");
    QTest::newRow("4800, the factory setting") << 4800;
    QTest::newRow("9600") << 9600;
    QTest::newRow("38400") << 38400;
}

// A five-byte radio that answers is found by its read, within three seconds of the device
// opening, before it hears a block that changes it, at whatever speed it listens and in every one
// of its UART's ways. Dropping incomplete blocks it hears none at all but what the first tick at
// 9600 makes at 38400 (LOCK ON or OFF, see above), which the search cannot change: its reads
// come fastest first, so no slower probe reaches a radio before the read at its own speed, and
// every write waits for a quiet line. Keeping incomplete blocks, it may complete one held from
// before with the first tick or a probe at another speed, but none that keys, switches or
// rewrites it.
void TestFiveByteHearing::radioIsFoundBeforeItHearsAChange()
{
    QFETCH(int, radioAt);
    const Recording recording = record(radioAt, 30s);
    QVERIFY(recording.foundAt);
    QVERIFY2(*recording.foundAt < 3.0, qPrintable(QString::number(*recording.foundAt)));
    std::vector<Change> wrong;
    for (const Change& change : changes(recording, radioAt, *recording.foundAt)) {
        const bool firstTickLock = change.lock() && change.block.at < recording.firstLookAt;
        if (change.keeps ? change.dangerous() : !firstTickLock)
            wrong.push_back(change);
    }
    QVERIFY2(wrong.empty(), qPrintable(firstOf(wrong)));
}

QTEST_GUILESS_MAIN(TestFiveByteHearing)
#include "tst_fivebytehearing.moc"
