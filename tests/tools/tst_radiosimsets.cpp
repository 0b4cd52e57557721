// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The simulated radios of the other presets without a pseudo-terminal: the Kenwood copies,
// Yaesu's set, Icom's CI-V frames with echo, transceive and collisions, and the line settings a
// radio hears at.
#include "catframer.h"
#include "options.h"
#include "radiooptions.h"
#include "scriptcommand.h"
#include "transceiver.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

bool isCiv(const Transceiver& radio)
{
    return radio.preset().dialect == Dialect::Civ;
}

// "FE FE 94 E0 03 FD" from the bytes, or the text itself on an ASCII radio.
QString shown(const Transceiver& radio, const std::string& bytes)
{
    const QByteArray raw = QByteArray::fromStdString(bytes);
    return isCiv(radio) ? QString::fromLatin1(raw.toHex(' ').toUpper()) : QString::fromLatin1(raw);
}

std::string bytesOf(const Transceiver& radio, const QString& shownBytes)
{
    const QByteArray text = shownBytes.toLatin1();
    return (isCiv(radio) ? QByteArray::fromHex(text) : text).toStdString();
}

void applyScript(Transceiver& radio, const QString& line)
{
    const ParsedLine parsed = parseScriptLine(line.toStdString());
    QVERIFY2(parsed.command, qPrintable(line));
    radio.apply(*parsed.command);
}

// Steps starting with ">" are heard on the line, CI-V frames written in hexadecimal; the others
// are script lines. One reply for each heard step, "-" for none.
QStringList run(Transceiver& radio, const QStringList& steps)
{
    QStringList replies;
    for (const QString& step : steps) {
        if (!step.startsWith('>')) {
            applyScript(radio, step);
            continue;
        }
        const std::optional<std::string> reply = radio.hear(bytesOf(radio, step.mid(1)));
        replies << (reply ? shown(radio, *reply) : QStringLiteral("-"));
    }
    return replies;
}

const QString ng7300 = QStringLiteral("FE FE E0 94 FA FD");
const QString read7300 = QStringLiteral(">FE FE 94 E0 03 FD");

} // namespace

class TestRadioSimSets : public QObject
{
    Q_OBJECT

private slots:
    void asciiReplies_data();
    void asciiReplies();
    void civReplies_data();
    void civReplies();
    void civLine_data();
    void civLine();
    void hearsOnlyAtItsOwnLineSettings_data();
    void hearsOnlyAtItsOwnLineSettings();
    void asciiRadioIsClearedAfterTheCivProbe_data();
    void asciiRadioIsClearedAfterTheCivProbe();
    void transceiveTellsChanges_data();
    void transceiveTellsChanges();
    void collisionsTakeEveryTwentiethAnswer();
};

void TestRadioSimSets::asciiReplies_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("replies");

    QTest::newRow("ts590sg ID") << "--radio ts590sg" << QStringList{">ID;"}
                                << QStringList{"ID023;"};
    QTest::newRow("trusdx has no FR, read or set")
        << "--radio trusdx" << QStringList{">ID;", ">FR;", ">FR1;", ">FA;"}
        << QStringList{"ID020;", "?;", "?;", "FA00014070000;"};
    QTest::newRow("ft991a: nine digits, no VS, no FR")
        << "--radio ft991a" << QStringList{">ID;", ">FA;", ">FB;", ">VS;", ">FR;"}
        << QStringList{"ID0670;", "FA014070000;", "FB007040000;", "?;", "?;"};
    QTest::newRow("ft710 VS follows the receiving VFO")
        << "--radio ft710" << QStringList{">ID;", ">VS;", "vfo B", ">VS;", ">VS0;", ">VS;"}
        << QStringList{"ID0800;", "VS0;", "VS1;", "-", "VS0;"};
    QTest::newRow("ft950 eight digits, read and set")
        << "--radio ft950" << QStringList{"freqa 50.125", ">ID;", ">FA;", ">FA14074000;", ">FA;"}
        << QStringList{"ID0310;", "FA50125000;", "-", "FA14074000;"};
    QTest::newRow("ft950 refuses nine digits and changes nothing")
        << "--radio ft950" << QStringList{">FA014074000;", ">FA;"}
        << QStringList{"?;", "FA14070000;"};
    QTest::newRow("above the digits all nines")
        << "--radio ft991a" << QStringList{"freqa 1296.2", ">FA;"} << QStringList{"FA999999999;"};
    QTest::newRow("MD0 read and set, nothing else")
        << "--radio ft991a" << QStringList{">MD0;", ">MD0C;", ">MD0;", ">MD;", ">MD1;", ">MD0G;"}
        << QStringList{"MD03;", "-", "MD0C;", "?;", "?;", "?;"};
    QTest::newRow("a mode code is Yaesu's own")
        << "--radio ft710" << QStringList{"mode 8", ">MD0;", "mode c", ">MD0;"}
        << QStringList{"MD08;", "MD0C;"};
    QTest::newRow("a mode name is Yaesu's nearest")
        << "--radio ft710"
        << QStringList{"mode USB-D", ">MD0;", "mode FSK-R", ">MD0;", "mode PSK", ">MD0;"}
        << QStringList{"MD0C;", "MD09;", "MD0E;"};
    QTest::newRow("Yaesu refuses what it does not know")
        << "--radio ft710" << QStringList{">IF;", ">ID0800;", ">fa;"}
        << QStringList{"?;", "?;", "?;"};
    QTest::newRow("VS goes by FR in ignore and refuse")
        << "--radio ft710"
        << QStringList{"ignore FR", ">VS;", "refuse FR", ">VS1;", ">VS;", "answer all", ">VS;"}
        << QStringList{"-", "?;", "?;", "VS0;"};
}

