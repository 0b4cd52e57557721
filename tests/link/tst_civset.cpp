// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "civset.h"
#include "radioprobe.h"
#include "scriptedline.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

// Icom's CI-V set against a scripted radio: what the frames on the line mean, the tick's reads, and
// the probe that finds a radio by its ID. The bytes the radio sends are scripted by hand, echo
// included, as a single-wire CI-V jack would give them.
class TestCivSet : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void frequencies_data();
    void frequencies();
    void modes_data();
    void modes();
    void dataModePace();
    void dataModeRefusedIsNotAskedAgain();
    void vfo_data();
    void vfo();
    void bandRefusedIsNotAskedAgain();
    void tickEnds_data();
    void tickEnds();
    void probe_data();
    void probe();
    void noiseKeepsTheReaderBounded();
};

namespace {

// What the radio sends during the wait after one command: `bytes` on poll `poll`.
struct Piece
{
    long poll = 1;
    std::string bytes;
};

constexpr std::uint8_t ic7300 = 0x94;
constexpr std::uint8_t ic7610 = 0x98;

std::string frame(const std::string& body)
{
    return "\xFE\xFE"s + body + "\xFD"s;
}

// The radio's answer to the display: `body` is the command byte and what follows it.
std::string answer(const std::string& body, std::uint8_t from = ic7300)
{
    return frame("\xE0"s + static_cast<char>(from) + body);
}

// A frame the display sends to `radio`, as the line logs it and as a single-wire jack echoes it.
std::string sent(const std::string& body, std::uint8_t radio = ic7300)
{
    return frame(static_cast<char>(radio) + "\xE0"s + body);
}

const std::string frequencyRead = sent("\x03");
const std::string modeRead = sent("\x04");
const std::string dataModeRead = sent("\x1A\x06");
const std::string ng = "\xFA";

const std::string at14074 = answer("\x03\x00\x40\x07\x14\x00"s);
// What the radio sends on its own when the operator tunes to 7.074 MHz.
const std::string transceive7074 = frame("\x00\x94\x00\x00\x40\x07\x07\x00"s);

FoundRadio civRadio(std::uint8_t address, std::string model = {})
{
    return FoundRadio{CatSet::Civ, {19200, 1, false}, std::move(model), address};
}

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

const QString timedOut = QStringLiteral("<time-out>");
const QString refusal = QStringLiteral("<refused>");
const QString none = QStringLiteral("<none>");

// How far a tick got, for the tables: "VFO 14.074000 USB-D/not cw", and where the tick ended, a
// time-out or a refusal.
QString describe(const TickAnswers& answers)
{
    QStringList parts;
    if (answers.vfo)
        parts << text(answers.vfo->vfoText);
    if (answers.frequency)
        parts << QString::number(*answers.frequency, 'f', 6);
    if (answers.mode)
        parts << text(answers.mode->modeText) + "/" + text(answers.mode->modeClass);
    if (!answers.mode)
        parts << (answers.refused ? refusal : timedOut);
    return parts.join(' ');
}

// Scripts one answer for each command to come, in order; an empty one leaves that command
// unanswered.
void script(ScriptedLine& line, const std::vector<std::string>& answers)
{
    for (const std::string& bytes : answers) {
        if (bytes.empty())
            line.stayQuiet();
        else
            line.answer(bytes);
    }
}

} // namespace

