// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "civscript.h"
#include "civset.h"
#include "radioprobe.h"
#include "scriptedline.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

// Icom's CI-V set against a scripted radio: what the frames on the line mean, the tick's reads, and
// the probe that finds a radio by its ID. The bytes the radio sends are scripted by hand, echo
// included, as a single-wire CI-V jack would give them.
class TestCivSet : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the pieces the radio sends while the frequency read waits, and how the whole
    // tick reads in words, the mode read that follows being left unanswered.
    void frames_data();
    void frames();
    void frequencies_data();
    void frequencies();
    void modes_data();
    void modes();
    void dataModePace();
    void vfo_data();
    void vfo();
    void tickEnds_data();
    void tickEnds();
    void probe_data();
    void probe();
    void noiseKeepsTheReaderBounded();
};

void TestCivSet::frames_data()
{
    // A piece is a poll number and the bytes that arrive on it; frames() hands every piece to
    // command 1, the frequency read, which is the first command the tick writes.
    QTest::addColumn<std::vector<Piece>>("pieces"); // during the frequency read's wait
    QTest::addColumn<QString>("result");

    const auto row = [](const char* name, std::vector<Piece> pieces, const QString& result) {
        QTest::newRow(name) << std::move(pieces) << result;
    };
    const QString read = "VFO 14.074000 " + timedOut; // the mode read that follows stays unanswered
    // The one receiver's name is no answer of the radio's: it goes with the frequency alone.
    const QString noValue = timedOut;
    const QString refused = refusal;
    // A well-formed frequency answer, but from address 96 rather than the scripted radio's, so it
    // must not be taken as the radio's frequency.
    const std::string other7074 = answer("\x03\x00\x40\x07\x07\x00"s, 0x96);

    row("answer", {{1, at14074}}, read);
    row("echo, then the answer", {{1, frequencyRead}, {40, at14074}}, read);
    row("echo and answer in one read", {{1, frequencyRead + at14074}}, read);
    // The line echoes the read back; an echo names the radio as receiver, not as sender, so it is
    // no answer and the wait runs out.
    row("echo alone", {{1, frequencyRead}}, noValue);
    row("transceive frame, then the answer", {{1, transceive7074}, {30, at14074}}, read);
    row("transceive mode frame glued before the answer",
        {{1, frame("\x00\x94\x01\x03\x01"s) + at14074}}, read);
    row("transceive frame alone", {{1, transceive7074}}, noValue);
    // An NG after the echo ends the read as refused, not timed out.
    row("NG", {{1, frequencyRead + answer(ng)}}, refused);
    row("NG from another radio", {{1, answer(ng, 0x96)}}, noValue);
    // A frame broken by FC bytes, the CI-V jam signal, gives no frequency even though its first
    // bytes match a frequency answer.
    row("jammed by a collision", {{1, "\xFE\xFE\xE0\x94\x03\x00\x40\xFC\xFC\xFC"s}}, noValue);
    row("jam frame", {{1, answer("\xFC")}}, noValue);
    // After a jam the radio resends on poll 900, well inside the wait, so the clean frame that
    // follows is read.
    row("jammed, then the answer sent again",
        {{1, "\xFE\xFE\xE0\x94\x03\x00\xFC\xFC\xFC\xFD"s}, {900, at14074}}, read);
    row("stray bytes before the preamble", {{1, "\x13\x00?;\xFD\x94\xE0"s + at14074}}, read);
    row("three preamble bytes", {{1, "\xFE"s + at14074}}, read);
    // A frame that stops short is dropped when a new preamble starts, so the whole answer behind
    // it still counts.
    row("frame cut short, then a whole one", {{1, "\xFE\xFE\xE0\x94\x03\x00\x40"s + at14074}},
        read);
    row("answer from another address", {{1, other7074}}, noValue);
    row("another address, then the radio", {{1, other7074}, {5, at14074}}, read);
    // Addressed to E1, not to this controller at E0, so it is ignored even though it comes from
    // the radio.
    row("answer to another controller", {{1, frame("\xE1\x94\x03\x00\x40\x07\x07\x00"s)}}, noValue);
    row("answer to another command first", {{1, answer("\x04\x01\x01") + at14074}}, read);
    // The last piece lands on poll 19999, inside the 20000-poll bound, so the answer counts; the
    // next row moves it to 20000 and the same bytes give no value.
    row("answer in pieces, the last on poll 19999",
        {{1, "\xFE"}, {7, "\xFE\xE0\x94\x03\x00"s}, {19999, "\x40\x07\x14\x00\xFD"s}}, read);
    row("whole on poll 20000", {{1, "\xFE\xFE\xE0\x94\x03"}, {20000, "\x00\x40\x07\x14\x00\xFD"s}},
        noValue);
    // A whole answer on poll 20000 is lost (row above), but an NG there still counts: the refusal
    // is looked for in what the time-out reads.
    row("NG on poll 20000", {{20000, answer(ng)}}, refused);
}

