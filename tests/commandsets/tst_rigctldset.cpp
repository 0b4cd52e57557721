// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rigctldset.h"
#include "servermodes.h"
#include "serverscript.h"

#include <QTest>

#include <string>

// rigctld's protocol against a scripted server: what a tick reads from its extended answers,
// however they arrive, and what it makes of answers that are wrong.
class TestRigctldSet : public QObject
{
    Q_OBJECT

private slots:
    void tick_data();
    void tick();
    void answersInPieces();
    void serverWithoutVfoRead();
    void modeNames_data();
    void modeNames();
    void model();
};

namespace {

std::string answer(const std::string& header, const std::string& lines, int report = 0)
{
    return header + ":\n" + lines + "RPRT " + std::to_string(report) + "\n";
}

const std::string vfoA = answer("get_vfo", "VFO: VFOA\n");
const std::string freq20m = answer("get_freq", "Frequency: 14070000\n");
const std::string usbData = answer("get_mode", "Mode: PKTUSB\nPassband: 3000\n");

} // namespace

void TestRigctldSet::tick_data()
{
    QTest::addColumn<QStringList>("replies"); // to "+v", "+f", "+m"; "-" stays quiet
    QTest::addColumn<QString>("heard");

    const auto row = [](const char* name, std::initializer_list<std::string> replies,
                        const char* result) {
        QTest::newRow(name) << replyList(replies) << result;
    };
    row("whole tick", {vfoA, freq20m, usbData}, "VFO A, 14.070000, USB-D/not cw");
    row("VFO B, hertz with decimals",
        {answer("get_vfo", "VFO: VFOB\n"), answer("get_freq", "Frequency: 7074123.000000\n"),
         answer("get_mode", "Mode: CWR\nPassband: 500\n")},
        "VFO B, 7.074123, CW-R/CW");
    row("2 m, the hundreds kept", {vfoA, answer("get_freq", "Frequency: 144174000\n"), usbData},
        "VFO A, 144.174000, USB-D/not cw");
    // The server is there, its radio is not: rigctld says so with an error at the end mark.
    row("radio off", {answer("get_vfo", "", -5), answer("get_freq", "", -5)},
        "time-out at v refused");
    row("radio gone after the VFO", {vfoA, answer("get_freq", "", -5)},
        "VFO A, time-out at f refused");
    row("server silent", {"-"}, "time-out at v");
    // An answer without its end mark is not taken, however much of it came.
    row("no end mark", {vfoA, "get_freq:\nFrequency: 14070000\n"}, "VFO A, time-out at f");
    // Late answers to questions given up on are read past by their headers.
    row("an answer to a question not asked",
        {vfoA, answer("get_mode", "Mode: LSB\nPassband: 2400\n") + freq20m, usbData},
        "VFO A, 14.070000, USB-D/not cw");
    row("a bare report of another question", {"RPRT 0\n" + vfoA, freq20m, usbData},
        "VFO A, 14.070000, USB-D/not cw");
    row("garbage and an overlong line",
        {"\x01\xff garbage\n" + std::string(5000, 'x') + "\n" + vfoA, freq20m, usbData},
        "VFO A, 14.070000, USB-D/not cw");
    // A value that is no frequency gives none: never a wrong one.
    row("letters in the hertz", {vfoA, answer("get_freq", "Frequency: 1407x000\n")},
        "VFO A, time-out at f");
    row("twelve digits", {vfoA, answer("get_freq", "Frequency: 144174000000\n")},
        "VFO A, time-out at f");
    row("no value line", {vfoA, answer("get_freq", "")}, "VFO A, time-out at f");
    row("unknown mode", {vfoA, freq20m, answer("get_mode", "Mode: XYZZY\nPassband: 0\n")},
        "VFO A, 14.070000, /");
    row("unknown VFO name", {answer("get_vfo", "VFO: currVFO\n"), freq20m, usbData},
        "VFO, 14.070000, USB-D/not cw");
}

