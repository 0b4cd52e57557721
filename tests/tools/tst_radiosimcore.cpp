// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The simulated radio without a pseudo-terminal: replies to the display's commands, setting
// commands, the faults a script can ask for, command framing and the schedule at 9600 bit/s and
// at the radio's own settings.
#include "catframer.h"
#include "pacedoutput.h"
#include "radiostate.h"
#include "scriptcommand.h"
#include "transceiver.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <set>

namespace {

std::string hearOrDash(Transceiver& radio, const std::string& command)
{
    return radio.hear(command).value_or("-");
}

void runScript(Transceiver& radio, const QStringList& lines)
{
    for (const QString& line : lines) {
        const ParsedLine parsed = parseScriptLine(line.toStdString());
        QVERIFY2(parsed.command, qPrintable(line));
        radio.apply(*parsed.command);
    }
}

} // namespace

class TestRadioSimCore : public QObject
{
    Q_OBJECT

private slots:
    void queryReplies_data();
    void queryReplies();
    void settingCommandsChangeWhatQueriesReturn_data();
    void settingCommandsChangeWhatQueriesReturn();
    void unknownCommandsAreRejectedAndChangeNothing_data();
    void unknownCommandsAreRejectedAndChangeNothing();
    void scriptedBehaviour_data();
    void scriptedBehaviour();
    void garbageIsSameLengthWithoutDigitsOrEnd();
    void framing_data();
    void framing();
    void pacingOneReply();
    void replyReadyDuringAnotherWaitsItsTurn();
    void replyReadyOnFreeLineStartsAtOnce();
    void lateWakeUpKeepsAbsoluteSchedule();
    void pacedAtTheRadiosOwnSettings();
    void delayRangeDrawsEachReply();
};

void TestRadioSimCore::queryReplies_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");

    QTest::newRow("ID") << QStringList{} << "ID;"
                        << "ID020;";
    QTest::newRow("FR on A") << QStringList{"vfo A"} << "FR;"
                             << "FR0;";
    QTest::newRow("FR on B") << QStringList{"vfo B"} << "FR;"
                             << "FR1;";
    QTest::newRow("FA 14.07") << QStringList{"freqa 14.07"} << "FA;"
                              << "FA00014070000;";
    QTest::newRow("FA 144.2") << QStringList{"freqa 144.2"} << "FA;"
                              << "FA00144200000;";
    QTest::newRow("FA 1 Hz") << QStringList{"freqa 0.000001"} << "FA;"
                             << "FA00000000001;";
    QTest::newRow("FA 23 cm") << QStringList{"freqa 1296.2"} << "FA;"
                              << "FA01296200000;";
    QTest::newRow("FA top") << QStringList{"freqa 99999.999999"} << "FA;"
                            << "FA99999999999;";
    QTest::newRow("FB 1.8") << QStringList{"freqb 1.8"} << "FB;"
                            << "FB00001800000;";
    QTest::newRow("FB 50.125") << QStringList{"freqb 50.125"} << "FB;"
                               << "FB00050125000;";
    QTest::newRow("MD CW") << QStringList{"mode CW"} << "MD;"
                           << "MD3;";
    QTest::newRow("MD FSK-R") << QStringList{"mode FSK-R"} << "MD;"
                              << "MD9;";
    QTest::newRow("MD 0") << QStringList{"mode 0"} << "MD;"
                          << "MD0;";
    QTest::newRow("MD USB-D by name") << QStringList{"mode USB-D"} << "MD;"
                                      << "MDD;";
    QTest::newRow("MD PSK by its letter") << QStringList{"mode a"} << "MD;"
                                          << "MDA;";
    QTest::newRow("MD Z, no mode at all") << QStringList{"mode Z"} << "MD;"
                                          << "MDZ;";
    QTest::newRow("freq sets receiving B")
        << QStringList{"freqa 14.07", "vfo B", "freq 7.1"} << "FB;"
        << "FB00007100000;";
    QTest::newRow("freq leaves A alone on B")
        << QStringList{"freqa 14.07", "vfo B", "freq 7.1"} << "FA;"
        << "FA00014070000;";
}