void TestCivSet::frames()
{
    QFETCH(std::vector<Piece>, pieces);
    QFETCH(QString, result);

    ScriptedLine line;
    // Command 1 is the frequency read, so each poll counts from the moment that command is
    // written.
    for (const auto& [poll, bytes] : pieces)
        line.send(1, poll, bytes);
    const FoundRadio radio = civRadio(ic7300, "IC-7300");
    QVERIFY(line.configure(radio.line)); // as the radio was found: RTS left low
    CivSet set(radio);
    // The tick runs the frequency read, then the mode read, so the row's result shows both or
    // where the tick stopped.
    QCOMPARE(describe(set.tick(line)), result);
    // The read is one frame in one write, and nothing raises RTS on a CI-V line.
    QCOMPARE(line.commands().front(), frequencyRead);
    QVERIFY(std::ranges::find(line.log(), "rts") == line.log().end());
}

// CI-V frequencies are BCD, two digits a byte, least significant byte first: "00 40 07 14 00"
// reverses to 00 14 07 40 00, that is 0014074000 Hz, 14.074 MHz.
void TestCivSet::frequencies_data()
{
    QTest::addColumn<std::string>("data"); // of the "03" answer
    QTest::addColumn<double>("megahertz"); // 0: no frequency

    QTest::newRow("14.074 MHz, least significant byte first") << "\x00\x40\x07\x14\x00"s << 14.074;
    QTest::newRow("1.8 MHz") << "\x00\x00\x80\x01\x00"s << 1.8;
    // "25 01 07 14 00" reverses to 0014070125 Hz, so the last byte's hertz must survive the
    // conversion.
    QTest::newRow("to the hertz") << "\x25\x01\x07\x14\x00"s << 14070125 / 1e6;
    QTest::newRow("2 m") << "\x00\x00\x20\x44\x01"s << 144.2;
    QTest::newRow("23 cm") << "\x00\x00\x20\x96\x12"s << 1296.2;
    QTest::newRow("all nines") << "\x99\x99\x99\x99\x99"s << 9999999999 / 1e6;
    QTest::newRow("four bytes, the oldest radios") << "\x00\x40\x07\x14"s << 14.074;
    // Six bytes reversed are 01 03 68 10 00 00, 010368100000 Hz, 10368.1 MHz; four to six bytes
    // are taken, three and seven are not.
    QTest::newRow("six bytes, 3 cm") << "\x00\x00\x10\x68\x03\x01"s << 10368.1;
    QTest::newRow("three bytes") << "\x00\x40\x07"s << 0.0;
    QTest::newRow("seven bytes") << "\x00\x40\x07\x14\x00\x00\x00"s << 0.0;
    // The byte A4 has A as its tens digit, which no BCD digit can be, so the whole frequency is
    // dropped.
    QTest::newRow("tens not a digit") << "\x00\x40\x07\xA4\x00"s << 0.0;
    QTest::newRow("units not a digit") << "\x00\x4F\x07\x14\x00"s << 0.0;
}

// Only the frequency answer is scripted, so the mode read times out; the test looks only at
// whether a frequency was read and, if not, which command the tick names as unanswered.
void TestCivSet::frequencies()
{
    QFETCH(std::string, data);
    QFETCH(double, megahertz);

    ScriptedLine line;
    line.answer(answer("\x03"s + data));
    CivSet set(civRadio(ic7300));
    const TickAnswers answers = set.tick(line);
    QCOMPARE(answers.frequency.has_value(), megahertz != 0.0);
    if (answers.frequency) // exact: the dial compares frequencies with band edges as doubles
        QVERIFY2(*answers.frequency == megahertz, qPrintable(QString::number(*answers.frequency)));
    else
        QCOMPARE(text(set.unansweredCommand(answers)), "the frequency read");
}

