// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The reads a CI-V radio may not have, the band read of a radio with two receivers and the data
// mode read: given up only when the radio refuses them twice in a row. One NG is a busy radio, or
// another controller's on a shared bus; the next tick asks again. A read answered with a bare OK,
// or never answered at all while the others are, keeps neither the frequency nor the mode from the
// display.
#include "civscript.h"
#include "civset.h"
#include "scriptedline.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class TestCivRefusals : public QObject
{
    Q_OBJECT

private slots:
    void refusedReadIsGivenUpOnlyAfterTwo_data();
    void refusedReadIsGivenUpOnlyAfterTwo();
    void readWithoutValueKeepsNothingFromTheDisplay_data();
    void readWithoutValueKeepsNothingFromTheDisplay();
};

void TestCivRefusals::refusedReadIsGivenUpOnlyAfterTwo_data()
{
    QTest::addColumn<bool>("bandRead"); // the band read of an IC-7610; else an IC-7300's data mode
    QTest::addColumn<QStringList>("refusals"); // per tick: "NG" refused, "ok" answered
    QTest::addColumn<QStringList>("shown");    // each tick's answers
    QTest::addColumn<int>("reads");            // how often the read was sent in all

    const QString usb = "VFO 14.074000 USB/not cw";
    QTest::newRow("data mode refused twice: the radio has none")
        << false << QStringList{"NG", "NG", "-"}
        << QStringList{"VFO 14.074000 " + refusal, usb, usb} << 2;
    QTest::newRow("data mode refused once, then answered: asked on")
        << false << QStringList{"NG", "ok"}
        << QStringList{"VFO 14.074000 " + refusal, "VFO 14.074000 USB-D/not cw"} << 2;
    // In CW, which has no data mode to read.
    const QString main = "MAIN 14.074000 CW/CW";
    const QString one = "VFO 14.074000 CW/CW";
    QTest::newRow("band read refused twice: shown as one receiver")
        << true << QStringList{"NG", "NG", "-"} << QStringList{refusal, one, one} << 2;
    QTest::newRow("band read refused once, then answered: asked on")
        << true << QStringList{"NG", "ok", "ok"} << QStringList{refusal, main, main} << 3;
}

void TestCivRefusals::refusedReadIsGivenUpOnlyAfterTwo()
{
    QFETCH(bool, bandRead);
    QFETCH(QStringList, refusals);
    QFETCH(QStringList, shown);
    QFETCH(int, reads);

    const std::uint8_t radio = bandRead ? ic7610 : ic7300;
    ScriptedLine line;
    CivSet set(civRadio(radio, bandRead ? "IC-7610" : "IC-7300"));
    const std::string refused = answer(ng, radio);
    const std::string mode = answer(bandRead ? "\x04\x03\x01"s : "\x04\x01\x01"s, radio);
    for (int tick = 0; tick < refusals.size(); ++tick) {
        const QString& read = refusals[tick];
        if (bandRead) {
            // The band read comes first: its first NG ends the tick there, its second gives it up.
            if (read != "-")
                line.answer(read == "NG" ? refused : answer("\x07\xD2\x00"s, radio));
            if (read != "NG" || (tick > 0 && refusals[tick - 1] == "NG"))
                script(line, {at14074From(radio), mode});
        } else {
            // The data mode is read after the mode, and only while it may be on.
            script(line, {at14074From(radio), mode});
            if (read != "-")
                line.answer(read == "NG" ? refused : answer("\x1A\x06\x01\x01"s, radio));
        }
        QCOMPARE(describe(set.tick(line)), shown[tick]);
    }
    const std::string readSent = bandRead ? sent("\x07\xD2", radio) : dataModeRead;
    QCOMPARE(std::ranges::count(line.commands(), readSent), reads);
}