void TestCivSet::frames_data()
{
    QTest::addColumn<std::vector<Piece>>("pieces"); // during the frequency read's wait
    QTest::addColumn<QString>("result");

    const QString read = "VFO 14.074000 " + timedOut; // the mode read that follows stays unanswered

    QTest::newRow("answer") << std::vector<Piece>{{1, at14074}} << read;
    QTest::newRow("echo, then the answer")
        << std::vector<Piece>{{1, frequencyRead}, {40, at14074}} << read;
    QTest::newRow("echo and answer in one read")
        << std::vector<Piece>{{1, frequencyRead + at14074}} << read;
    QTest::newRow("echo alone") << std::vector<Piece>{{1, frequencyRead}} << "VFO " + timedOut;
    QTest::newRow("transceive frame, then the answer")
        << std::vector<Piece>{{1, transceive7074}, {30, at14074}} << read;
    QTest::newRow("transceive mode frame glued before the answer")
        << std::vector<Piece>{{1, frame("\x00\x94\x01\x03\x01"s) + at14074}} << read;
    QTest::newRow("transceive frame alone")
        << std::vector<Piece>{{1, transceive7074}} << "VFO " + timedOut;
    QTest::newRow("NG") << std::vector<Piece>{{1, frequencyRead + answer(ng)}} << "VFO " + refusal;
    QTest::newRow("NG from another radio")
        << std::vector<Piece>{{1, answer(ng, 0x96)}} << "VFO " + timedOut;
    QTest::newRow("jammed by a collision")
        << std::vector<Piece>{{1, "\xFE\xFE\xE0\x94\x03\x00\x40\xFC\xFC\xFC"s}}
        << "VFO " + timedOut;
    QTest::newRow("jam frame") << std::vector<Piece>{{1, answer("\xFC")}} << "VFO " + timedOut;
    QTest::newRow("jammed, then the answer sent again")
        << std::vector<Piece>{{1, "\xFE\xFE\xE0\x94\x03\x00\xFC\xFC\xFC"s}, {900, at14074}} << read;
    QTest::newRow("stray bytes before the preamble")
        << std::vector<Piece>{{1, "\x13\x00?;\xFD\x94\xE0"s + at14074}} << read;
    QTest::newRow("three preamble bytes") << std::vector<Piece>{{1, "\xFE"s + at14074}} << read;
    QTest::newRow("frame cut short, then a whole one")
        << std::vector<Piece>{{1, "\xFE\xFE\xE0\x94\x03\x00\x40"s + at14074}} << read;
    QTest::newRow("answer from another address")
        << std::vector<Piece>{{1, answer("\x03\x00\x40\x07\x07\x00"s, 0x96)}} << "VFO " + timedOut;
    QTest::newRow("another address, then the radio")
        << std::vector<Piece>{{1, answer("\x03\x00\x40\x07\x07\x00"s, 0x96)}, {5, at14074}} << read;
    QTest::newRow("answer to another controller")
        << std::vector<Piece>{{1, frame("\xE1\x94\x03\x00\x40\x07\x07\x00"s)}} << "VFO " + timedOut;
    QTest::newRow("answer to another command first")
        << std::vector<Piece>{{1, answer("\x04\x01\x01") + at14074}} << read;
    QTest::newRow("answer in pieces, the last on poll 19999")
        << std::vector<Piece>{{1, "\xFE"},
                              {7, "\xFE\xE0\x94\x03\x00"s},
                              {19999, "\x40\x07\x14\x00\xFD"s}}
        << read;
    QTest::newRow("whole on poll 20000")
        << std::vector<Piece>{{1, "\xFE\xFE\xE0\x94\x03"}, {20000, "\x00\x40\x07\x14\x00\xFD"s}}
        << "VFO " + timedOut;
    QTest::newRow("NG on poll 20000")
        << std::vector<Piece>{{20000, answer(ng)}} << "VFO " + refusal;
}

void TestCivSet::frames()
{
    QFETCH(std::vector<Piece>, pieces);
    QFETCH(QString, result);

    ScriptedLine line;
    for (const Piece& piece : pieces)
        line.send(1, piece.poll, piece.bytes);
    const FoundRadio radio = civRadio(ic7300, "IC-7300");
    QVERIFY(line.configure(radio.line)); // as the radio was found: RTS left low
    CivSet set(radio);
    QCOMPARE(describe(set.tick(line)), result);
    // The read is one frame in one write, and nothing raises RTS on a CI-V line.
    QCOMPARE(line.commands().front(), frequencyRead);
    QVERIFY(std::ranges::find(line.log(), "rts") == line.log().end());
}