// A mode answer is the mode byte, then the filter byte; the data mode is read only for modes that
// can carry one.
void TestCivSet::modes_data()
{
    QTest::addColumn<std::string>("mode");     // data of the "04" answer
    QTest::addColumn<std::string>("dataMode"); // the "1A 06" answer; empty: not to be asked
    QTest::addColumn<QString>("shown");

    const auto row = [](const char* name, std::string mode, std::string dataMode,
                        const char* shown) { QTest::newRow(name) << mode << dataMode << shown; };
    // Rows whose data-mode read answers "off", so the plain mode name is shown.
    const auto off = [](const char* name, std::string mode, const char* shown) {
        QTest::newRow(name) << mode << answer("\x1A\x06\x00\x01"s) << shown;
    };
    // Modes for which the tick must not send the data-mode read at all.
    const auto unasked = [](const char* name, std::string mode, const char* shown) {
        QTest::newRow(name) << mode << ""s << shown;
    };

    off("LSB", "\x00\x01"s, "LSB/not cw");
    off("USB", "\x01\x01"s, "USB/not cw");
    off("AM", "\x02\x02"s, "AM/not cw");
    unasked("CW", "\x03\x01"s, "CW/CW");
    unasked("RTTY", "\x04\x01"s, "RTTY/not cw");
    off("FM", "\x05\x01"s, "FM/not cw");
    unasked("WFM", "\x06\x01"s, "WFM/not cw");
    unasked("CW-R", "\x07\x03"s, "CW-R/CW");
    unasked("RTTY-R", "\x08\x01"s, "RTTY-R/not cw");
    unasked("PSK", "\x12\x01"s, "PSK/not cw");
    unasked("PSK-R", "\x13\x01"s, "PSK-R/not cw");
    unasked("DV", "\x17\x01"s, "DV/not cw");
    unasked("DD", "\x22\x01"s, "DD/not cw");
    // Code 09 is in no table, giving empty mode text and class: "/".
    unasked("code outside the table", "\x09\x01"s, "/");
    unasked("mode byte alone", "\x03"s, "CW/CW");
    // An "04" answer with no data is treated as no answer, so the tick ends timed out at the mode
    // read.
    unasked("empty mode answer", ""s, "<time-out>");
    row("USB-D1", "\x01\x01"s, answer("\x1A\x06\x01\x01"s), "USB-D/not cw");
    row("LSB-D2", "\x00\x01"s, answer("\x1A\x06\x02\x01"s), "LSB-D/not cw");
    row("FM-D3", "\x05\x01"s, answer("\x1A\x06\x03\x01"s), "FM-D/not cw");
    // A data-mode answer without its filter byte still turns AM into AM-D.
    row("AM-D1, no filter byte", "\x02\x01"s, answer("\x1A\x06\x01"s), "AM-D/not cw");
}

void TestCivSet::modes()
{
    QFETCH(std::string, mode);
    QFETCH(std::string, dataMode);
    QFETCH(QString, shown);

    ScriptedLine line;
    // The mode answer is scripted after its own echo, as the one-wire jack returns it.
    script(line, {at14074, modeRead + answer("\x04"s + mode)});
    if (!dataMode.empty())
        line.answer(dataModeRead + dataMode);
    CivSet set(civRadio(ic7300));
    QCOMPARE(describe(set.tick(line)), "VFO 14.074000 " + shown);
    const auto commands = dataMode.empty() ? std::vector{frequencyRead, modeRead}
                                           : std::vector{frequencyRead, modeRead, dataModeRead};
    QCOMPARE(line.commands(), commands);

    // Another filter changes the answer: the data mode is read again, unless the radio has none.
    const bool refused = dataMode == answer(ng);
    // Flipping the filter byte, say USB's "01 01" to "01 02", makes the mode answer differ from
    // the last tick's, which is what brings on a fresh data-mode read; a one-byte answer stays as
    // it is.
    if (mode.size() > 1)
        mode[1] = mode[1] == '\x01' ? '\x02' : '\x01';
    script(line, {at14074, answer("\x04"s + mode)});
    if (!dataMode.empty() && !refused)
        line.answer(dataMode);
    QCOMPARE(describe(set.tick(line)), "VFO 14.074000 " + shown);
    // Asked once on each of the two ticks, or never for the modes that have no data mode.
    const auto dataReads = std::ranges::count(line.commands(), dataModeRead);
    QCOMPARE(dataReads, dataMode.empty() ? 0 : refused ? 1 : 2);
}

