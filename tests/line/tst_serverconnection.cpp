// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "flrigset.h"
#include "rigctldset.h"
#include "rigserver.h"
#include "serverconnection.h"
#include "standinserver.h"
#include "tickwords.h"

#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <cstring>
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
    void operatorsAddress_data();
    void operatorsAddress();
    void namedHostIsLookedUp();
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
    RigctldSet set;
    set.setAnswerBound(200'000); // 2 s: far beyond the interrupt's moment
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

void TestServerConnection::operatorsAddress_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("looked"); // "protocol address", in order
    const QStringList defaults{"rigctld %1:4532", "rigctld %1:4533", "flrig %1:12345"};
    QTest::newRow("a name") << "shack-pi"
                            << QStringList(defaults).replaceInStrings("%1", "shack-pi");
    QTest::newRow("IPv4") << "192.168.1.20"
                          << QStringList(defaults).replaceInStrings("%1", "192.168.1.20");
    QTest::newRow("bare IPv6") << "fe80::1"
                               << QStringList(defaults).replaceInStrings("%1", "[fe80::1]");
    QTest::newRow("bracketed IPv6")
        << "[fd00::2]" << QStringList(defaults).replaceInStrings("%1", "[fd00::2]");
    QTest::newRow("with a port") << "shack-pi:4533" << QStringList{"rigctld shack-pi:4533"};
    QTest::newRow("flrig's port") << "10.0.0.5:12345" << QStringList{"flrig 10.0.0.5:12345"};
    QTest::newRow("IPv6 with a port") << "[::1]:7000" << QStringList{"rigctld [::1]:7000"};
    for (const char* bad : {"", ":4532", "shack-pi:", "shack-pi:0", "shack-pi:65536", "[::1",
                            "[::1]4532", "[::1]:", "shack-pi:45x2", "a b", "user@host"})
        QTest::newRow(qPrintable(QStringLiteral("refused \"%1\"").arg(bad)))
            << bad << QStringList{};
}

void TestServerConnection::operatorsAddress()
{
    QFETCH(QString, given);
    QFETCH(QStringList, looked);
    QStringList found;
    for (const ServerAddress& address : serversAt(given.toStdString()))
        found << QString::fromStdString(std::string(protocolName(address.protocol)) + ' ' +
                                        address.text());
    QCOMPARE(found, looked);
}

void TestServerConnection::namedHostIsLookedUp()
{
    StandInServer server(StandInServer::Framing::Lines, [](const std::string& question) {
        return rigctldAnswer(question, 14'074'000);
    });
    const std::string address = "localhost:" + std::to_string(server.port());
    // Without waiting: pending while the name is looked up on its own thread, then open.
    ServerConnection begun;
    begun.begin(address);
    QElapsedTimer timer;
    timer.start();
    ServerConnection::Opening state = ServerConnection::Opening::Pending;
    while (state == ServerConnection::Opening::Pending && timer.elapsed() < 3000) {
        state = begun.opening();
        std::this_thread::sleep_for(1ms);
    }
    // The system may give localhost's IPv6 address first, where the stand-in does not listen.
    if (state == ServerConnection::Opening::Failed)
        QCOMPARE(begun.failure()->error, ECONNREFUSED);
    else
        QCOMPARE(state, ServerConnection::Opening::Open);
    // A name that gives no address fails, and is told so.
    ServerConnection nowhere;
    const auto failure = nowhere.open("no-such-host.invalid:4532");
    QVERIFY(failure);
    // No address, or no resolver that answers within the bound.
    QVERIFY2(failure->error == EHOSTUNREACH || failure->error == ETIMEDOUT,
             std::strerror(failure->error));
}

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