void TestCivSet::frequencies_data()
{
    QTest::addColumn<std::string>("data"); // of the "03" answer
    QTest::addColumn<double>("megahertz"); // 0: no frequency

    QTest::newRow("14.074 MHz, least significant byte first") << "\x00\x40\x07\x14\x00"s << 14.074;
    QTest::newRow("1.8 MHz") << "\x00\x00\x80\x01\x00"s << 1.8;
    QTest::newRow("to the hertz") << "\x25\x01\x07\x14\x00"s << 14070125 / 1e6;
    QTest::newRow("2 m") << "\x00\x00\x20\x44\x01"s << 144.2;
    QTest::newRow("23 cm") << "\x00\x00\x20\x96\x12"s << 1296.2;
    QTest::newRow("all nines") << "\x99\x99\x99\x99\x99"s << 9999999999 / 1e6;
    QTest::newRow("four bytes, the oldest radios") << "\x00\x40\x07\x14"s << 14.074;
    QTest::newRow("six bytes, 3 cm") << "\x00\x00\x10\x68\x03\x01"s << 10368.1;
    QTest::newRow("three bytes") << "\x00\x40\x07"s << 0.0;
    QTest::newRow("seven bytes") << "\x00\x40\x07\x14\x00\x00\x00"s << 0.0;
    QTest::newRow("tens not a digit") << "\x00\x40\x07\xA4\x00"s << 0.0;
    QTest::newRow("units not a digit") << "\x00\x4F\x07\x14\x00"s << 0.0;
}

void TestCivSet::frequencies()
{
    QFETCH(std::string, data);
    QFETCH(double, megahertz);

    ScriptedLine line;
    script(line, {answer("\x03"s + data), answer("\x03\x01")});
    CivSet set(civRadio(ic7300));
    const TickAnswers answers = set.tick(line);
    QCOMPARE(answers.frequency.has_value(), megahertz != 0.0);
    if (answers.frequency) // exact: the dial compares frequencies with band edges as doubles
        QVERIFY2(*answers.frequency == megahertz, qPrintable(QString::number(*answers.frequency)));
    else
        QCOMPARE(text(set.unansweredCommand(answers)), "the frequency read");
}

void TestCivSet::modes_data()
{
    QTest::addColumn<std::string>("mode");     // data of the "04" answer
    QTest::addColumn<std::string>("dataMode"); // the "1A 06" answer; empty: not to be asked
    QTest::addColumn<QString>("shown");

    const std::string off = answer("\x1A\x06\x00\x01"s);
    QTest::newRow("LSB") << "\x00\x01"s << off << "LSB/not cw";
    QTest::newRow("USB") << "\x01\x01"s << off << "USB/not cw";
    QTest::newRow("AM") << "\x02\x02"s << off << "AM/not cw";
    QTest::newRow("CW") << "\x03\x01"s
                        << ""s
                        << "CW/CW";
    QTest::newRow("RTTY") << "\x04\x01"s
                          << ""s
                          << "RTTY/not cw";
    QTest::newRow("FM") << "\x05\x01"s << off << "FM/not cw";
    QTest::newRow("WFM") << "\x06\x01"s
                         << ""s
                         << "WFM/not cw";
    QTest::newRow("CW-R") << "\x07\x03"s
                          << ""s
                          << "CW-R/CW";
    QTest::newRow("RTTY-R") << "\x08\x01"s
                            << ""s
                            << "RTTY-R/not cw";
    QTest::newRow("PSK") << "\x12\x01"s
                         << ""s
                         << "PSK/not cw";
    QTest::newRow("PSK-R") << "\x13\x01"s
                           << ""s
                           << "PSK-R/not cw";
    QTest::newRow("DV") << "\x17\x01"s
                        << ""s
                        << "DV/not cw";
    QTest::newRow("DD") << "\x22\x01"s
                        << ""s
                        << "DD/not cw";
    QTest::newRow("code outside the table") << "\x09\x01"s
                                            << ""s
                                            << "/";
    QTest::newRow("mode byte alone") << "\x03"s
                                     << ""s
                                     << "CW/CW";

    QTest::newRow("USB-D1") << "\x01\x01"s << answer("\x1A\x06\x01\x01"s) << "USB-D/not cw";
    QTest::newRow("LSB-D2") << "\x00\x01"s << answer("\x1A\x06\x02\x01"s) << "LSB-D/not cw";
    QTest::newRow("FM-D3") << "\x05\x01"s << answer("\x1A\x06\x03\x01"s) << "FM-D/not cw";
    QTest::newRow("AM-D1, no filter byte")
        << "\x02\x01"s << answer("\x1A\x06\x01"s) << "AM-D/not cw";
    QTest::newRow("no data modes") << "\x01\x01"s << answer(ng) << "USB/not cw";
    QTest::newRow("empty mode answer") << ""s
                                       << ""s << timedOut;
}