void TestRadioSimCore::queryReplies()
{
    QFETCH(QStringList, script);
    QFETCH(QString, command);
    QFETCH(QString, reply);
    Transceiver radio;
    runScript(radio, script);
    QCOMPARE(QString::fromStdString(hearOrDash(radio, command.toStdString())), reply);
}

void TestRadioSimCore::settingCommandsChangeWhatQueriesReturn_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("reply");

    QTest::newRow("FA") << "FA00007040000;"
                        << "FA;"
                        << "FA00007040000;";
    QTest::newRow("FA above 100 MHz") << "FA00144200000;"
                                      << "FA;"
                                      << "FA00144200000;";
    QTest::newRow("FB") << "FB00050125000;"
                        << "FB;"
                        << "FB00050125000;";
    QTest::newRow("FB leaves FA") << "FB00050125000;"
                                  << "FA;"
                                  << "FA00014070000;";
    QTest::newRow("FR1") << "FR1;"
                         << "FR;"
                         << "FR1;";
    QTest::newRow("FR0 after FR1") << "FR1;FR0;"
                                   << "FR;"
                                   << "FR0;";
    QTest::newRow("MD") << "MD5;"
                        << "MD;"
                        << "MD5;";
    QTest::newRow("MD 8") << "MD8;"
                          << "MD;"
                          << "MD8;";
    QTest::newRow("MD data letter") << "MDD;"
                                    << "MD;"
                                    << "MDD;";
}

void TestRadioSimCore::settingCommandsChangeWhatQueriesReturn()
{
    QFETCH(QString, setting);
    QFETCH(QString, query);
    QFETCH(QString, reply);
    Transceiver radio; // starts on VFO A, 14.070000 MHz
    CatFramer framer;
    for (const std::string& command : framer.feed(setting.toStdString()))
        QCOMPARE(hearOrDash(radio, command), std::string("-")); // a radio acknowledges nothing
    QCOMPARE(QString::fromStdString(hearOrDash(radio, query.toStdString())), reply);
}

void TestRadioSimCore::unknownCommandsAreRejectedAndChangeNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("ten digits") << "FA0001407000;";
    QTest::newRow("twelve digits") << "FA000140700000;";
    QTest::newRow("letter in digits") << "FA0001407000X;";
    QTest::newRow("FR2") << "FR2;";
    QTest::newRow("two mode digits") << "MD12;";
    QTest::newRow("mode letter after F") << "MDG;";
    QTest::newRow("mode small letter") << "MDd;";
    QTest::newRow("small letters") << "fa;";
    QTest::newRow("unknown query") << "SM0;";
    QTest::newRow("bare end") << ";";
    QTest::newRow("one letter") << "F;";
}

void TestRadioSimCore::unknownCommandsAreRejectedAndChangeNothing()
{
    QFETCH(QString, command);
    Transceiver radio;
    // A real radio answers "?;" to what it cannot take; the display never sends such commands
    // and discards input before each exchange, so the answer can only help a test see it.
    QCOMPARE(hearOrDash(radio, command.toStdString()), std::string("?;"));
    QCOMPARE(hearOrDash(radio, "FA;"), std::string("FA00014070000;"));
    QCOMPARE(hearOrDash(radio, "FR;"), std::string("FR0;"));
    QCOMPARE(hearOrDash(radio, "MD;"), std::string("MD3;"));
}

