// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Nothing the display sends can change a radio of Yaesu's five-byte sets, which take every five
// bytes they hear as one command. The display's real output over whole search rounds, recorded
// with the time of every byte at every speed, is cut into five-byte blocks at every alignment, as
// a radio listening at that speed would cut it, and every block's last byte looked up in the
// opcode tables the makers publish.
#include "poller.h"
#include "pollrecorder.h"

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

// One radio's table: the opcodes that do something to it. A block ending on any other byte is a
// read, or one the radio does not have.
struct OpcodeTable
{
    const char* radios;
    std::set<std::uint8_t> harmful;
    // Among them, those that key the transmitter, switch the radio on or off, or write or reset
    // its memory: never to be formed, with or without the radio dropping an incomplete block.
    std::set<std::uint8_t> dangerous;
    // Among them, those that act on a memory channel named by the fourth byte, 01 to 71: with
    // any other the manual says the radio does nothing.
    std::set<std::uint8_t> onMemory = {};
};

const std::array<OpcodeTable, 3> tables{{
    // The FT-817 manual's chart (the FT-857 and FT-897 have the same), and the EEPROM write and
    // factory reset other programs know of.
    {"FT-817/857/897",
     {0x00, 0x80, 0x01, 0x07, 0x05, 0x85, 0xF5, 0x81, 0x02, 0x82, 0x08,
      0x88, 0x09, 0xF9, 0x0A, 0x0B, 0x0C, 0x0F, 0x8F, 0xBC, 0xBE},
     {0x08, 0x0F, 0x8F, 0xBC, 0xBE}},
    // The FT-847 manual: CAT on and off, PTT, satellite mode, and the main, satellite RX and
    // satellite TX forms of frequency, mode, CTCSS/DCS, tone and code.
    {"FT-847",
     {0x00, 0x80, 0x08, 0x88, 0x4E, 0x8E, 0x01, 0x11, 0x21, 0x07, 0x17, 0x27,
      0x0A, 0x1A, 0x2A, 0x0B, 0x1B, 0x2B, 0x0C, 0x1C, 0x2C, 0x09, 0xF9},
     {0x08}},
    // The FT-1000MP manual's charts, which the FT-920, FT-990 and FT-100 share for these opcodes:
    // split, memories, lock, VFO, steps, clarifier, frequency, mode, pacing, PTT, the tuner, dual
    // watch, VFO-B, bandwidth.
    {"FT-100, FT-1000MP/FT-920/FT-990",
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0E, 0x0F, 0x81, 0x82,
      0x85, 0x8A, 0x8C, 0x8E},
     {0x0F},
     // Recall memory, VFO to memory, memory to VFO. The five-byte read, 00 00 00 00 03, is
     // "VFO to memory 00" here, a channel these radios do not have.
     {0x02, 0x03, 0x06}},
}};
constexpr std::uint8_t firstMemory = 0x01;
constexpr std::uint8_t lastMemory = 0x71;

constexpr std::size_t blockLength = 5;
// The manuals allow up to 200 ms between the bytes of a block; a radio that drops a block left
// incomplete longer than that does so here.
constexpr auto dropAfter = 200ms;

// One byte on the line: when its stop bits ended, at what speed.
struct SentByte
{
    Clock::time_point at;
    int bitsPerSecond = 0;
    std::uint8_t value = 0;
};

// A device the display searches: every byte written is recorded with the moment it has left the
// line; the fake clock moves through every reply wait. `answer` gives its reply to a write.
class RecordingLine final : public SerialLine
{
public:
    using Answer = std::function<std::string(const LineSettings&, std::string_view)>;

    RecordingLine(Clock::time_point& now, Answer answer) : m_now(now), m_answer(std::move(answer))
    {}

    std::vector<SentByte> sent;

    std::optional<OpenFailure> open(const std::string& device) override
    {
        m_device = device;
        m_open = true;
        m_settings = {};
        return std::nullopt;
    }
    void close() override { m_open = false; }
    bool configure(const LineSettings& settings) override
    {
        m_settings = settings;
        m_buffer.clear();
        return true;
    }
    LineSettings settings() const override { return m_settings; }
    void raiseRts() override {}
    void discardInput() override { m_buffer.clear(); }
    void write(std::string_view text) override
    {
        // Each byte leaves after the one before it, or at once on an idle line.
        Clock::time_point at = std::max(m_now, sent.empty() ? m_now : sent.back().at);
        for (const char c : text) {
            at += characterTimeAt(m_settings);
            sent.push_back({at, m_settings.bitsPerSecond, static_cast<std::uint8_t>(c)});
        }
        m_buffer = m_answer(m_settings, text);
    }
    int count() override { return static_cast<int>(m_buffer.size()); }
    std::string read() override { return std::exchange(m_buffer, {}); }
    long awaitPoll(long next, long last, int minimumCount) override
    {
        if (count() >= minimumCount)
            return next;
        m_now += (last - next) * 10us;
        return last;
    }
    bool isOpen() const override { return m_open; }
    bool isLost() const override { return false; }
    std::string device() const override { return m_device; }

private:
    Clock::time_point& m_now;
    Answer m_answer;
    std::string m_device;
    std::string m_buffer;
    LineSettings m_settings;
    bool m_open = false;
};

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
            const std::set<std::uint8_t>& bad = dangerousOnly ? table.dangerous : table.harmful;
            const bool noSuchMemory = table.onMemory.contains(sent[i].value) && memory &&
                                      (*memory < firstMemory || *memory > lastMemory);
            if (bad.contains(sent[i].value) && !noSuchMemory)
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
    Clock::time_point now = Clock::time_point{} + 1000h;
    RecordingLine line(now, [answersAt](const LineSettings& settings, std::string_view text) {
        return settings.bitsPerSecond == answersAt && text.ends_with(';') ? "?;" : "";
    });
    PollRecorder recorder;
    PollClocks clocks;
    clocks.now = [&now] { return now; };
    Poller poller(
        line,
        [] {
            return PortLook{{"/dev/device"}, {}, false, {}};
        },
        recorder, 100ms, clocks);
    // Two whole rounds, and the ticks at 9600 between them.
    for (const Clock::time_point end = now + 16s; now < end;)
        now = std::max(now, poller.step());
    QVERIFY2(recorder.events().contains("heard no-speed") || answersAt != 0,
             qPrintable(recorder.events().join(" | ")));

    std::set<int> speeds;
    for (const SentByte& byte : line.sent)
        speeds.insert(byte.bitsPerSecond);
    QVERIFY(speeds.size() >= 6);
    QStringList harmful;
    for (const int speed : speeds) {
        for (const OpcodeTable& table : tables) {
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