void TestCivSet::modes()
{
    QFETCH(std::string, mode);
    QFETCH(std::string, dataMode);
    QFETCH(QString, shown);

    ScriptedLine line;
    script(line, {at14074, modeRead + answer("\x04"s + mode), dataModeRead + dataMode});
    CivSet set(civRadio(ic7300));
    QCOMPARE(describe(set.tick(line)), "VFO 14.074000 " + shown);

    std::vector<std::string> commands{frequencyRead, modeRead};
    if (!dataMode.empty())
        commands.push_back(dataModeRead);
    QCOMPARE(line.commands(), commands);
}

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
        const int before = line.written();
        const TickAnswers answers = set.tick(line);
        const QString shown = answers.mode ? text(answers.mode->modeText) : timedOut;
        QVERIFY2(shown == tick.shown, qPrintable(QString("tick %1: %2").arg(i + 1).arg(shown)));
        const bool asked = line.written() - before == 3;
        QVERIFY2(asked == tick.asked, qPrintable(QString("tick %1").arg(i + 1)));
        if (asked)
            QCOMPARE(line.commands().back(), dataModeRead);
    }
}

void TestCivSet::dataModeRefusedIsNotAskedAgain()
{
    ScriptedLine line;
    CivSet set(civRadio(0x76, "IC-7200"));
    const auto radio = [](std::string bytes) { return answer(std::move(bytes), 0x76); };
    script(line, {radio("\x03\x00\x40\x07\x14\x00"s), radio("\x04\x01\x01"), radio(ng)});
    QCOMPARE(text(set.tick(line).mode->modeText), "USB");
    // Later ticks, in USB and in LSB, never ask again: every answer here is the mode's.
    for (const std::string& mode : {"\x01\x01"s, "\x00\x01"s, "\x00\x01"s}) {
        script(line, {radio("\x03\x00\x40\x07\x14\x00"s), radio("\x04"s + mode)});
        const TickAnswers answers = set.tick(line);
        QVERIFY(answers.mode);
        QCOMPARE(text(answers.mode->modeText), mode[0] == '\x01' ? "USB" : "LSB");
    }
    QCOMPARE(std::ranges::count(line.commands(), sent("\x1A\x06", 0x76)), 1);
}

void TestCivSet::vfo_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("model");
    QTest::addColumn<std::string>("band"); // the "07 D2" answer; empty: none asked
    QTest::addColumn<QString>("shown");

    const auto band = [](const char* name, int address, const char* model, std::string answered,
                         const QString& shown) {
        QTest::newRow(name) << address << model
                            << answer(std::move(answered), static_cast<std::uint8_t>(address))
                            << shown;
    };
    band("IC-7610 on MAIN", 0x98, "IC-7610", "\x07\xD2\x00"s, "MAIN 14.074000 CW/CW");
    band("IC-7610 on SUB", 0x98, "IC-7610", "\x07\xD2\x01"s, "SUB 14.074000 CW/CW");
    band("IC-9700 on SUB", 0xA2, "IC-9700", "\x07\xD2\x01"s, "SUB 14.074000 CW/CW");
    band("IC-7851 on MAIN", 0x8E, "IC-7851", "\x07\xD2\x00"s, "MAIN 14.074000 CW/CW");
    band("IC-9700 at another address", 0x5A, "IC-9700", "\x07\xD2\x00"s, "MAIN 14.074000 CW/CW");
    band("IC-7610 on neither", 0x98, "IC-7610", "\x07\xD2\x02"s, timedOut);
    band("IC-7610 refuses", 0x98, "IC-7610", ng, "VFO 14.074000 CW/CW");
    QTest::newRow("IC-7300 has one receiver") << 0x94 << "IC-7300"
                                              << ""s
                                              << "VFO 14.074000 CW/CW";
    QTest::newRow("unknown radio") << 0x42 << ""
                                   << ""s
                                   << "VFO 14.074000 CW/CW";
}

