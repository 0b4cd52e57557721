// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display reading the radio through Debian's rigctld at another address, and beside
// rigctld on the default ports, inside a network namespace of the test's own: its loopback is
// brought up with an address of a "shack computer" beside 127.0.0.1, and nftables drops the
// server's packets as a network does. Nothing here listens on a port of the machine's own
// network. Skipped where the test may not make a namespace (it needs CAP_SYS_ADMIN, root in CI).
#include "childprocess.h"
#include "facepainter.h"
#include "radiosimprocess.h"
#include "rundisplay.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sched.h>

namespace {

constexpr int settleLimitMs = 5000;
// The shack computer's address, on the namespace's loopback.
const QString shackHost = QStringLiteral("10.77.0.1");

QString readout(const DialWindow& window, const char* name)
{
    return window.findChild<QLineEdit*>(name)->text();
}

bool drawnGrey(const DialWindow& window)
{
    return window.findChild<QLineEdit*>("Text1")->palette().color(QPalette::Text) ==
           facepaint::toColour(facepaint::staleText);
}

// Runs a command of the system to its end; its exit code, -1 when it could not run.
int run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(5000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestRemoteServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsThroughRigctldAtAnotherAddress();
    void findsRigctldsProtocolOnTheNextPort();
    void passesOverTheDummyRigForTheSerialRadio();
    void serversThatNeverAnswerHoldUpNothing();

private:
    // rigctld of Hamlib's `model` (the simulated TS-590SG at `link` for a radio) at host:port.
    void startRigctld(const QString& model, const QString& link, const QString& host, int port);
    void startDisplay(const QString& device, std::vector<ServerAddress> servers, bool alone);

    QTemporaryDir m_dir;
    QString m_skip; // why the namespace could not be made
    RadioSimProcess m_radio;
    QProcess m_rigctld;
    std::unique_ptr<DisplayProgram> m_display;
};

void TestRemoteServer::initTestCase()
{
    loadFaceResources();
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable("rigctld").isEmpty())
        m_skip = "rigctld is not installed (Debian's libhamlib-utils; scripts/install-deps)";
    else if (QStandardPaths::findExecutable("nft").isEmpty())
        m_skip = "nft is not installed (Debian's nftables; scripts/install-deps)";
    else if (::unshare(CLONE_NEWNET) != 0)
        m_skip = QStringLiteral("no network namespace of the test's own: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
    else if (run("ip", {"link", "set", "lo", "up"}) != 0 ||
             run("ip", {"addr", "add", shackHost + "/32", "dev", "lo"}) != 0)
        m_skip = "the namespace's loopback could not be set up";
}

void TestRemoteServer::init()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
}

void TestRemoteServer::cleanup()
{
    m_display.reset();
    stopChild(m_rigctld);
    m_radio.stop();
    run("nft", {"flush", "ruleset"});
}

void TestRemoteServer::startRigctld(const QString& model, const QString& link, const QString& host,
                                    int port)
{
    QStringList options{"-m", model, "-T", host, "-t", QString::number(port)};
    if (!link.isEmpty()) {
        if (!m_radio.isRunning())
            QVERIFY(m_radio.start(link, {"--stdin", "--radio", "ts590sg"}));
        options << "-r" << link << "-s"
                << "115200";
    }
    m_rigctld.setWorkingDirectory(m_dir.path());
    m_rigctld.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_rigctld.setStandardOutputFile(QProcess::nullDevice());
    m_rigctld.start(QStandardPaths::findExecutable("rigctld"), options);
    QVERIFY(m_rigctld.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(host, quint16(port));
        if (probe.waitForConnected(200))
            break;
        QVERIFY2(waited.elapsed() < settleLimitMs && m_rigctld.state() == QProcess::Running,
                 "rigctld did not come up");
        QTest::qWait(50);
    }
}

void TestRemoteServer::startDisplay(const QString& device, std::vector<ServerAddress> servers,
                                    bool alone)
{
    m_display = std::make_unique<DisplayProgram>(
        PortSearch::pinned(QFile::encodeName(device).toStdString()), std::move(servers), alone);
    m_display->window.load();
    m_display->window.show();
}