void TestRadioSimSets::asciiReplies()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, replies);
    Transceiver transceiver = radioOf(radio);
    QCOMPARE(run(transceiver, steps), replies);
}

void TestRadioSimSets::civReplies_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("replies");

    QTest::newRow("ID") << "--radio ic7300" << QStringList{">FE FE 94 E0 19 00 FD"}
                        << QStringList{"FE FE E0 94 19 00 94 FD"};
    QTest::newRow("ID to all, from another controller")
        << "--radio ic705" << QStringList{">FE FE 00 E1 19 00 FD"}
        << QStringList{"FE FE E1 A4 19 00 A4 FD"};
    QTest::newRow("frequency in BCD, least significant first")
        << "--radio ic7300" << QStringList{"freq 14.074", read7300}
        << QStringList{"FE FE E0 94 03 00 40 07 14 00 FD"};
    QTest::newRow("23 cm") << "--radio ic7300" << QStringList{"freq 1296.2", read7300}
                           << QStringList{"FE FE E0 94 03 00 00 20 96 12 FD"};
    QTest::newRow("mode and filter, data mode on")
        << "--radio ic7300"
        << QStringList{"mode USB-D", ">FE FE 94 E0 04 FD", ">FE FE 94 E0 1A 06 FD"}
        << QStringList{"FE FE E0 94 04 01 01 FD", "FE FE E0 94 1A 06 01 01 FD"};
    QTest::newRow("data mode off")
        << "--radio ic7300" << QStringList{"mode LSB", ">FE FE 94 E0 1A 06 FD"}
        << QStringList{"FE FE E0 94 1A 06 00 00 FD"};
    QTest::newRow("a radio without data modes")
        << "--radio ic7300 --no-data-mode" << QStringList{">FE FE 94 E0 1A 06 FD"}
        << QStringList{ng7300};
    QTest::newRow("a code by its Kenwood meaning, one without leaves the mode")
        << "--radio ic7300"
        << QStringList{"mode 7", ">FE FE 94 E0 04 FD", "mode Z", ">FE FE 94 E0 04 FD"}
        << QStringList{"FE FE E0 94 04 07 01 FD", "FE FE E0 94 04 07 01 FD"};
    QTest::newRow("main and sub on a dual receiver")
        << "--radio ic7610"
        << QStringList{">FE FE 98 E0 07 D2 FD", "vfo B", ">FE FE 98 E0 07 D2 FD",
                       ">FE FE 98 E0 03 FD"}
        << QStringList{"FE FE E0 98 07 D2 00 FD", "FE FE E0 98 07 D2 01 FD",
                       "FE FE E0 98 03 00 00 04 07 00 FD"};
    // Partial CI-V, as some firmware and clones have it.
    QTest::newRow("a bare OK to the main/sub read")
        << "--radio ic7610 --ok-main-sub" << QStringList{">FE FE 98 E0 07 D2 FD"}
        << QStringList{"FE FE E0 98 FB FD"};
    QTest::newRow("no answer ever to the data mode read")
        << "--radio ic705 --silent-data-mode"
        << QStringList{"mode USB-D", ">FE FE A4 E0 1A 06 FD", ">FE FE A4 E0 04 FD"}
        << QStringList{"-", "FE FE E0 A4 04 01 01 FD"};
    QTest::newRow("no main and sub on a single receiver")
        << "--radio ic7300" << QStringList{">FE FE 94 E0 07 D2 FD"} << QStringList{ng7300};
    QTest::newRow("NG to anything else")
        << "--radio ic7300" << QStringList{">FE FE 94 E0 15 02 FD"} << QStringList{ng7300};
    QTest::newRow("passes over frames to another radio, its own and empty ones")
        << "--radio ic7300"
        << QStringList{">FE FE 98 E0 03 FD", ">FE FE 94 94 03 FD", ">FE FE 94 E0 FD"}
        << QStringList{"-", "-", "-"};
    QTest::newRow("another address")
        << "--radio ic7300 --address 5e"
        << QStringList{">FE FE 94 E0 19 00 FD", ">FE FE 5E E0 19 00 FD"}
        << QStringList{"-", "FE FE E0 5E 19 00 5E FD"};
    QTest::newRow("refuse and ignore go by the read")
        << "--radio ic7300" << QStringList{"refuse MD",
                                           ">FE FE 94 E0 04 FD",
                                           ">FE FE 94 E0 1A 06 FD",
                                           "ignore FA",
                                           read7300,
                                           "answer all",
                                           read7300}
        << QStringList{ng7300, ng7300, "-", "FE FE E0 94 03 00 00 07 14 00 FD"};
}