// Follows when the data mode is read again: not every tick, but after civDataModeTicks ticks, when
// the mode answer changes, on coming back from CW, and on the tick after its read went unanswered.
void TestCivSet::dataModePace()
{
    struct Tick
    {
        std::string mode;     // the "04" answer's data
        bool asked = false;   // whether the tick reads the data mode
        std::string dataMode; // the "1A 06" answer; empty: none
        QString shown;
    };
    const std::string on = answer("\x1A\x06\x01\x01"s);
    const std::string off = answer("\x1A\x06\x00\x01"s);
    const std::string usb = "\x01\x01"s;
    const std::string lsb = "\x00\x01"s;

    // The first tick always reads the data mode, here answered "off".
    std::vector<Tick> ticks{{usb, true, off, "USB"}};
    for (int i = 1; i < civDataModeTicks; ++i)
        ticks.push_back({usb, false, {}, "USB"}); // the operator switches data on: not seen yet
    ticks.push_back({usb, true, on, "USB-D"});    // read again on the tenth tick after
    ticks.push_back({usb, false, {}, "USB-D"});
    ticks.push_back({"\x01\x02"s, true, off, "USB"}); // another filter: the answer changed
    ticks.push_back({"\x03\x01"s, false, {}, "CW"});  // no data mode in CW: nothing to ask
    ticks.push_back({usb, true, on, "USB-D"});        // back from CW
    ticks.push_back({lsb, true, {}, timedOut});       // the data read goes unanswered
    ticks.push_back({lsb, true, on, "LSB-D"});        // so it is asked on the next tick

    ScriptedLine line;
    CivSet set(civRadio(ic7300));
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const Tick& tick = ticks[i];
        script(line, {at14074, answer("\x04"s + tick.mode)});
        if (tick.asked)
            script(line, {tick.dataMode});
        // Without a band read a tick writes the frequency read and the mode read; a third write in
        // the tick can only be the data-mode read, which the last command then confirms.
        const int before = line.written();
        const TickAnswers answers = set.tick(line);
        // A tick with no mode is shown as the time-out text.
        const QString shown = answers.mode ? text(answers.mode->modeText) : timedOut;
        QVERIFY2(shown == tick.shown, qPrintable(QString("tick %1: %2").arg(i + 1).arg(shown)));
        const bool asked = line.written() - before == 3;
        QVERIFY2(asked == tick.asked, qPrintable(QString("tick %1").arg(i + 1)));
        if (asked)
            QCOMPARE(line.commands().back(), dataModeRead);
    }
}

// Each row is a radio by address and model, the answer to its band read, and the tick's words.
void TestCivSet::vfo_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("model");
    QTest::addColumn<std::string>("band"); // the "07 D2" answer; empty: none asked
    QTest::addColumn<QString>("shown");

    const auto band = [](const char* name, std::uint8_t address, const char* model,
                         const std::string& answered, const QString& shown) {
        // The answer is framed from the row's own address, so it comes from the radio being read.
        QTest::newRow(name) << int{address} << model << answer(answered, address) << shown;
    };
    band("IC-7610 on MAIN", 0x98, "IC-7610", "\x07\xD2\x00"s, "MAIN 14.074000 CW/CW");
    band("IC-7610 on SUB", 0x98, "IC-7610", "\x07\xD2\x01"s, "SUB 14.074000 CW/CW");
    band("IC-9700 on SUB", 0xA2, "IC-9700", "\x07\xD2\x01"s, "SUB 14.074000 CW/CW");
    band("IC-7851 on MAIN", 0x8E, "IC-7851", "\x07\xD2\x00"s, "MAIN 14.074000 CW/CW");
    // Address 5A is not the IC-9700's usual one, yet the band read is still asked, since the model
    // is named.
    band("IC-9700 at another address", 0x5A, "IC-9700", "\x07\xD2\x00"s, "MAIN 14.074000 CW/CW");
    // Band byte 02 is neither MAIN nor SUB, so the tick ends without a VFO.
    band("IC-7610 on neither", 0x98, "IC-7610", "\x07\xD2\x02"s, timedOut);
    const auto single = [](const char* name, int address, const char* model) {
        QTest::newRow(name) << address << model << ""s
                            << "VFO 14.074000 CW/CW";
    };
    single("IC-7300 has one receiver", 0x94, "IC-7300");
    // An empty model at an address of no listed two-receiver radio: no band read, shown as one
    // VFO.
    single("unknown radio", 0x42, "");
}