void TestCivSet::vfo()
{
    QFETCH(int, address);
    QFETCH(QString, model);
    QFETCH(std::string, band);
    QFETCH(QString, shown);

    const auto radio = static_cast<std::uint8_t>(address);
    ScriptedLine line;
    if (!band.empty())
        line.answer(band);
    script(line, {answer("\x03\x00\x40\x07\x14\x00"s, radio), answer("\x04\x03\x01", radio)});
    CivSet set(civRadio(radio, model.toStdString()));
    const TickAnswers answers = set.tick(line);
    QCOMPARE(describe(answers), shown);
    QCOMPARE(line.commands().front(), band.empty() ? sent("\x03", radio) : sent("\x07\xD2", radio));
    if (answers.vfo)
        QCOMPARE(text(answers.vfo->frequencyCommand), "03");
}

void TestCivSet::bandRefusedIsNotAskedAgain()
{
    ScriptedLine line;
    const auto radio = [](std::string bytes) { return answer(std::move(bytes), ic7610); };
    script(line, {radio(ng), radio("\x03\x00\x40\x07\x14\x00"s), radio("\x04\x03\x01")});
    script(line, {radio("\x03\x00\x40\x07\x14\x00"s), radio("\x04\x03\x01")});
    CivSet set(civRadio(ic7610, "IC-7610"));
    set.tick(line);
    QCOMPARE(describe(set.tick(line)), "VFO 14.074000 CW/CW");
    QCOMPARE(std::ranges::count(line.commands(), sent("\x07\xD2", ic7610)), 1);
}

void TestCivSet::tickEnds_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<std::vector<std::string>>("answers"); // one per command; empty: none
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("unanswered");
    QTest::addColumn<QStringList>("heard"); // what the listener saw, call by call

    const std::string mode = answer("\x04\x01\x01");
    const std::string dataOn = answer("\x1A\x06\x01\x01"s);
    const QString vfoOnly = "VFO";
    const QString withFrequency = "VFO 14.074000";

    QTest::newRow("all answered") << 0x94 << std::vector<std::string>{at14074, mode, dataOn}
                                  << "VFO 14.074000 USB-D/not cw"
                                  << "the mode read" << QStringList{vfoOnly, withFrequency};
    QTest::newRow("frequency unanswered")
        << 0x94 << std::vector<std::string>{""} << "VFO " + timedOut << "the frequency read"
        << QStringList{vfoOnly};
    QTest::newRow("frequency refused")
        << 0x94 << std::vector<std::string>{answer(ng)} << "VFO " + refusal << "the frequency read"
        << QStringList{vfoOnly};
    QTest::newRow("frequency not in BCD")
        << 0x94 << std::vector<std::string>{answer("\x03\x00\x40\x07\x1B\x00"s)}
        << "VFO " + timedOut << "the frequency read" << QStringList{vfoOnly};
    QTest::newRow("mode unanswered")
        << 0x94 << std::vector<std::string>{at14074, ""} << "VFO 14.074000 " + timedOut
        << "the mode read" << QStringList{vfoOnly, withFrequency};
    QTest::newRow("mode refused") << 0x94 << std::vector<std::string>{at14074, answer(ng)}
                                  << "VFO 14.074000 " + refusal << "the mode read"
                                  << QStringList{vfoOnly, withFrequency};
    QTest::newRow("data mode unanswered")
        << 0x94 << std::vector<std::string>{at14074, mode, ""} << "VFO 14.074000 " + timedOut
        << "the mode read" << QStringList{vfoOnly, withFrequency};
    QTest::newRow("band unanswered")
        << 0x98 << std::vector<std::string>{""} << timedOut << "the VFO read" << QStringList{};
    QTest::newRow("band refused, then nothing")
        << 0x98 << std::vector<std::string>{answer(ng, ic7610), answer(ng, ic7610)}
        << "VFO " + refusal << "the frequency read" << QStringList{vfoOnly};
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
    CivSet set(civRadio(static_cast<std::uint8_t>(address)));
    QStringList seen;
    const TickAnswers result = set.tick(line, [&seen](const TickAnswers& sofar) {
        QStringList parts{text(sofar.vfo->vfoText)};
        if (sofar.frequency)
            parts << QString::number(*sofar.frequency, 'f', 6);
        seen << parts.join(' ');
    });
    QCOMPARE(describe(result), shown);
    QCOMPARE(text(set.unansweredCommand(result)), unanswered);
    QCOMPARE(seen, heard);
}

