// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The reads a CI-V radio may not have, the band read of a radio with two receivers and the data
// mode read: given up only when the radio refuses them twice in a row. One NG is a busy radio, or
// another controller's on a shared bus; the next tick asks again.
#include "civscript.h"
#include "civset.h"
#include "scriptedline.h"

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

class TestCivRefusals : public QObject
{
    Q_OBJECT

private slots:
    void refusedReadIsGivenUpOnlyAfterTwo_data();
    void refusedReadIsGivenUpOnlyAfterTwo();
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

QTEST_GUILESS_MAIN(TestCivRefusals)
#include "tst_civrefusals.moc"