void TestCivSet::vfo()
{
    QFETCH(int, address);
    QFETCH(QString, model);
    QFETCH(std::string, band);
    QFETCH(QString, shown);

    const auto radio = static_cast<std::uint8_t>(address);
    const std::string refused = answer(ng, radio);
    ScriptedLine line;
    CivSet set(civRadio(radio, model.toStdString()));
    // Two ticks: a radio that refused the band read is not asked again, the others are.
    for (int tick = 1; tick <= 2; ++tick) {
        // The band read comes before the frequency and mode reads, so its answer is scripted
        // first.
        if (!band.empty() && (tick == 1 || band != refused))
            line.answer(band);
        script(line, {at14074From(radio), answer("\x04\x03\x01", radio)});
        const TickAnswers answers = set.tick(line);
        QCOMPARE(describe(answers), shown);
        // With a VFO found, the frequency command named for it is the CI-V frequency read, "03".
        if (answers.vfo)
            QCOMPARE(text(answers.vfo->frequencyCommand), "03");
    }
    const auto bandReads = std::ranges::count(line.commands(), sent("\x07\xD2", radio));
    QCOMPARE(bandReads, band.empty() ? 0 : band == refused ? 1 : 2);
}

// Each row scripts one answer per command in order, and checks the tick's words, the command named
// as unanswered and each call the listener received.
void TestCivSet::tickEnds_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<std::vector<std::string>>("answers"); // one per command; empty: none
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("unanswered");
    QTest::addColumn<QStringList>("heard"); // what the listener saw, call by call

    const auto row = [](const char* name, int address, std::vector<std::string> answers,
                        const QString& shown, const char* unanswered, const QStringList& heard) {
        QTest::newRow(name) << address << std::move(answers) << shown << unanswered << heard;
    };
    const std::string usb = answer("\x04\x01\x01");
    // The listener is called once the frequency is in, before the mode read, so it hears the
    // frequency alone.
    const QStringList both{"VFO 14.074000"};
    const QString frequencyTimedOut = timedOut;
    const QString modeTimedOut = "VFO 14.074000 " + timedOut;

    row("all answered", 0x94, {at14074, usb, answer("\x1A\x06\x01\x01"s)},
        "VFO 14.074000 USB-D/not cw", "the mode read", both);
    // An empty entry leaves that command unanswered, so the listener is never called when the
    // frequency read fails.
    row("frequency unanswered", 0x94, {""}, frequencyTimedOut, "the frequency read", {});
    row("frequency refused", 0x94, {answer(ng)}, refusal, "the frequency read", {});
    row("frequency not in BCD", 0x94, {answer("\x03\x00\x40\x07\x1B\x00"s)}, frequencyTimedOut,
        "the frequency read", {});
    row("mode unanswered", 0x94, {at14074, ""}, modeTimedOut, "the mode read", both);
    row("mode refused", 0x94, {at14074, answer(ng)}, "VFO 14.074000 " + refusal, "the mode read",
        both);
    // The "04" answer came, yet an unanswered data-mode read leaves the tick without a mode, named
    // as the mode read.
    row("data mode unanswered", 0x94, {at14074, usb, ""}, modeTimedOut, "the mode read", both);
    // Address 98 gets the band read first, so its silence ends the tick before the frequency is
    // asked.
    row("band unanswered", 0x98, {""}, timedOut, "the VFO read", {});
    row("band refused once: busy, or another controller's NG", 0x98, {answer(ng, ic7610)}, refusal,
        "the VFO read", {});
}

void TestCivSet::tickEnds()
{
    QFETCH(int, address);
    QFETCH(std::vector<std::string>, answers);
    QFETCH(QString, shown);
    QFETCH(QString, unanswered);
    QFETCH(QStringList, heard);

    ScriptedLine line;
    script(line, answers);
    // Built from the address alone; the rows at 98 still expect the VFO read, so the address picks
    // the radio here.
    CivSet set(civRadio(static_cast<std::uint8_t>(address)));
    QStringList seen;
    const TickAnswers result =
        set.tick(line, [&seen](const TickAnswers& sofar) { seen << describe(sofar, false); });
    QCOMPARE(describe(result), shown);
    QCOMPARE(text(set.unansweredCommand(result)), unanswered);
    QCOMPARE(seen, heard);
}