void TestCivSet::probe_data()
{
    QTest::addColumn<std::vector<Piece>>("pieces"); // during the wait for the ID
    QTest::addColumn<QString>("found");             // "IC-7300 at 94", or "none"
    QTest::addColumn<bool>("answered");

    const std::string broadcastEcho = sent("\x19\x00"s, 0x00);
    const auto id = [](std::uint8_t from, std::uint8_t named) {
        return answer("\x19\x00"s + static_cast<char>(named), from);
    };

    QTest::newRow("IC-7300") << std::vector<Piece>{{1, id(0x94, 0x94)}} << "IC-7300 at 94" << true;
    QTest::newRow("IC-705") << std::vector<Piece>{{1, id(0xA4, 0xA4)}} << "IC-705 at A4" << true;
    QTest::newRow("IC-9700") << std::vector<Piece>{{1, id(0xA2, 0xA2)}} << "IC-9700 at A2" << true;
    QTest::newRow("IC-R8600") << std::vector<Piece>{{1, id(0x96, 0x96)}} << "IC-R8600 at 96"
                              << true;
    QTest::newRow("unknown address")
        << std::vector<Piece>{{1, id(0x42, 0x42)}} << "Icom CI-V radio at address 42 at 42" << true;
    QTest::newRow("ID names the model at another address")
        << std::vector<Piece>{{1, id(0x5A, 0x94)}} << "IC-7300 at 5A" << true;
    QTest::newRow("echo, then the ID")
        << std::vector<Piece>{{1, broadcastEcho}, {25, id(0x94, 0x94)}} << "IC-7300 at 94" << true;
    QTest::newRow("NG names the radio by its address")
        << std::vector<Piece>{{1, broadcastEcho + answer(ng, 0x98)}} << "IC-7610 at 98" << true;
    QTest::newRow("echo alone") << std::vector<Piece>{{1, broadcastEcho}} << "none" << false;
    QTest::newRow("an ASCII radio's refusal")
        << std::vector<Piece>{{1, "?;"}, {9, "\xFE\xFE?;"}} << "none" << false;
    QTest::newRow("transceive frame alone")
        << std::vector<Piece>{{1, transceive7074}} << "none" << true;
    QTest::newRow("silence") << std::vector<Piece>{} << "none" << false;
}

void TestCivSet::probe()
{
    QFETCH(std::vector<Piece>, pieces);
    QFETCH(QString, found);
    QFETCH(bool, answered);

    ScriptedLine line;
    for (const Piece& piece : pieces)
        line.send(1, piece.poll, piece.bytes);
    QVERIFY(line.configure({19200, 2, false}));
    const ProbeResult result = probeCiv(line);

    QCOMPARE(result.answered, answered);
    QCOMPARE(result.found ? QString::fromStdString(radioName(*result.found)) + " at " +
                                QString::number(result.found->civAddress, 16).toUpper()
                          : "none",
             found);
    if (result.found) {
        QCOMPARE(result.found->set, CatSet::Civ);
        QCOMPARE(result.found->line, (LineSettings{19200, 1, false}));
    }
    // The broadcast read, then the ";" that ends whatever an ASCII radio made of it.
    QCOMPARE(line.commands(), (std::vector<std::string>{sent("\x19\x00"s, 0x00), ";"}));
    QVERIFY(std::ranges::find(line.log(), "rts") == line.log().end());
}

void TestCivSet::noiseKeepsTheReaderBounded()
{
    // Noise rich in the bytes that open, address and end frames, in reads of any size: the reader
    // must neither grow nor hand out a frame without a command byte.
    const std::string alphabet = "\xFE\xFD\xFC\xE0\x94\x03\x00\x14\xFA"s;
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    CivFrameReader reader;
    for (int read = 0; read < 20000; ++read) {
        std::string bytes(next() % 40, '\0');
        for (char& c : bytes)
            c = next() % 4 == 0 ? static_cast<char>(next()) : alphabet[next() % alphabet.size()];
        reader.read(bytes);
        QVERIFY(reader.pending() <= 66);
    }
}

QTEST_GUILESS_MAIN(TestCivSet)
#include "tst_civset.moc"
