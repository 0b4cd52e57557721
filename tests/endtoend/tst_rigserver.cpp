// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display beside a rig server that shares the radio with other programs: Debian's
// rigctld serving the radio simulator over a pseudo-terminal, and flrig's XML-RPC played by the
// test. Every server listens on an ephemeral loopback port handed to the display, never on a
// server's default port: other tests start the display meanwhile.
#include "childprocess.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "standinserver.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Generous, for what has no limit of its own: CI machines are slow and shared.
constexpr int settleLimitMs = 5000;

QString readout(const DialWindow& window, const char* name)
{
    return window.findChild<QLineEdit*>(name)->text();
}

// VFO, frequency and mode readouts: "VFO A | 14.07000 | CW".
QString shown(const DialWindow& window)
{
    return readout(window, "Text2") + " | " + readout(window, "Text1") + " | " +
           readout(window, "Text3");
}

} // namespace

class TestRigServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void readsThroughRigctldBesideItsOtherClients();
    void readsThroughFlrig();

private:
    // The simulated TS-590SG at `link`, and rigctld serving it on an ephemeral port.
    void startRigctld(const QString& link);
    void startDisplay(const QString& link, std::vector<ServerAddress> servers);

    QTemporaryDir m_dir;
    RadioSimProcess m_radio;
    QProcess m_rigctld;
    int m_port = 0;
    std::unique_ptr<DisplayProgram> m_display;
};

void TestRigServer::initTestCase()
{
    loadFaceResources();
    QVERIFY(m_dir.isValid());
}

void TestRigServer::cleanup()
{
    m_display.reset();
    stopChild(m_rigctld);
    m_radio.stop();
}

void TestRigServer::startRigctld(const QString& link)
{
    const QString rigctld = QStandardPaths::findExecutable("rigctld");
    if (rigctld.isEmpty())
        QSKIP("rigctld is not installed (Debian's libhamlib-utils; scripts/install-deps adds it)");
    QVERIFY(m_radio.start(link, {"--stdin", "--radio", "ts590sg"}));
    m_port = freeLoopbackPort();
    m_rigctld.setWorkingDirectory(m_dir.path());
    m_rigctld.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_rigctld.setStandardOutputFile(QProcess::nullDevice());
    // Hamlib's model 2037 is the TS-590SG, at the simulator's 115200 bit/s.
    m_rigctld.start(rigctld, {"-m", "2037", "-r", link, "-s", "115200", "-T", "127.0.0.1", "-t",
                              QString::number(m_port)});
    QVERIFY(m_rigctld.waitForStarted());
    // It listens once it has opened the radio.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
        if (probe.waitForConnected(200))
            break;
        QVERIFY2(waited.elapsed() < settleLimitMs && m_rigctld.state() == QProcess::Running,
                 "rigctld did not come up");
        QTest::qWait(50);
    }
}

void TestRigServer::startDisplay(const QString& link, std::vector<ServerAddress> servers)
{
    m_display = std::make_unique<DisplayProgram>(
        PortSearch::pinned(QFile::encodeName(link).toStdString()), std::move(servers));
    m_display->window.load();
    m_display->window.show();
}