void TestRadioSimCore::scriptedBehaviour_data()
{
    // Steps starting with ">" are commands heard on the line; each gets one expected reply,
    // "-" for none. The other steps are script lines.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("replies");

    QTest::newRow("partial drops the end once")
        << QStringList{"partial", ">FA;", ">FA;"} << QStringList{"FA00014070000", "FA00014070000;"};
    QTest::newRow("partial to a count") << QStringList{"partial 5", ">FA;"} << QStringList{"FA000"};
    QTest::newRow("partial count beyond the reply is still short")
        << QStringList{"partial 20", ">FR;"} << QStringList{"FR0"};
    QTest::newRow("partial 0 sends nothing") << QStringList{"partial 0", ">MD;"} << QStringList{""};
    QTest::newRow("fault waits for a reply")
        << QStringList{"partial", ">FA00007000000;", ">MD;"} << QStringList{"-", "MD3"};
    QTest::newRow("silent hears nothing")
        << QStringList{"silent on", ">FA;", ">FA00007000000;", "silent off", ">FA;"}
        << QStringList{"-", "-", "FA00014070000;"};
    QTest::newRow("fault survives silence")
        << QStringList{"partial", "silent on", ">FR;", "silent off", ">FR;"}
        << QStringList{"-", "FR0"};
    QTest::newRow("ignored query goes unanswered, the others not")
        << QStringList{"ignore MD", ">MD;", ">FA;", "answer MD", ">MD;"}
        << QStringList{"-", "FA00014070000;", "MD3;"};
    QTest::newRow("refused command, read or set, gets ?; and changes nothing")
        << QStringList{"refuse MD FR", ">MD2;", ">MD;", ">FR;", "answer all", ">MD;"}
        << QStringList{"?;", "?;", "?;", "MD3;"};
    QTest::newRow("the last word on a command counts")
        << QStringList{"ignore all", "refuse FA", ">FA;", ">FB;"} << QStringList{"?;", "-"};
    QTest::newRow("fault waits through an ignored command")
        << QStringList{"partial", "ignore FR", ">FR;", "answer FR", ">FR;"}
        << QStringList{"-", "FR0"};
    QTest::newRow("line and script tune the same radio")
        << QStringList{">FR1;", "freq 21.06", ">FB;", "vfo A", ">FR;"}
        << QStringList{"-", "FB00021060000;", "FR0;"};
}

void TestRadioSimCore::scriptedBehaviour()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, replies);
    Transceiver radio;
    QStringList heard;
    for (const QString& step : steps) {
        if (step.startsWith('>'))
            heard << QString::fromStdString(hearOrDash(radio, step.mid(1).toStdString()));
        else
            runScript(radio, {step});
    }
    QCOMPARE(heard, replies);
}

void TestRadioSimCore::garbageIsSameLengthWithoutDigitsOrEnd()
{
    Transceiver radio;
    runScript(radio, {"garbage"});
    QCOMPARE(hearOrDash(radio, "FA00007000000;"), std::string("-")); // no reply to spoil
    const std::string junk = hearOrDash(radio, "FA;");
    QCOMPARE(junk.size(), std::size_t{14});
    QVERIFY(std::none_of(junk.begin(), junk.end(),
                         [](char c) { return (c >= '0' && c <= '9') || c == ';'; }));
    QCOMPARE(hearOrDash(radio, "FA;"), std::string("FA00007000000;")); // once only

    runScript(radio, {"garbage", "partial"});
    QCOMPARE(hearOrDash(radio, "MD;").size(), std::size_t{3});
    QCOMPARE(radio.answerDelay(), defaultAnswerDelay);
    runScript(radio, {"delay 250"});
    QCOMPARE(radio.answerDelay(), std::chrono::milliseconds{250});
}

void TestRadioSimCore::framing_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("pending");

    QTest::newRow("one") << QStringList{"FA;"} << QStringList{"FA;"} << "";
    QTest::newRow("a tick in one write")
        << QStringList{"FR;FA;MD;"} << QStringList{"FR;", "FA;", "MD;"} << "";
    QTest::newRow("split across reads")
        << QStringList{"F", "A00014", "070000;M", "D"} << QStringList{"FA00014070000;"} << "MD";
    QTest::newRow("typed with line ends")
        << QStringList{"FA;\r\n", "MD\n;"} << QStringList{"FA;", "MD;"} << "";
    QTest::newRow("noise keeps only a tail")
        << QStringList{QString(40, 'X'), "FA;"} << QStringList{QString(30, 'X') + "FA;"} << "";
}

void TestRadioSimCore::framing()
{
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, commands);
    QFETCH(QString, pending);
    CatFramer framer;
    QStringList framed;
    for (const QString& chunk : chunks) {
        for (const std::string& command : framer.feed(chunk.toStdString()))
            framed << QString::fromStdString(command);
    }
    QCOMPARE(framed, commands);
    QCOMPARE(QString::fromStdString(framer.pending()), pending);
}

namespace {
using Clock = PacedOutput::Clock;
const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours{1};
constexpr auto ct = characterTime;
} // namespace