void TestRadioSimSets::civReplies()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, replies);
    Transceiver transceiver = radioOf(radio);
    QCOMPARE(run(transceiver, steps), replies);
}

void TestRadioSimSets::civLine_data()
{
    // Bytes arriving in pieces at the radio's own settings; what goes back, echo first.
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("sent");

    const QString answer705 = QStringLiteral("FE FE E0 A4 03 00 00 07 14 00 FD");
    QTest::newRow("echo comes first")
        << "--radio ic7300" << QStringList{} << QStringList{"FE FE 94 E0 03 FD"}
        << "FE FE 94 E0 03 FD FE FE E0 94 03 00 00 07 14 00 FD";
    QTest::newRow("no echo") << "--radio ic705" << QStringList{} << QStringList{"FE FE A4 E0 03 FD"}
                             << answer705;
    QTest::newRow("echo turned off")
        << "--radio ic7300 --echo off" << QStringList{} << QStringList{"FE FE 94 E0 19 00 FD"}
        << "FE FE E0 94 19 00 94 FD";
    QTest::newRow("split across reads, extra preamble")
        << "--radio ic705" << QStringList{} << QStringList{"FE FE FE A4", "E0 03", "FD"}
        << answer705;
    QTest::newRow("ASCII and stray bytes go unheard")
        << "--radio ic705" << QStringList{} << QStringList{"46 41 3B", "3B FE FE A4 E0 03 FD"}
        << answer705;
    QTest::newRow("ASCII comes back as echo, never as ?;")
        << "--radio ic7300" << QStringList{} << QStringList{"46 41 3B"} << "46 41 3B";
    QTest::newRow("a frame cut off by a new one")
        << "--radio ic705" << QStringList{} << QStringList{"FE FE A4 E0 FE FE A4 E0 03 FD"}
        << answer705;
    QTest::newRow("a jammed frame is dropped")
        << "--radio ic705" << QStringList{}
        << QStringList{"FE FE A4 E0 FC FC FC FD", "FE FE A4 E0 03 FD"} << answer705;
    QTest::newRow("a silent radio echoes nothing")
        << "--radio ic7300" << QStringList{"silent on"} << QStringList{"FE FE 94 E0 03 FD"} << "";
}

void TestRadioSimSets::civLine()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, script);
    QFETCH(QStringList, pieces);
    QFETCH(QString, sent);
    Transceiver transceiver = radioOf(radio);
    for (const QString& line : script)
        applyScript(transceiver, line);
    std::string out;
    for (const QString& piece : pieces) {
        LineInput input =
            transceiver.hearLine(bytesOf(transceiver, piece), transceiver.preset().line);
        QVERIFY(!input.noise);
        out += input.echo;
        for (const Exchange& exchange : input.exchanges)
            out += exchange.reply.value_or("");
    }
    QCOMPARE(shown(transceiver, out), sent);
}

void TestRadioSimSets::hearsOnlyAtItsOwnLineSettings_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<QString>("reply"); // to "ID;"; "-" for none

    QTest::newRow("ft991a at its settings") << "--radio ft991a" << 38400 << 2 << "ID0670;";
    QTest::newRow("ft991a sent one stop bit") << "--radio ft991a" << 38400 << 1 << "-";
    QTest::newRow("ft991a at another speed") << "--radio ft991a" << 9600 << 2 << "-";
    QTest::newRow("ft950 at 4800 8N2") << "--radio ft950" << 4800 << 2 << "ID0310;";
    QTest::newRow("one stop bit wanted, two sent") << "" << 9600 << 2 << "ID020;";
    QTest::newRow("default at another speed") << "" << 19200 << 1 << "-";
    QTest::newRow("speed option") << "--radio ts480 --speed 57600" << 57600 << 1 << "ID020;";
    QTest::newRow("speed option, the preset's speed")
        << "--radio ts480 --speed 57600" << 9600 << 1 << "-";
    QTest::newRow("stop bits option") << "--radio ts590sg --stop-bits 2" << 115200 << 1 << "-";
}