void TestRigServer::readsThroughRigctldBesideItsOtherClients()
{
    const QString link = m_dir.filePath("radio");
    startRigctld(link);
    QElapsedTimer sinceStart;
    sinceStart.start();
    startDisplay(link, {{ServerProtocol::Rigctld, "127.0.0.1", m_port}});
    const QString server = QStringLiteral("rigctld at localhost:%1").arg(m_port);
    const QString answering = "Port 1: " + server + ", TS-590SG, radio answering";
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering, settleLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "VFO A | 14.07000 | CW", settleLimitMs);
    QCOMPARE(readout(m_display->window, "StatusLine"), "TS-590SG · " + server);
    QVERIFY2(sinceStart.elapsed() < 2000, qPrintable(QString::number(sinceStart.elapsed())));
    qInfo("read through rigctld %lld ms after the display started",
          qlonglong(sinceStart.elapsed()));

    // Another client of rigctld reads twice a second meanwhile, in its plain protocol, and
    // every read is right; the display follows the radio through the server.
    QTcpSocket other;
    other.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
    QVERIFY(other.waitForConnected(2000));
    const auto otherReads = [&other]() -> QByteArray {
        other.write("f\n");
        if (!other.waitForBytesWritten(1000))
            return "not written";
        while (!other.canReadLine()) {
            if (!other.waitForReadyRead(2000))
                return "no answer";
        }
        return other.readLine();
    };
    QVERIFY(m_radio.send("freq 7.074000\nmode D"));
    // rigctld answers from its own cache for a while after a change (500 ms in Hamlib 4.5,
    // about a second in 4.6), to every client alike: the first reads may still be the old one.
    QTRY_COMPARE_WITH_TIMEOUT(otherReads(), QByteArray("7074000\n"), settleLimitMs);
    for (int read = 0; read < 6; ++read) {
        QTest::qWait(500);
        QCOMPARE(otherReads(), QByteArray("7074000\n"));
        // The serial device was never the display's port 1.
        QCOMPARE(m_display->window.portSummary(), answering);
    }
    QCOMPARE(shown(m_display->window), "VFO A | 7.07400 | USB-D");

    // rigctld stopped: told, and the radio read on its serial port, now free, within 3 s. Hamlib
    // 4.6's rigctld exits only once its clients have hung up, so the other client does first.
    other.disconnectFromHost();
    QElapsedTimer sinceStop;
    sinceStop.start();
    m_rigctld.terminate();
    QVERIFY(m_rigctld.waitForFinished(3000));
    QTRY_VERIFY_WITH_TIMEOUT(m_display->window.portSummary().contains(server + " went away") ||
                                 m_display->window.portSummary().contains(server + ", gone"),
                             settleLimitMs);
    const QString serial = "Port 1: " + link + ", TS-590SG at 115200 bit/s, radio answering";
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), serial, settleLimitMs);
    QVERIFY2(sinceStop.elapsed() < 3000, qPrintable(QString::number(sinceStop.elapsed())));
    qInfo("read on the serial port %lld ms after rigctld stopped", qlonglong(sinceStop.elapsed()));
    QVERIFY(m_radio.send("freq 21.074000"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "VFO A | 21.07400 | USB-D", settleLimitMs);
}

void TestRigServer::readsThroughFlrig()
{
    // flrig's documented methods, answered as flrig answers them for a TS-590SG on USB-D.
    StandInServer flrig(StandInServer::Framing::Http, [](const std::string& request) {
        if (request.find("rig.get_AB") != std::string::npos)
            return xmlRpcResponse("B");
        if (request.find("rig.get_vfo") != std::string::npos)
            return xmlRpcResponse("10136000");
        if (request.find("rig.get_mode") != std::string::npos)
            return xmlRpcResponse("USB-D");
        if (request.find("rig.get_xcvr") != std::string::npos)
            return xmlRpcResponse("TS-590SG");
        return xmlRpcResponse("");
    });
    QElapsedTimer sinceStart;
    sinceStart.start();
    startDisplay(m_dir.filePath("no-radio"),
                 {{ServerProtocol::Rigctld, "127.0.0.1", freeLoopbackPort()},
                  flrig.address(ServerProtocol::Flrig)});
    const QString server = QStringLiteral("flrig at localhost:%1").arg(flrig.port());
    // flrig answers from its own cache, and the status says so.
    const QString flrigCache =
        QStringLiteral("; the values are the server's own cache, which it keeps while its radio "
                       "is off");
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(),
                              "Port 1: " + server + ", TS-590SG, radio answering" + flrigCache,
                              settleLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "VFO B | 10.13600 | USB-D", settleLimitMs);
    QVERIFY2(sinceStart.elapsed() < 2000, qPrintable(QString::number(sinceStart.elapsed())));
    for (const std::string& request : flrig.questions())
        QVERIFY2(request.find("rig.get_") != std::string::npos, request.c_str());

    flrig.stop();
    QTRY_VERIFY_WITH_TIMEOUT(m_display->window.portSummary().contains(server),
                             settleLimitMs); // gone, then beside the serial port looked for
    QTRY_VERIFY_WITH_TIMEOUT(!m_display->window.portSummary().startsWith("Port 1: " + server + ","),
                             settleLimitMs);
}

QTEST_MAIN(TestRigServer)
#include "tst_rigserver.moc"