void TestRadioSimCore::pacingOneReply()
{
    PacedOutput output;
    QVERIFY(output.idle());
    QVERIFY(!output.nextDue());
    output.push("FA00014070000;", t0);
    QVERIFY(output.nextDue() == t0 + ct);
    QCOMPARE(output.takeDue(t0 + ct - std::chrono::nanoseconds{1}), std::string());
    QCOMPARE(output.takeDue(t0 + ct), std::string("F"));
    QVERIFY(output.nextDue() == t0 + 2 * ct);
    QCOMPARE(output.takeDue(t0 + 5 * ct + ct / 2), std::string("A000"));
    QCOMPARE(output.takeDue(t0 + 14 * ct - std::chrono::nanoseconds{1}), std::string("14070000"));
    QCOMPARE(output.takeDue(t0 + 14 * ct), std::string(";"));
    QVERIFY(output.idle());
    QVERIFY(!output.nextDue());
    // 14 characters at 9600 bit/s: 14.6 ms on the line.
    QVERIFY(14 * ct > std::chrono::microseconds{14'500});
    QVERIFY(14 * ct < std::chrono::microseconds{14'700});
}

void TestRadioSimCore::replyReadyDuringAnotherWaitsItsTurn()
{
    PacedOutput output;
    output.push("FR0;", t0);
    output.push("FA00014070000;", t0 + ct); // ready while FR0; is still going out
    QCOMPARE(output.takeDue(t0 + 4 * ct), std::string("FR0;"));
    QVERIFY(output.nextDue() == t0 + 5 * ct);
    QCOMPARE(output.takeDue(t0 + 18 * ct - std::chrono::nanoseconds{1}),
             std::string("FA00014070000"));
    QCOMPARE(output.takeDue(t0 + 18 * ct), std::string(";"));
}

void TestRadioSimCore::replyReadyOnFreeLineStartsAtOnce()
{
    PacedOutput output;
    output.push("FR0;", t0);
    QCOMPARE(output.takeDue(t0 + 4 * ct), std::string("FR0;"));
    output.push("MD3;", t0 + 100 * ct);
    QVERIFY(output.nextDue() == t0 + 101 * ct);
    output.push("", t0); // nothing to send queues nothing
    QCOMPARE(output.takeDue(t0 + 104 * ct), std::string("MD3;"));
    QVERIFY(output.idle());
}

void TestRadioSimCore::lateWakeUpKeepsAbsoluteSchedule()
{
    PacedOutput output;
    output.push("FA00014070000;", t0);
    // Woken 3.5 character times late: what is due goes at once, the rest keeps its slots.
    QCOMPARE(output.takeDue(t0 + 3 * ct + ct / 2), std::string("FA0"));
    QVERIFY(output.nextDue() == t0 + 4 * ct);
    QCOMPARE(output.takeDue(t0 + 100 * ct), std::string("0014070000;"));
}

void TestRadioSimCore::pacedAtTheRadiosOwnSettings()
{
    // 38400 8N2: eleven bits a character, 286.5 us.
    const auto fast = characterTimeAt(LineSettings{38400, 2});
    QVERIFY(fast > std::chrono::microseconds{286} && fast < std::chrono::microseconds{287});
    PacedOutput output(fast);
    output.push("VS0;", t0);
    QCOMPARE(output.takeDue(t0 + 4 * fast - std::chrono::nanoseconds{1}), std::string("VS0"));
    QCOMPARE(output.takeDue(t0 + 4 * fast), std::string(";"));
}

void TestRadioSimCore::delayRangeDrawsEachReply()
{
    Transceiver radio;
    radio.apply(*parseScriptLine("delay 5-260").command);
    // Each reply's delay drawn afresh over the whole range, never outside it.
    std::set<long> drawn;
    for (int reply = 0; reply < 2000; ++reply) {
        const long delay = long(radio.answerDelay().count());
        QVERIFY2(delay >= 5 && delay <= 260, qPrintable(QString::number(delay)));
        drawn.insert(delay);
    }
    QVERIFY(*drawn.begin() < 20 && *drawn.rbegin() > 245);
    QVERIFY(drawn.size() > 200);

    // A script's plain delay holds still again.
    radio.apply(*parseScriptLine("delay 40").command);
    QCOMPARE(radio.answerDelay(), std::chrono::milliseconds(40));
    QCOMPARE(radio.answerDelay(), std::chrono::milliseconds(40));
}

QTEST_GUILESS_MAIN(TestRadioSimCore)
#include "tst_radiosimcore.moc"
