// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "flrigset.h"
#include "serverscript.h"
#include "standinserver.h"

#include <algorithm>

#include <QTest>

#include <string>

// flrig's XML-RPC against a scripted server: the tick's three calls, what is made of answers
// that are no answer, and the connection made again where HTTP cannot tell a late answer.
class TestFlrigSet : public QObject
{
    Q_OBJECT

private slots:
    void tick_data();
    void tick();
    void requestIsAReadOfTheMethod();
    void responseInPieces();
    void connectionClosedByTheServer();
    void lateAnswerIsNeverTaken();
    void model();
};

namespace {

std::string httpWith(const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body;
}

} // namespace

void TestFlrigSet::tick_data()
{
    QTest::addColumn<QStringList>("replies"); // to get_AB, get_vfo, get_mode; "-" stays quiet
    QTest::addColumn<QString>("heard");

    const auto row = [](const char* name, std::initializer_list<std::string> replies,
                        const char* result) {
        QTest::newRow(name) << replyList(replies) << result;
    };
    const std::string a = xmlRpcResponse("A");
    const std::string hertz = xmlRpcResponse("14070000");
    row("whole tick", {a, hertz, xmlRpcResponse("USB-D")}, "VFO A, 14.070000, USB-D/not cw");
    row("typed values, VFO B",
        {xmlRpcResponse("<string>B</string>"), xmlRpcResponse("<string>7030000</string>"),
         xmlRpcResponse("<string>CW-R</string>")},
        "VFO B, 7.030000, CW-R/CW");
    // flrig with no radio behind it answers empty, or a frequency of 0.
    row("empty answers", {xmlRpcResponse("")}, "time-out at rig.get_AB refused");
    row("frequency 0", {a, xmlRpcResponse("0")}, "VFO A, time-out at rig.get_vfo refused");
    row("fault",
        {a, httpWith("Content-Length: 150\r\n",
                     "<?xml version=\"1.0\"?><methodResponse><fault><value><struct></struct>"
                     "</value></fault></methodResponse>" +
                         std::string(150 - 99, ' '))},
        "VFO A, time-out at rig.get_vfo refused");
    row("a status line cut short", {"HTTP/1.\r\n\r\n"}, "time-out at rig.get_AB refused");
    row("server error", {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"},
        "time-out at rig.get_AB refused");
    row("silent", {"-"}, "time-out at rig.get_AB");
    row("letters in the hertz", {a, xmlRpcResponse("14.070 MHz")},
        "VFO A, time-out at rig.get_vfo");
    row("no length", {httpWith("", "<methodResponse/>")}, "time-out at rig.get_AB refused");
    row("length beyond any answer", {httpWith("Content-Length: 99999999\r\n", "")},
        "time-out at rig.get_AB refused");
    row("chunked", {httpWith("Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n")},
        "time-out at rig.get_AB refused");
    row("not XML", {httpWith("Content-Length: 5\r\n", "<a><b")}, "time-out at rig.get_AB refused");
    // No answer of flrig's declares a document type; one whose entities could make a small
    // answer huge is not read at all, even where its value would look right.
    const std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"B\">]><methodResponse><params><param>"
        "<value>&b;</value></param></params></methodResponse>";
    row("a document type with entities",
        {httpWith("Content-Length: " + std::to_string(entities.size()) + "\r\n", entities)},
        "time-out at rig.get_AB refused");
    // Kept to its first characters while it lasts, and given up on at the bound.
    row("a header line that never ends", {"HTTP/1.1 200 OK\r\nX-Long: " + std::string(4000, 'x')},
        "time-out at rig.get_AB");
}

void TestFlrigSet::tick()
{
    QFETCH(QStringList, replies);
    QFETCH(QString, heard);
    ScriptedLine line = serverLine("127.0.0.1:12345");
    FlrigSet set;
    QCOMPARE(tickThrough(set, line, replies), heard);
}

void TestFlrigSet::requestIsAReadOfTheMethod()
{
    const std::string request = FlrigSet::request("rig.get_vfo", "127.0.0.1:12345");
    const std::size_t body = request.find("\r\n\r\n") + 4;
    QVERIFY(request.starts_with("POST /RPC2 HTTP/1.1\r\nHost: 127.0.0.1:12345\r\n"));
    QVERIFY(request.find("Content-Length: " + std::to_string(request.size() - body) + "\r\n") !=
            std::string::npos);
    QVERIFY(request.find("<methodName>rig.get_vfo</methodName><params></params>") !=
            std::string::npos);
}

void TestFlrigSet::responseInPieces()
{
    ScriptedLine line = serverLine("127.0.0.1:12345");
    int command = 0;
    for (const std::string& reply :
         {xmlRpcResponse("B"), xmlRpcResponse("3573000"), xmlRpcResponse("DATA-U")}) {
        ++command;
        for (std::size_t at = 0; at < reply.size(); ++at)
            line.send(command, long(at + 1), reply.substr(at, 1));
    }
    FlrigSet set;
    QCOMPARE(heardThrough(set.tick(line), set), QString("VFO B, 3.573000, DATA-U/not cw"));
}

void TestFlrigSet::connectionClosedByTheServer()
{
    // A server that says it closes after each answer is connected to again at once, so the
    // next request finds an open connection.
    ScriptedLine line = serverLine("127.0.0.1:12345");
    const std::string closing =
        "HTTP/1.1 200 OK\r\nConnection: close\r\n" +
        xmlRpcResponse("A").substr(std::string("HTTP/1.1 200 OK\r\n").size());
    line.answer(closing);
    line.answer(xmlRpcResponse("14070000"));
    line.answer(xmlRpcResponse("USB"));
    FlrigSet set;
    QCOMPARE(heardThrough(set.tick(line), set), QString("VFO A, 14.070000, USB/not cw"));
    const auto& log = line.log();
    const auto firstRead = std::find_if(log.begin(), log.end(),
                                        [](const std::string& e) { return e.starts_with("read"); });
    QVERIFY(std::find(firstRead, log.end(), "close") != log.end());
    QVERIFY(line.isOpen());
}

void TestFlrigSet::lateAnswerIsNeverTaken()
{
    // HTTP has no way to tell a late answer from the next one: after an answer given up on, the
    // next request goes on a new connection, where the late one cannot arrive.
    ScriptedLine line = serverLine("127.0.0.1:12345");
    line.answer(xmlRpcResponse("A"));
    line.stayQuiet();
    FlrigSet set;
    set.setAnswerBound(2000);
    QCOMPARE(heardThrough(set.tick(line), set), QString("VFO A, time-out at rig.get_vfo"));
    const std::vector<std::string> before = line.log();
    set.tick(line);
    const std::vector<std::string> after(line.log().begin() + long(before.size()),
                                         line.log().end());
    QCOMPARE(after.at(0), std::string("close"));
    QCOMPARE(after.at(1), std::string("open"));
}

void TestFlrigSet::model()
{
    ScriptedLine line = serverLine("127.0.0.1:12345");
    line.answer(xmlRpcResponse("TS-590SG"));
    FlrigSet set;
    QCOMPARE(set.model(line), std::string("TS-590SG"));
}

QTEST_GUILESS_MAIN(TestFlrigSet)
#include "tst_flrigset.moc"