void TestRemoteServer::readsThroughRigctldAtAnotherAddress()
{
    startRigctld("2037", m_dir.filePath("radio"), shackHost, rigctldPort);
    // As with --server 10.77.0.1: no port, so rigctld's, the next one and flrig's are looked at.
    QElapsedTimer clock;
    clock.start();
    startDisplay("/dev/null", serversAt(shackHost.toStdString()), true);
    const QString server = "rigctld at " + shackHost + ":4532";
    const QString answering = "Port 1: " + server + ", TS-590SG, radio answering";
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering, settleLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(readout(m_display->window, "Text1"), QString("14.07000"),
                              settleLimitMs);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(readout(m_display->window, "StatusLine"), "TS-590SG · " + server);
    QVERIFY(!drawnGrey(m_display->window));

    // The server's packets dropped, both ways: grey within 1.5 s, and the status says so. The
    // window answers at once throughout: its thread never waits on the network.
    const QString drop = QStringLiteral(
        "add table inet loss; "
        "add chain inet loss in { type filter hook input priority 0; }; "
        "add rule inet loss in tcp sport 4532 drop; add rule inet loss in tcp dport 4532 drop");
    clock.restart();
    QCOMPARE(run("nft", {drop}), 0);
    // A click queued as the window system queues one, answered as the event loop comes round.
    auto* lights = m_display->window.findChild<QPushButton*>("Command2");
    qint64 slowestClick = 0;
    while (!drawnGrey(m_display->window) && clock.elapsed() < settleLimitMs) {
        const bool lit = m_display->window.face().backlight().visible();
        QElapsedTimer answer;
        answer.start();
        QMetaObject::invokeMethod(lights, &QPushButton::click, Qt::QueuedConnection);
        while (m_display->window.face().backlight().visible() == lit && answer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        slowestClick = std::max(slowestClick, answer.elapsed());
        QTest::qWait(20);
    }
    const qint64 grey = clock.elapsed();
    qInfo("packets dropped: grey after %lld ms; slowest click answered in %lld ms", grey,
          slowestClick);
    QVERIFY2(grey < 1500, qPrintable(QString::number(grey)));
    // Within a frame, with room for a loaded machine: the window's thread never waits.
    QVERIFY2(slowestClick < 50, qPrintable(QString::number(slowestClick)));
    QVERIFY2(m_display->window.portSummary().startsWith("Port 1: " + server + ", no answer since"),
             qPrintable(m_display->window.portSummary()));

    // Silent for seconds: the server is left and looked for again, and the status says that.
    QTRY_VERIFY2_WITH_TIMEOUT(m_display->window.portSummary().contains(server + ", gone"),
                              qPrintable(m_display->window.portSummary()), settleLimitMs);
    QTest::qWait(1500);
    QVERIFY2(m_display->window.portSummary().contains(server + ", gone"),
             qPrintable(m_display->window.portSummary()));

    // Flowing again: read within 2 s, however the connection fared meanwhile.
    QCOMPARE(run("nft", {"flush", "ruleset"}), 0);
    clock.restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering, settleLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!drawnGrey(m_display->window), settleLimitMs);
    qInfo("packets flowing again: read after %lld ms", qlonglong(clock.elapsed()));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // No serial device was ever port 1.
    QVERIFY(!m_display->window.portSummary().contains("/dev/"));

    // The server stopped, and started again: told gone, then read within 2 s of its return.
    m_rigctld.terminate();
    QVERIFY(m_rigctld.waitForFinished(3000));
    QTRY_VERIFY2_WITH_TIMEOUT(m_display->window.portSummary().contains(server + ", gone"),
                              qPrintable(m_display->window.portSummary()), settleLimitMs);
    startRigctld("2037", m_dir.filePath("radio"), shackHost, rigctldPort);
    clock.restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering, settleLimitMs);
    qInfo("server started again: read after %lld ms", qlonglong(clock.elapsed()));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestRemoteServer::findsRigctldsProtocolOnTheNextPort()
{
    // A program that serves rigctld's protocol beside rigctld listens on 4533: read with no
    // setting, ahead of the serial port the search would open otherwise.
    startRigctld("2037", m_dir.filePath("radio"), "127.0.0.1", rigctldNextPort);
    startDisplay("/dev/null", defaultServers(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(),
                              QString("Port 1: rigctld at localhost:4533, TS-590SG, radio "
                                      "answering"),
                              settleLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(readout(m_display->window, "Text1"), QString("14.07000"),
                              settleLimitMs);
}

void TestRemoteServer::passesOverTheDummyRigForTheSerialRadio()
{
    // rigctld left running with Hamlib's dummy rig (7.100 MHz LSB) and the real radio on a free
    // serial port: the radio is read within 3 s, and the dummy is named as passed over.
    startRigctld("1", {}, "127.0.0.1", rigctldPort);
    const QString link = m_dir.filePath("radio");
    QVERIFY(m_radio.start(link, {"--stdin", "--radio", "ts590sg"}));
    QElapsedTimer clock;
    clock.start();
    startDisplay(link, defaultServers(), false);
    QTRY_COMPARE_WITH_TIMEOUT(readout(m_display->window, "Text1"), QString("14.07000"),
                              settleLimitMs);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    const QString summary = m_display->window.portSummary();
    QVERIFY2(summary.startsWith("Port 1: " + link), qPrintable(summary));
    QVERIFY2(summary.contains("rigctld at localhost:4532 (not a radio)"), qPrintable(summary));
    QVERIFY(!readout(m_display->window, "Text1").startsWith("7.1"));
}

void TestRemoteServer::serversThatNeverAnswerHoldUpNothing()
{
    // Listeners that accept and never answer on every default address: the serial radio is read
    // as soon as without them.
    const QString link = m_dir.filePath("radio");
    QVERIFY(m_radio.start(link, {"--stdin", "--radio", "ts590sg"}));
    const auto firstReading = [this, &link]() -> qint64 {
        QElapsedTimer clock;
        clock.start();
        startDisplay(link, defaultServers(), false);
        while (readout(m_display->window, "Text1") != "14.07000" && clock.elapsed() < settleLimitMs)
            QTest::qWait(2);
        const qint64 elapsed = clock.elapsed();
        m_display.reset();
        return elapsed;
    };
    const qint64 alone = firstReading();
    std::vector<std::unique_ptr<QTcpServer>> hanging;
    for (const auto host : {QHostAddress::LocalHost, QHostAddress::LocalHostIPv6}) {
        for (const int port : {rigctldPort, rigctldNextPort, flrigPort}) {
            hanging.push_back(std::make_unique<QTcpServer>());
            QVERIFY(hanging.back()->listen(host, quint16(port)));
        }
    }
    const qint64 beside = firstReading();
    qInfo("first reading of the serial radio: %lld ms alone, %lld ms beside six servers that "
          "never answer",
          alone, beside);
    QVERIFY2(beside < settleLimitMs, "the serial radio was not read");
    // Roomy: the step's own bound is tested to 50 ms where the clock is the test's.
    QVERIFY2(beside < alone + 250, qPrintable(QString::number(beside)));
}

QTEST_MAIN(TestRemoteServer)
#include "tst_remoteserver.moc"