void TestCivRefusals::readWithoutValueKeepsNothingFromTheDisplay_data()
{
    QTest::addColumn<bool>("bandRead");       // an IC-9700's band read; else an IC-7300's data mode
    QTest::addColumn<QStringList>("replies"); // per tick, to each command in turn; "-" for none
    QTest::addColumn<QStringList>("shown");   // each tick's answers, and what cannot be read
    QTest::addColumn<int>("reads");           // how often the read was sent in all

    const QString cw = "VFO 14.074000 CW/CW";
    QTest::newRow("band read answered with a bare OK: the frequency all the same, given up")
        << true << QStringList{"OK freq CW", "OK freq CW", "freq CW"} << QStringList{cw, cw, cw}
        << 2;
    QTest::newRow("bare OK once, then MAIN: asked on")
        << true << QStringList{"OK freq CW", "main freq CW", "main freq CW"}
        << QStringList{cw, "MAIN 14.074000 CW/CW", "MAIN 14.074000 CW/CW"} << 3;
    // A clone or bridge without the band read: nothing the first time, in case its answer was
    // only lost; given up the second, and the frequency shown. One that answered it once is
    // silent, not without it.
    QTest::newRow("band read never answered, frequency answered: given up after two ticks")
        << true << QStringList{"- freq CW", "- freq CW", "freq CW"} << QStringList{timedOut, cw, cw}
        << 2;
    QTest::newRow("band read answered once, then silent: never given up")
        << true << QStringList{"main freq CW", "-", "-", "-"}
        << QStringList{"MAIN 14.074000 CW/CW", timedOut, timedOut, timedOut} << 4;
    // Partial CI-V: frequency and mode answered, the data mode never.
    const QString waiting = "VFO 14.074000 " + timedOut;
    const QString usb = "VFO 14.074000 USB/not cw | the data mode";
    QTest::newRow("data mode never answered: the mode of 04 after two ticks, and said")
        << false << QStringList{"freq USB -", "freq USB -", "freq USB", "freq USB"}
        << QStringList{waiting, usb, usb, usb} << 2;
    QTest::newRow("data mode unanswered once, then answered: asked on")
        << false << QStringList{"freq USB -", "freq USB D1", "freq USB-ish -", "freq USB-ish D1"}
        << QStringList{waiting, "VFO 14.074000 USB-D/not cw", waiting, "VFO 14.074000 USB-D/not cw"}
        << 4;
    QTest::newRow("data mode answered with a bare OK twice: none, as after two NGs")
        << false << QStringList{"freq USB OK", "freq USB OK", "freq USB"}
        << QStringList{"VFO 14.074000 " + refusal, "VFO 14.074000 USB/not cw",
                       "VFO 14.074000 USB/not cw"}
        << 2;
}

void TestCivRefusals::readWithoutValueKeepsNothingFromTheDisplay()
{
    QFETCH(bool, bandRead);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, shown);
    QFETCH(int, reads);

    const std::uint8_t radio = bandRead ? 0xA2 : ic7300;
    const std::map<QString, std::string> frames{
        {"OK", answer("\xFB"s, radio)},
        {"main", answer("\x07\xD2\x00"s, radio)},
        {"freq", at14074From(radio)},
        {"CW", answer("\x04\x03\x01"s, radio)},
        {"USB", answer("\x04\x01\x01"s, radio)},
        // The same mode, answered as a new one, so the data mode is read again.
        {"USB-ish", answer("\x04\x01\x02"s, radio)},
        {"D1", answer("\x1A\x06\x01\x01"s, radio)},
    };
    ScriptedLine line;
    CivSet set(civRadio(radio, bandRead ? "IC-9700" : "IC-7300"));
    for (int tick = 0; tick < replies.size(); ++tick) {
        for (const QString& reply : replies[tick].split(' '))
            reply == "-" ? line.stayQuiet() : line.answer(frames.at(reply));
        std::vector<TickAnswers> early;
        const TickAnswers answers =
            set.tick(line, [&early](const TickAnswers& told) { early.push_back(told); });
        // Whatever frequency a tick shows went over before its mode read.
        if (answers.frequency)
            QVERIFY(std::ranges::any_of(early, [&answers](const TickAnswers& told) {
                return told.frequency == answers.frequency && !told.mode;
            }));
        QString said = describe(answers);
        if (!answers.unreadable.empty())
            said += " | " + QString::fromLatin1(answers.unreadable);
        QCOMPARE(said, shown[tick]);
    }
    const std::string readSent = bandRead ? sent("\x07\xD2", radio) : dataModeRead;
    QCOMPARE(std::ranges::count(line.commands(), readSent), reads);
}

QTEST_GUILESS_MAIN(TestCivRefusals)
#include "tst_civrefusals.moc"