// Each row gives what arrives while the probe waits for an ID, the radio found with its address in
// hex, and whether anything on the line counted as an answer.
void TestCivSet::probe_data()
{
    QTest::addColumn<std::vector<Piece>>("pieces"); // during the wait for the ID
    QTest::addColumn<QString>("found");             // "IC-7300 at 94", or "none"
    QTest::addColumn<bool>("answered");

    const auto row = [](const char* name, std::vector<Piece> pieces, const char* found,
                        bool answered) {
        QTest::newRow(name) << std::move(pieces) << found << answered;
    };
    // The line's echo of the broadcast ID read, sent to address 00.
    const std::string echo = sent("\x19\x00"s, 0x00);
    // An ID answer sent from address `from` whose data byte names the model `named`.
    const auto id = [](std::uint8_t from, std::uint8_t named) {
        return answer("\x19\x00"s + static_cast<char>(named), from);
    };

    row("IC-7300", {{1, id(0x94, 0x94)}}, "IC-7300 at 94", true);
    row("IC-705", {{1, id(0xA4, 0xA4)}}, "IC-705 at A4", true);
    row("IC-9700", {{1, id(0xA2, 0xA2)}}, "IC-9700 at A2", true);
    row("IC-R8600", {{1, id(0x96, 0x96)}}, "IC-R8600 at 96", true);
    row("unknown address", {{1, id(0x42, 0x42)}}, "Icom CI-V radio at address 42 at 42", true);
    // The model comes from the ID's data byte and the address from the frame's sender, so an
    // IC-7300 is found at 5A.
    row("ID names the model at another address", {{1, id(0x5A, 0x94)}}, "IC-7300 at 5A", true);
    row("echo, then the ID", {{1, echo}, {25, id(0x94, 0x94)}}, "IC-7300 at 94", true);
    // An NG still comes from an address, which is enough to name the radio.
    row("NG names the radio by its address", {{1, echo + answer(ng, 0x98)}}, "IC-7610 at 98", true);
    row("echo alone", {{1, echo}}, "none", false);
    // Bytes of an ASCII radio's "?;" form no CI-V frame, so the line counts as unanswered.
    row("an ASCII radio's refusal", {{1, "?;"}, {9, "\xFE\xFE?;"}}, "none", false);
    // Any frame from a radio counts as answered, but a transceive frame carries no ID, so nothing
    // is found.
    row("transceive frame alone", {{1, transceive7074}}, "none", true);
    row("silence", {}, "none", false);
}

void TestCivSet::probe()
{
    QFETCH(std::vector<Piece>, pieces);
    QFETCH(QString, found);
    QFETCH(bool, answered);

    ScriptedLine line;
    for (const auto& [poll, bytes] : pieces)
        line.send(1, poll, bytes);
    // The probe runs on a line set to 19200 baud with RTS low; a found radio is expected to keep
    // that rate and leave RTS low.
    QVERIFY(line.configure({19200, 2, false}));
    const ProbeResult result = probeCiv(line);

    QCOMPARE(result.answered, answered);
    QCOMPARE(result.found ? QString::fromStdString(radioName(*result.found)) + " at " +
                                QString::number(result.found->civAddress, 16).toUpper()
                          : "none",
             found);
    if (result.found) {
        // A radio found by this probe is always read with the CI-V set.
        QCOMPARE(result.found->set, CatSet::Civ);
        QCOMPARE(result.found->line, (LineSettings{19200, 1, false}));
    }
    // The broadcast read with the ";" that ends whatever an ASCII radio made of it, in one write:
    // nothing is written after the look's start.
    QCOMPARE(line.commands(), (std::vector<std::string>{sent("\x19\x00"s, 0x00) + ";"}));
    QVERIFY(std::ranges::find(line.log(), "rts") == line.log().end());
}

void TestCivSet::noiseKeepsTheReaderBounded()
{
    // Noise in reads of any size, with now and then a byte that opens, addresses, jams or ends a
    // frame: what the reader holds stays within a preamble and the longest body it takes.
    const std::string alphabet = "\xFE\xFD\xFC\xE0\x94\x03\x00\x14\xFA"s;
    // A fixed seed, so a failure repeats on the next run.
    std::mt19937 next(12345); // the same noise on every run
    CivFrameReader reader;
    for (int read = 0; read < 20000; ++read) {
        // Reads of 0 to 199 bytes, the empty read included.
        std::string bytes(next() % 200, '\0');
        for (char& c : bytes)
            c = next() % 16 == 0 ? alphabet[next() % alphabet.size()] : static_cast<char>(next());
        reader.read(bytes);
        // Checked after every read, not only at the end, so a single read that leaves the reader
        // holding too much fails at once.
        QVERIFY(reader.pending() <= 66);
    }
}

// Runs each private slot in turn, each `_data` slot filling the rows for its test, with no GUI
// needed.
QTEST_GUILESS_MAIN(TestCivSet)
#include "tst_civset.moc"
