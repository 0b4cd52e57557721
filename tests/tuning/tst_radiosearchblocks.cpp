// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Nothing the display sends can change a radio of Yaesu's five-byte sets, which take every five
// bytes they hear as one command. The display's real output over whole search rounds, recorded
// with the time of every byte at every speed, is cut into five-byte blocks at every alignment, as
// a radio listening at that speed would cut it, and every block's last byte looked up in the
// opcode tables the makers publish.
#include "fivebyteopcodes.h"
#include "recordedsearch.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = Poller::Clock;

constexpr std::size_t blockLength = 5;
// The manuals allow up to 200 ms between the bytes of a block; a radio that drops a block left
// incomplete longer than that does so here.
constexpr auto dropAfter = 200ms;

// Where a radio at `speed` completes a block on a harmful opcode of `table`: "LOCK 00 at byte
// 1234, alignment 2". The radio hears the bytes sent at its speed; it may hold 0 to 4 bytes from
// before the display's first; with `drops` it forgets a block left incomplete for dropAfter.
std::vector<QString> harmfulBlocks(const std::vector<SentByte>& sent, int speed,
                                   const OpcodeTable& table, bool drops, bool dangerousOnly)
{
    std::vector<QString> found;
    for (std::size_t alignment = 0; alignment < blockLength; ++alignment) {
        // The block so far; a byte from before the display's first may be anything.
        std::vector<std::optional<std::uint8_t>> block(alignment);
        std::optional<Clock::time_point> last;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (sent[i].bitsPerSecond != speed)
                continue;
            if (drops && last && sent[i].at - *last > dropAfter)
                block.clear();
            last = sent[i].at;
            block.push_back(sent[i].value);
            if (block.size() < blockLength)
                continue;
            const std::optional<std::uint8_t> memory = block[3];
            block.clear();
            const bool bad = dangerousOnly ? table.dangerous.contains(sent[i].value)
                                           : table.changes(sent[i].value, memory);
            if (bad)
                found.push_back(QStringLiteral("%1 at %2: opcode %3 at byte %4, alignment %5")
                                    .arg(table.radios)
                                    .arg(speed)
                                    .arg(sent[i].value, 2, 16, QChar('0'))
                                    .arg(i)
                                    .arg(alignment));
        }
    }
    return found;
}

// Whether a byte can end a block only harmlessly at every alignment: the ASCII commands' capital
// letters, digits and ";".
bool isAscii(std::uint8_t value)
{
    return value >= 0x30 && value <= 0x5A;
}

} // namespace

class TestRadioSearchBlocks : public QObject
{
    Q_OBJECT

private slots:
    void nothingSentFormsAHarmfulBlock_data();
    void nothingSentFormsAHarmfulBlock();
};

void TestRadioSearchBlocks::nothingSentFormsAHarmfulBlock_data()
{
    QTest::addColumn<int>("answersAt"); // the speed where the device answers "?;"; 0 for never

    QTest::newRow("silent device: every speed, RTS low and raised, rounds apart") << 0;
    // Something answers at 9600: the round starts there and raises RTS nowhere.
    QTest::newRow("device answering \"?;\" at 9600") << 9600;
    QTest::newRow("device answering \"?;\" at 4800") << 4800;
}

void TestRadioSearchBlocks::nothingSentFormsAHarmfulBlock()
{
    QFETCH(int, answersAt);
    RecordedSearch search([answersAt](const LineSettings& settings, std::string_view text) {
        return settings.bitsPerSecond == answersAt && text.ends_with(';') ? "?;" : "";
    });
    // Two whole rounds, and the ticks at 9600 between them.
    search.runFor(16s);
    const RecordingLine& line = search.line;
    const PollRecorder& recorder = search.recorder;
    QVERIFY2(recorder.events().contains("heard no-speed") || answersAt != 0,
             qPrintable(recorder.events().join(" | ")));

    std::set<int> speeds;
    for (const SentByte& byte : line.sent)
        speeds.insert(byte.bitsPerSecond);
    QVERIFY(speeds.size() >= 6);
    QStringList harmful;
    for (const int speed : speeds) {
        for (const OpcodeTable& table : fiveByteOpcodeTables) {
            // A radio that drops an incomplete block: no harmful opcode at all.
            for (const QString& block : harmfulBlocks(line.sent, speed, table, true, false))
                harmful << "dropping: " + block;
            // One that never drops it: the looks that carry 0x00 can complete a block held from
            // before with it, but nothing keys, switches or rewrites the radio.
            for (const QString& block : harmfulBlocks(line.sent, speed, table, false, true))
                harmful << "keeping: " + block;
        }
    }
    QVERIFY2(harmful.isEmpty(), qPrintable(harmful.mid(0, 10).join('\n')));

    // Every byte outside the ASCII commands goes out after a quarter second of silence on the
    // line at any speed, or right behind another byte of its own write.
    int binaryWrites = 0;
    for (std::size_t i = 0; i < line.sent.size(); ++i) {
        if (isAscii(line.sent[i].value))
            continue;
        const Clock::duration characterTime = characterTimeAt({line.sent[i].bitsPerSecond, 1});
        const bool sameWrite = i > 0 && line.sent[i].at - line.sent[i - 1].at <= 2 * characterTime;
        if (sameWrite)
            continue;
        ++binaryWrites;
        QVERIFY2(i == 0 || line.sent[i].at - line.sent[i - 1].at >= 250ms + characterTime,
                 qPrintable(QString("byte %1 after %2 ms of silence")
                                .arg(i)
                                .arg(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         line.sent[i].at - line.sent[i - 1].at)
                                         .count())));
    }
    // The five-byte reads and the CI-V reads of both rounds.
    QVERIFY(binaryWrites >= 2 * 7);
}

QTEST_GUILESS_MAIN(TestRadioSearchBlocks)
#include "tst_radiosearchblocks.moc"
