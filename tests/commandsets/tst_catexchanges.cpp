// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "catexchanges.h"
#include "scriptedline.h"

#include <QTest>

#include <string>
#include <vector>

// The CAT exchanges against a scripted radio. The counted wait runs poll by poll with no clock,
// so the 20000-poll bound is exact and a full time-out costs no time.
class TestCatExchanges : public QObject
{
    Q_OBJECT

private slots:
    void replyOnPollBoundary_data();
    void replyOnPollBoundary();
    void silentRadio_data();
    void silentRadio();
    void operationOrder();
    void rtsRisesOnlyOnTheRadiosEvidence_data();
    void rtsRisesOnlyOnTheRadiosEvidence();
    void tickWritesTheChosenFrequencyCommand();
    void lateReplyIsDiscardedByNextExchange_data();
    void lateReplyIsDiscardedByNextExchange();
    void replies_data();
    void replies();
    void onlyTheAnswerCounts_data();
    void onlyTheAnswerCounts();
};

namespace {

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// Runs one exchange by name and tells whether it produced a value.
bool exchangeSucceeds(ScriptedLine& line, const QString& exchange, bool* refused = nullptr)
{
    if (exchange == "vfo")
        return ReadReceiveVfo(line, refused).has_value();
    if (exchange == "frequency")
        return ReadFrequency(line, "FA;", refused).has_value();
    return ReadMode(line, refused).has_value();
}

const QString timedOut = QStringLiteral("<time-out>");
const QString refusal = QStringLiteral("<refused>");

// Runs the exchange for a command ("FR;", "FA;", "FB;", "MD;") and writes its result as text: the
// values, or a time-out, told as a refusal when the radio answered "?;".
QString exchangeResult(ScriptedLine& line, const QString& command)
{
    bool refused = true; // every exchange must say; an answer says false
    QString result = timedOut;
    if (command == "FR;") {
        if (const auto vfo = ReadReceiveVfo(line, &refused))
            result = text(vfo->vfoText);
    } else if (command == "MD;") {
        if (const auto mode = ReadMode(line, &refused))
            result = text(mode->modeText) + "/" + text(mode->modeClass);
    } else if (const auto megahertz = ReadFrequency(line, command.toStdString(), &refused)) {
        result = QString::number(*megahertz, 'g', 17);
    }
    if (!refused)
        return result;
    return result == timedOut ? refusal : result + " " + refusal;
}

// One scripted piece of what the radio sends: "command:poll:text", the command counted from 1.
void sendPieces(ScriptedLine& line, const QStringList& pieces)
{
    for (const QString& piece : pieces) {
        const QStringList parts = piece.split(':');
        line.send(parts[0].toInt(), parts[1].toLong(), parts.mid(2).join(':').toStdString());
    }
}

} // namespace

void TestCatExchanges::replyOnPollBoundary_data()
{
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("onPoll");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("vfo on poll 1") << "vfo"
                                   << "FR0;" << 1 << true;
    QTest::newRow("vfo on poll 19999") << "vfo"
                                       << "FR0;" << 19999 << true;
    QTest::newRow("vfo on poll 20000") << "vfo"
                                       << "FR0;" << 20000 << false;
    QTest::newRow("frequency on poll 19999") << "frequency"
                                             << "FA00014070000;" << 19999 << true;
    QTest::newRow("frequency on poll 20000") << "frequency"
                                             << "FA00014070000;" << 20000 << false;
}

void TestCatExchanges::replyOnPollBoundary()
{
    QFETCH(QString, exchange);
    QFETCH(QString, reply);
    QFETCH(int, onPoll);
    QFETCH(bool, succeeds);

    ScriptedLine line;
    line.answer(reply.toStdString(), onPoll);
    QCOMPARE(exchangeSucceeds(line, exchange), succeeds);
    // The wait stops on the poll that first finds the whole reply, in either case.
    QCOMPARE(line.polls(), long{onPoll});
}

void TestCatExchanges::silentRadio_data()
{
    QTest::addColumn<QString>("exchange");
    QTest::newRow("vfo") << "vfo";
    QTest::newRow("frequency") << "frequency";
    QTest::newRow("mode") << "mode";
}

void TestCatExchanges::silentRadio()
{
    QFETCH(QString, exchange);
    ScriptedLine line;
    line.stayQuiet();
    bool refused = true;
    QVERIFY(!exchangeSucceeds(line, exchange, &refused));
    QCOMPARE(line.polls(), waitBound + 1);
    QVERIFY(!refused); // silence is no refusal
}

