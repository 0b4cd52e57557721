// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "flrigset.h"
#include "rigctldset.h"
#include "serverconnection.h"
#include "standinserver.h"
#include "tickwords.h"

#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

// The server connection on real loopback sockets, the test playing the server: what costs
// nothing, what is waited for and how long, and servers that send what they should not.
class TestServerConnection : public QObject
{
    Q_OBJECT

private slots:
    void refusedCostsNothing_data();
    void refusedCostsNothing();
    void readsThroughRigctld();
    void slowAnswerWithinTheBound();
    void hostileServer_data();
    void hostileServer();
    void unreadAnswerStaysBounded();
    void lateHttpAnswerIsNeverTaken();
    void interruptEndsTheWait();
};

namespace {

QString words(const TickAnswers& answers)
{
    return tickWords(answers).join(", ");
}

} // namespace

void TestServerConnection::refusedCostsNothing_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("IPv4") << "127.0.0.1";
    // Refused, or no IPv6 on this machine at all: either way at once.
    QTest::newRow("IPv6") << "::1";
}

void TestServerConnection::refusedCostsNothing()
{
    QFETCH(QString, host);
    ServerConnection connection;
    QElapsedTimer timer;
    timer.start();
    const ServerAddress address{{}, host.toStdString(), freeLoopbackPort()};
    const auto failure = connection.open(address.text());
    QVERIFY(failure);
    if (host == "127.0.0.1")
        QCOMPARE(failure->error, ECONNREFUSED);
    QVERIFY(!connection.isOpen());
    QVERIFY2(timer.elapsed() < 50, qPrintable(QString::number(timer.elapsed())));
}

void TestServerConnection::readsThroughRigctld()
{
    StandInServer server(StandInServer::Framing::Lines, [](const std::string& question) {
        return rigctldAnswer(question, 14'074'000, "PKTUSB", "VFOB");
    });
    ServerConnection connection;
    QVERIFY(!connection.open(server.address(ServerProtocol::Rigctld).text()));
    RigctldSet set;
    QCOMPARE(words(set.tick(connection)), QString("VFO B, 14.074000, USB-D/not cw"));
    QCOMPARE(words(set.tick(connection)), QString("VFO B, 14.074000, USB-D/not cw"));
    QCOMPARE(set.model(connection), std::string("TS-590SG"));
    // One connection, kept open; questions only.
    QCOMPARE(server.connections(), 1);
    QCOMPARE(server.questions(),
             (std::vector<std::string>{"+v", "+f", "+m", "+v", "+f", "+m", "+\\dump_caps"}));
}

void TestServerConnection::slowAnswerWithinTheBound()
{
    StandInServer server(StandInServer::Framing::Lines, [](const std::string& question) {
        std::this_thread::sleep_for(150ms); // the server asks its radio first
        return rigctldAnswer(question, 7'030'000, "CW");
    });
    ServerConnection connection;
    QVERIFY(!connection.open(server.address(ServerProtocol::Rigctld).text()));
    RigctldSet set;
    set.setAnswerBound(serverLookBound);
    QCOMPARE(words(set.tick(connection)), QString("VFO A, 7.030000, CW/CW"));
}

void TestServerConnection::hostileServer_data()
{
    QTest::addColumn<QByteArray>("reply"); // to the first question, the server closes after it
    QTest::addColumn<bool>("closes");
    QTest::newRow("a line that never ends") << QByteArray(1 << 20, 'x') << false;
    QByteArray huge = "get_vfo:\n";
    while (huge.size() < (1 << 20))
        huge += "VFO: VFOA\n";
    QTest::newRow("a huge answer without its end mark") << huge << false;
    QTest::newRow("garbage") << QByteArray("\xff\x00\x01RPRT\n:::\n\n\r\r\n", 12) << false;
    QTest::newRow("a close in the middle") << QByteArray("get_vfo:\nVFO: VF") << true;
}

void TestServerConnection::hostileServer()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, closes);
    StandInServer server(StandInServer::Framing::Lines,
                         [&reply](const std::string&) { return reply.toStdString(); });
    server.closeAfterEachAnswer = closes;
    ServerConnection connection;
    QVERIFY(!connection.open(server.address(ServerProtocol::Rigctld).text()));
    RigctldSet set;
    set.setAnswerBound(30'000); // 0.3 s
    QElapsedTimer timer;
    timer.start();
    const TickAnswers answers = set.tick(connection);
    QCOMPARE(answers, TickAnswers{});
    // The wait is bounded, and what the connection holds never grows past its limit.
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(connection.count() <= int(ServerConnection::receiveLimit));
    if (closes)
        QVERIFY(connection.isLost());
}

void TestServerConnection::unreadAnswerStaysBounded()
{
    // A server that sends far more than any answer while nothing is read: what the connection
    // holds stops at its limit, the rest stays in the socket.
    StandInServer server(StandInServer::Framing::Lines,
                         [](const std::string&) { return std::string(4 << 20, 'x'); });
    ServerConnection connection;
    QVERIFY(!connection.open(server.address(ServerProtocol::Rigctld).text()));
    connection.write("+v\n");
    QElapsedTimer timer;
    timer.start();
    int held = 0;
    while (timer.elapsed() < 300) {
        connection.awaitPoll(1, 30'000, int(ServerConnection::receiveLimit) + 1);
        held = std::max(held, connection.count());
    }
    QCOMPARE(held, int(ServerConnection::receiveLimit));
}

void TestServerConnection::lateHttpAnswerIsNeverTaken()
{
    // The first frequency is answered after the display gave up on it; on the same connection it
    // would be read as the next call's answer. The next tick goes on a new connection and reads
    // what its own calls were answered.
    int frequencyCalls = 0;
    StandInServer server(StandInServer::Framing::Http, [&](const std::string& request) {
        if (request.find("rig.get_AB") != std::string::npos)
            return xmlRpcResponse("A");
        if (request.find("rig.get_vfo") != std::string::npos) {
            if (++frequencyCalls == 1) {
                std::this_thread::sleep_for(300ms);
                return xmlRpcResponse("14070000");
            }
            return xmlRpcResponse("21074000");
        }
        return xmlRpcResponse("USB");
    });
    ServerConnection connection;
    QVERIFY(!connection.open(server.address(ServerProtocol::Flrig).text()));
    FlrigSet set;
    set.setAnswerBound(10'000); // 0.1 s
    QCOMPARE(words(set.tick(connection)), QString("VFO A"));
    set.setAnswerBound(serverLookBound);
    QCOMPARE(words(set.tick(connection)), QString("VFO A, 21.074000, USB/not cw"));
    QCOMPARE(server.connections(), 2);
}

void TestServerConnection::interruptEndsTheWait()
{
    StandInServer server(StandInServer::Framing::Lines, [](const std::string&) {
        return std::string(); // accepts, never answers
    });
    ServerConnection connection;
    QVERIFY(!connection.open(server.address(ServerProtocol::Rigctld).text()));
    RigctldSet set; // waits up to 2 s for each answer
    QElapsedTimer timer;
    timer.start();
    std::thread stopper([&connection] {
        std::this_thread::sleep_for(50ms);
        connection.interruptWaits();
    });
    const TickAnswers answers = set.tick(connection);
    stopper.join();
    QCOMPARE(answers, TickAnswers{});
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