void TestRadioSimSets::hearsOnlyAtItsOwnLineSettings()
{
    QFETCH(QString, radio);
    QFETCH(int, speed);
    QFETCH(int, stopBits);
    QFETCH(QString, reply);
    Transceiver transceiver = radioOf(radio);
    // The first half of a command at the radio's settings, the rest at the line's.
    QVERIFY(transceiver.hearLine("I", transceiver.preset().line).exchanges.empty());
    const LineInput input = transceiver.hearLine("D;", LineSettings{speed, stopBits});
    QCOMPARE(input.noise, reply == "-");
    QStringList replies;
    for (const Exchange& exchange : input.exchanges)
        replies << QString::fromStdString(exchange.reply.value_or("-"));
    QCOMPARE(replies.join(' '), reply == "-" ? QString() : reply);

    // Noise leaves nothing behind: the next command at the radio's settings is answered alone.
    const LineInput next = transceiver.hearLine("FA;", transceiver.preset().line);
    QCOMPARE(next.exchanges.size(), std::size_t{1});
    QCOMPARE(next.exchanges[0].command, std::string("FA;"));
}

void TestRadioSimSets::transceiveTellsChanges_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("sent"); // on its own, in all

    const QString transceive = QStringLiteral("--radio ic7300 --transceive");
    QTest::newRow("frequency") << transceive << QStringList{"freq 7.074"}
                               << "FE FE 00 94 00 00 40 07 07 00 FD";
    QTest::newRow("mode") << transceive << QStringList{"mode USB"} << "FE FE 00 94 01 01 01 FD";
    QTest::newRow("the data mode alone changes no mode frame")
        << transceive << QStringList{"mode USB", "mode USB-D"} << "FE FE 00 94 01 01 01 FD";
    QTest::newRow("what it already had")
        << transceive << QStringList{"freq 14.07", "mode CW"} << "";
    QTest::newRow("the other VFO, until it receives")
        << transceive << QStringList{"freqb 7.1", "vfo B"} << "FE FE 00 94 00 00 00 10 07 00 FD";
    QTest::newRow("without transceive")
        << "--radio ic7300" << QStringList{"freq 7.074", "mode USB"} << "";
    QTest::newRow("silent") << transceive << QStringList{"silent on", "freq 7.074"} << "";
}

void TestRadioSimSets::transceiveTellsChanges()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, script);
    QFETCH(QString, sent);
    Transceiver transceiver = radioOf(radio);
    std::string out;
    for (const QString& line : script) {
        const ParsedLine parsed = parseScriptLine(line.toStdString());
        QVERIFY2(parsed.command, qPrintable(line));
        out += transceiver.apply(*parsed.command);
    }
    QCOMPARE(shown(transceiver, out), sent);
}

void TestRadioSimSets::collisionsTakeEveryTwentiethAnswer()
{
    Transceiver radio = radioOf("--radio ic7300 --collisions");
    const QString answer = QStringLiteral("FE FE E0 94 03 00 00 07 14 00 FD");
    QStringList heard;
    for (int i = 1; i <= 2 * Transceiver::collisionEvery; ++i)
        heard << run(radio, {read7300});
    QCOMPARE(heard.count(answer), 2 * Transceiver::collisionEvery - 2);
    // The collision notice, then the answer cut off by the jammer code.
    QCOMPARE(heard[Transceiver::collisionEvery - 1], QStringLiteral("FE FE E0 94 FC FD"));
    QCOMPARE(heard.last(), QStringLiteral("FE FE E0 94 03 FC FC FC"));
}

void TestRadioSimSets::asciiRadioIsClearedAfterTheCivProbe_data()
{
    QTest::addColumn<QByteArray>("sent"); // what goes on the line, in order
    QTest::addColumn<QStringList>("replies");
    const QByteArray civIdRead = QByteArray::fromHex("FEFE00E01900FD");
    // The search's CI-V look ends with a lone ";": the ASCII radio refuses the mangled command
    // it made of the frame, and the next ASCII command arrives whole.
    QTest::newRow("the CI-V look, its \";\", then \"ID;\"")
        << civIdRead + ";ID;" << QStringList{"?;", "ID020;"};
    // Without it the frame's bytes would spoil the command after them.
    QTest::newRow("without the \";\"") << civIdRead + "ID;" << QStringList{"?;"};
}

void TestRadioSimSets::asciiRadioIsClearedAfterTheCivProbe()
{
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, replies);
    Transceiver radio = radioOf("");
    CatFramer framer;
    QStringList heard;
    for (const std::string& command : framer.feed(sent.toStdString())) {
        const std::optional<std::string> reply = radio.hear(command);
        heard << (reply ? QString::fromStdString(*reply) : QStringLiteral("-"));
    }
    QCOMPARE(heard, replies);
}

QTEST_GUILESS_MAIN(TestRadioSimSets)
#include "tst_radiosimsets.moc"