void TestCatExchanges::operationOrder()
{
    ScriptedLine line;
    line.answer("FR0;", 3);
    line.stayQuiet();
    QVERIFY(ReadReceiveVfo(line));
    QVERIFY(!ReadReceiveVfo(line));

    // A time-out reads nothing.
    const std::vector<std::string> expected{"discard", "write FR;", "read FR0;", "discard",
                                            "write FR;"};
    QCOMPARE(line.log(), expected);
}

void TestCatExchanges::rtsRisesOnlyOnTheRadiosEvidence_data()
{
    QTest::addColumn<bool>("settingsRaise");
    QTest::addColumn<int>("clearToSend"); // -1: the line has no modem lines to ask
    QTest::addColumn<bool>("raised");
    QTest::newRow("first tick, device drives CTS") << false << 1 << false;
    QTest::newRow("found with RTS, no modem lines") << true << -1 << false;
    QTest::newRow("found with RTS, CTS not asserted") << true << 0 << false;
    QTest::newRow("found with RTS, CTS asserted") << true << 1 << true;
}

void TestCatExchanges::rtsRisesOnlyOnTheRadiosEvidence()
{
    QFETCH(bool, settingsRaise);
    QFETCH(int, clearToSend);
    QFETCH(bool, raised);
    ScriptedLine line;
    QVERIFY(!line.open());
    QVERIFY(line.configure(LineSettings{9600, 1, settingsRaise}));
    if (clearToSend >= 0)
        line.showClearToSend(clearToSend == 1);
    line.answer("FA00014070000;", 1);
    QVERIFY(ReadFrequency(line, "FA;"));
    const auto rts = std::ranges::find(line.log(), "rts");
    QCOMPARE(rts != line.log().end(), raised);
    // Raised, it is raised before the command goes out.
    if (raised)
        QVERIFY(rts < std::ranges::find(line.log(), "write FA;"));
}

void TestCatExchanges::tickWritesTheChosenFrequencyCommand()
{
    ScriptedLine line;
    line.answer("FR1;");
    line.answer("FB00007030000;");
    line.answer("MD3;");

    const auto vfo = ReadReceiveVfo(line);
    QVERIFY(vfo);
    const auto megahertz = ReadFrequency(line, vfo->frequencyCommand);
    QVERIFY(megahertz);
    QVERIFY(*megahertz == 7.03);
    QVERIFY(ReadMode(line));
    QCOMPARE(line.commands(), (std::vector<std::string>{"FR;", "FB;", "MD;"}));
}

void TestCatExchanges::lateReplyIsDiscardedByNextExchange_data()
{
    QTest::addColumn<int>("onPoll");
    QTest::addColumn<QString>("lastCallOfTimeOut");

    // A time-out reads what is waiting, to look for a refusal in it; an empty line it leaves.
    QTest::newRow("arrives on the last poll") << 20000 << "read FR1;";
    QTest::newRow("arrives after the wait") << 30000 << "write FR;";
}

void TestCatExchanges::lateReplyIsDiscardedByNextExchange()
{
    QFETCH(int, onPoll);
    QFETCH(QString, lastCallOfTimeOut);

    ScriptedLine line;
    line.answer("FR1;", onPoll);
    line.answer("FR0;");
    QVERIFY(!ReadReceiveVfo(line));
    QCOMPARE(QString::fromStdString(line.log().back()), lastCallOfTimeOut);

    // Had the late "FR1;" survived, the reply would read "FR1;FR0;" and select VFO B.
    const auto vfo = ReadReceiveVfo(line);
    QVERIFY(vfo);
    QCOMPARE(text(vfo->vfoText), "VFO A");
    QCOMPARE(line.log().back(), std::string("read FR0;"));
}