void TestRigctldSet::tick()
{
    QFETCH(QStringList, replies);
    QFETCH(QString, heard);
    ScriptedLine line = serverLine("127.0.0.1:4532");
    RigctldSet set;
    QCOMPARE(tickThrough(set, line, replies), heard);
    // Questions only, one a line: nothing that sets anything.
    for (const std::string& command : line.commands())
        QVERIFY2(command == "+v\n" || command == "+f\n" || command == "+m\n", command.c_str());
}

void TestRigctldSet::answersInPieces()
{
    // Each answer cut into pieces that arrive poll after poll, the last glued to nothing.
    ScriptedLine line = serverLine("127.0.0.1:4532");
    int command = 0;
    for (const std::string& reply : {vfoA, freq20m, usbData}) {
        ++command;
        for (std::size_t at = 0; at < reply.size(); at += 3)
            line.send(command, long(at + 1), reply.substr(at, 3));
    }
    RigctldSet set;
    QCOMPARE(heardThrough(set.tick(line), set), QString("VFO A, 14.070000, USB-D/not cw"));
}

void TestRigctldSet::serverWithoutVfoRead()
{
    // rigctld answers "not available" to "v" for a radio it has no VFO read for; "f" still
    // answers, so the VFO is the one "f" reads, and "v" is not asked again.
    ScriptedLine line = serverLine("127.0.0.1:4532");
    line.answer(answer("get_vfo", "", -11));
    line.answer(freq20m);
    line.answer(usbData);
    line.answer(freq20m);
    line.answer(usbData);
    RigctldSet set;
    QCOMPARE(heardThrough(set.tick(line), set), QString("VFO, 14.070000, USB-D/not cw"));
    QCOMPARE(heardThrough(set.tick(line), set), QString("VFO, 14.070000, USB-D/not cw"));
    QCOMPARE(line.commands(), (std::vector<std::string>{"+v\n", "+f\n", "+m\n", "+f\n", "+m\n"}));
}

void TestRigctldSet::modeNames_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("shown"); // text/class
    QTest::newRow("rigctld USB") << "USB"
                                 << "USB/not cw";
    QTest::newRow("rigctld CW") << "CW"
                                << "CW/CW";
    QTest::newRow("rigctld CWR") << "CWR"
                                 << "CW-R/CW";
    QTest::newRow("rigctld PKTUSB") << "PKTUSB"
                                    << "USB-D/not cw";
    QTest::newRow("rigctld PKTLSB") << "PKTLSB"
                                    << "LSB-D/not cw";
    QTest::newRow("rigctld RTTYR") << "RTTYR"
                                   << "RTTY-R/not cw";
    QTest::newRow("rigctld FMN") << "FMN"
                                 << "FM-N/not cw";
    QTest::newRow("flrig's Kenwood CW-R") << "CW-R"
                                          << "CW-R/CW";
    QTest::newRow("flrig's Yaesu DATA-U") << "DATA-U"
                                          << "DATA-U/not cw";
    QTest::newRow("flrig's Yaesu CW-L") << "CW-L"
                                        << "CW-L/CW";
    QTest::newRow("flrig's Icom FM-D") << "FM-D"
                                       << "FM-D/not cw";
    QTest::newRow("unknown") << "SAM"
                             << "/";
    QTest::newRow("small letters") << "usb"
                                   << "/";
}

void TestRigctldSet::modeNames()
{
    QFETCH(QString, server);
    QFETCH(QString, shown);
    const ModeReading mode = serverMode(server.toStdString());
    QCOMPARE(text(mode.modeText) + "/" + text(mode.modeClass), shown);
}

void TestRigctldSet::model()
{
    // The capability dump is long; the model is its "Model name" line, tab after the colon.
    ScriptedLine line = serverLine("127.0.0.1:4532");
    std::string caps = "Caps dump for model: 2037\nModel name:\tTS-590SG\nMfg name:\tKenwood\n";
    for (int i = 0; i < 300; ++i)
        caps += "Can get something " + std::to_string(i) + ":\tY\n";
    line.answer(answer("dump_caps", caps));
    RigctldSet set;
    QCOMPARE(set.model(line), std::string("TS-590SG"));
    QCOMPARE(line.commands(), std::vector<std::string>{"+\\dump_caps\n"});
}

QTEST_GUILESS_MAIN(TestRigctldSet)
#include "tst_rigctldset.moc"