void TestCatExchanges::replies_data()
{
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("timesOut");
    QTest::addColumn<QString>("firstText");  // VFO text or mode text
    QTest::addColumn<QString>("secondText"); // frequency command or mode class
    QTest::addColumn<double>("megahertz");

    const auto vfo = [](const char* name, const char* reply, const char* vfoText,
                        const char* command) {
        QTest::newRow(name) << "vfo" << reply << false << vfoText << command << 0.0;
    };
    const auto frequency = [](const char* name, const char* reply, double megahertz) {
        QTest::newRow(name) << "frequency" << reply << false << ""
                            << "" << megahertz;
    };
    const auto mode = [](const char* name, const char* reply, const char* modeText,
                         const char* modeClass) {
        QTest::newRow(name) << "mode" << reply << false << modeText << modeClass << 0.0;
    };
    const auto timeOut = [](const char* name, const char* exchange, const char* reply) {
        QTest::newRow(name) << exchange << reply << true << ""
                            << "" << 0.0;
    };

    vfo("FR0", "FR0;", "VFO A", "FA;");
    vfo("FR1", "FR1;", "VFO B", "FB;");
    vfo("FR2", "FR2;", "VFO B", "FB;");
    vfo("FR0 with a character after", "FR0;X", "VFO A", "FA;");
    timeOut("fr0 in small letters", "vfo", "fr0;");
    timeOut("vfo letter", "vfo", "FRA;");
    timeOut("vfo without semicolon", "vfo", "FR0");

    frequency("1.8 MHz", "FA00001800000;", 1.8);
    frequency("2 m keeps its hundreds", "FA00144200000;", 144.2);
    frequency("23 cm keeps its thousands", "FA01296200000;", 1296.2);
    frequency("eleven digits to the hertz", "FA99999999999;", 99999999999 / 1e6);
    frequency("14.070125 MHz to the hertz", "FA00014070125;", 14070125 / 1e6);
    timeOut("longer reply", "frequency", "FA000140701259999;");
    timeOut("answer to FB", "frequency", "FB00014070000;");
    timeOut("frequency letter at 9", "frequency", "FA000140X0000;");
    timeOut("frequency sign at 6", "frequency", "FA000+4070000;");
    timeOut("frequency space at 6", "frequency", "FA000 4070000;");
    timeOut("frequency semicolon at 13", "frequency", "FA0001407000;;");

    mode("mode 0", "MD0;", "", "");
    mode("mode 1", "MD1;", "LSB", "not cw");
    mode("mode 2", "MD2;", "USB", "not cw");
    mode("mode 3", "MD3;", "CW", "CW");
    mode("mode 4", "MD4;", "FM", "not cw");
    mode("mode 5", "MD5;", "AM", "not cw");
    mode("mode 6", "MD6;", "FSK", "not cw");
    mode("mode 7", "MD7;", "CR-R", "not cw");
    mode("mode 8", "MD8;", "", "");
    mode("mode 9", "MD9;", "FSK-R", "not cw");
    mode("mode A", "MDA;", "PSK", "not cw");
    mode("mode B", "MDB;", "PSK-R", "not cw");
    mode("mode C", "MDC;", "LSB-D", "not cw");
    mode("mode D", "MDD;", "USB-D", "not cw");
    mode("mode E", "MDE;", "FM-D", "not cw");
    mode("mode F", "MDF;", "AM-D", "not cw");
    mode("mode Z, a letter outside the table", "MDZ;", "", "");
    mode("mode small letter, a code outside the table", "MDd;", "", "");
    mode("mode space, a code outside the table", "MD ;", "", "");
    timeOut("mode control character", "mode", "MD\r;");
    // The one byte E9, written as the UTF-8 of its Latin-1 letter: where a plain char is
    // signed (amd64) it is below " ", where it is unsigned (arm64) above "~", and a check on one
    // side only lets it through on the other machine.
    timeOut("mode byte above ASCII", "mode", "MD\xc3\xa9;");
    timeOut("mode none", "mode", "MD;");
    timeOut("mode two characters", "mode", "MDD0;");
    timeOut("letter in a frequency", "frequency", "FA0001407000D;");
    timeOut("busy", "mode", "?;");
}

void TestCatExchanges::replies()
{
    QFETCH(QString, exchange);
    QFETCH(QString, reply);
    QFETCH(bool, timesOut);
    QFETCH(QString, firstText);
    QFETCH(QString, secondText);
    QFETCH(double, megahertz);

    ScriptedLine line;
    line.answer(reply.toLatin1().toStdString()); // a character to a byte
    if (exchange == "vfo") {
        const auto result = ReadReceiveVfo(line);
        QCOMPARE(!result, timesOut);
        if (result) {
            QCOMPARE(text(result->vfoText), firstText);
            QCOMPARE(text(result->frequencyCommand), secondText);
        }
    } else if (exchange == "frequency") {
        const auto result = ReadFrequency(line, "FA;");
        QCOMPARE(!result, timesOut);
        if (result) // exact: the dial compares frequencies with band edges as doubles
            QVERIFY2(*result == megahertz, qPrintable(QString::number(*result, 'g', 17)));
    } else {
        const auto result = ReadMode(line);
        QCOMPARE(!result, timesOut);
        if (result) {
            QCOMPARE(text(result->modeText), firstText);
            QCOMPARE(text(result->modeClass), secondText);
        }
    }
}

void TestCatExchanges::onlyTheAnswerCounts_data()
{
    QTest::addColumn<QStringList>("commands"); // run in this order, one exchange each
    QTest::addColumn<QStringList>("pieces");   // what the radio sends, and when
    QTest::addColumn<QStringList>("results");

    QTest::newRow("late VFO answer glued before the frequency")
        << QStringList{"FR;", "FA;"} << QStringList{"2:0:FR1;", "2:3:FA00014070000;"}
        << QStringList{timedOut, "14.07"};
    QTest::newRow("late frequency answer read during the mode exchange")
        << QStringList{"FB;", "MD;"} << QStringList{"2:2:FB00007040000;", "2:9:MD3;"}
        << QStringList{timedOut, "CW/CW"};
    QTest::newRow("late frequency answer of the other VFO")
        << QStringList{"FB;", "FA;"} << QStringList{"2:1:FB00007040000;FA00014070000;"}
        << QStringList{timedOut, "14.07"};
    QTest::newRow("noise before the answer")
        << QStringList{"FR;"} << QStringList{QString("1:1:\x01Z;F9") + QChar(0x7f), "1:4:FR0;"}
        << QStringList{"VFO A"};
    QTest::newRow("two answers glued: the newer counts")
        << QStringList{"MD;"} << QStringList{"1:1:MD2;MD3;"} << QStringList{"CW/CW"};
    QTest::newRow("busy, then the answer")
        << QStringList{"MD;"} << QStringList{"1:1:?;", "1:50:MD1;"} << QStringList{"LSB/not cw"};
    QTest::newRow("refused") << QStringList{"FR;"} << QStringList{"1:1:?;"} << QStringList{refusal};
    QTest::newRow("refused, then a line end")
        << QStringList{"MD;"} << QStringList{"1:1:?;\r\n"} << QStringList{refusal};
    QTest::newRow("refused twice")
        << QStringList{"MD;"} << QStringList{"1:1:?;?;"} << QStringList{refusal};
    QTest::newRow("echoed command before the refusal")
        << QStringList{"FR;"} << QStringList{"1:1:FR;?;"} << QStringList{refusal};
    // The wait reads once four characters wait: the "?" ends that read, the ";" starts the next.
    QTest::newRow("refusal split across two reads")
        << QStringList{"MD;"} << QStringList{"1:1:FR0?", "1:9:;\r\n"} << QStringList{refusal};
    QTest::newRow("refusal on the last poll, read at the time-out")
        << QStringList{"MD;"} << QStringList{"1:20000:?;"} << QStringList{refusal};
    QTest::newRow("question mark and semicolon apart")
        << QStringList{"MD;"} << QStringList{"1:1:?X;"} << QStringList{timedOut};
    QTest::newRow("refusal after the wait belongs to neither exchange")
        << QStringList{"MD;", "MD;"} << QStringList{"1:30000:?;", "2:1:MDD;"}
        << QStringList{timedOut, "USB-D/not cw"};
    QTest::newRow("answer without its semicolon, then the next command's answer")
        << QStringList{"FR;", "FR;"} << QStringList{"1:1:FR0", "2:1:FR1;"}
        << QStringList{timedOut, "VFO B"};
    QTest::newRow("answer in pieces, last on poll 19999")
        << QStringList{"FA;"} << QStringList{"1:1:F", "1:7:A0001", "1:19999:4070000;"}
        << QStringList{"14.07"};
    QTest::newRow("answer in pieces, last on poll 20000")
        << QStringList{"FA;"} << QStringList{"1:1:F", "1:7:A0001", "1:20000:4070000;"}
        << QStringList{timedOut};
    QTest::newRow("a digit short, glued to noise")
        << QStringList{"FA;"} << QStringList{"1:1:FA0001407000;X;"} << QStringList{timedOut};

    // A late answer to "FB;" cut anywhere by the next exchange's discard: the head is dropped,
    // the tail arrives after the discard, just ahead of the real answer.
    const QString late = QStringLiteral("FB00007040000;");
    for (int cut = 0; cut < late.size(); ++cut) {
        QTest::addRow("late answer cut after %d characters", cut)
            << QStringList{"FB;", "FA;"}
            << QStringList{"1:30000:" + late.left(cut), "2:0:" + late.mid(cut),
                           "2:5:FA00014070000;"}
            << QStringList{timedOut, "14.07"};
    }
}

void TestCatExchanges::onlyTheAnswerCounts()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, results);

    ScriptedLine line;
    sendPieces(line, pieces);
    QStringList got;
    for (const QString& command : commands)
        got << exchangeResult(line, command);
    QCOMPARE(got, results);
}

QTEST_GUILESS_MAIN(TestCatExchanges)
#include "tst_catexchanges.moc"
