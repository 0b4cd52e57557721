// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display beside a rig server it does not look at and cannot see: Debian's rigctld run
// as the user nobody, serving the radio simulator on the display's own port over a port of its
// own, started and stopped again and again while the display reads the radio. The display, root
// without CAP_SYS_PTRACE, cannot read rigctld's open files: it learns of rigctld from the device
// node alone, steps aside at its open and comes back at its close, and rigctld's own client reads
// every answer right.
#include "emulation.h"
#include "openwatch.h"
#include "ptracedropped.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "standinserver.h"

#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// Generous, for what has no limit of its own: CI machines are slow and shared, and an emulator
// slower still.
const int settleLimitMs = allowanceMs(5000);
constexpr int rigctldStarts = 4;
// rigctld answers from a cache for about a second: reads this far apart reach the radio.
constexpr int readsPerStart = 3;
constexpr int readPauseMs = 600;

QString frequencyShown(const DialWindow& window)
{
    return window.findChild<QLineEdit*>("Text1")->text();
}

// One read of the frequency by rigctld's client, in rigctld's plain protocol.
QByteArray readFrequency(QTcpSocket& client)
{
    client.write("f\n");
    if (!client.waitForBytesWritten(1000))
        return "not written";
    while (!client.canReadLine()) {
        if (!client.waitForReadyRead(3000))
            return "no answer";
    }
    return client.readLine();
}

} // namespace

class TestHiddenRigServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rigctldAsAnotherUserComesAndGoes();

private:
    // rigctld as nobody, serving the simulator at m_link on a port of its own, with m_client
    // connected once it listens.
    void startRigctld();
    void stopRigctld();
    // Every one of rigctld's client's reads of the frequency is right, a cache's life apart.
    void clientReadsRight();
    void startDisplay();

    QString m_rigctld;
    QString m_setpriv;
    std::optional<PtraceDropped> m_blind;
    QTemporaryDir m_folder;
    QString m_link;
    RadioSimProcess m_radio;
    QProcess m_server;
    QTcpSocket m_client;
    std::unique_ptr<DisplayProgram> m_display;
};

void TestHiddenRigServer::initTestCase()
{
    loadFaceResources();
    QVERIFY(m_folder.isValid());
    m_link = m_folder.filePath("radio");
    m_rigctld = QStandardPaths::findExecutable("rigctld");
    m_setpriv = QStandardPaths::findExecutable("setpriv");
}

void TestHiddenRigServer::init()
{
    if (m_rigctld.isEmpty())
        QSKIP("rigctld is not installed (Debian's libhamlib-utils; scripts/install-deps adds it)");
    if (m_setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is not installed, to run rigctld as nobody");
    // The poller's thread, started with the display, is as blind as this one.
    m_blind.emplace();
    if (!m_blind->dropped())
        QSKIP("needs root, to run rigctld as nobody and to drop CAP_SYS_PTRACE");
    QVERIFY(m_radio.start(m_link, {"--stdin", "--radio", "ts590sg"}));
    // nobody's to open, through the link in the test's folder
    QCOMPARE(::chmod(QFile::encodeName(m_folder.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_link).constData(), 0666), 0);
}

void TestHiddenRigServer::cleanup()
{
    m_display.reset();
    stopRigctld();
    m_radio.stop();
    m_blind.reset();
}

void TestHiddenRigServer::startRigctld()
{
    const int port = freeLoopbackPort();
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    // Hamlib's model 2037 is the TS-590SG, at the simulator's 115200 bit/s.
    m_server.start(m_setpriv,
                   {"--reuid=65534", "--regid=65534", "--clear-groups", m_rigctld, "-m", "2037",
                    "-r", m_link, "-s", "115200", "-T", "127.0.0.1", "-t", QString::number(port)});
    QVERIFY(m_server.waitForStarted());
    // It listens once it has opened the radio.
    const auto connected = [this, port] {
        m_client.abort();
        m_client.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        return m_client.waitForConnected(200);
    };
    QTRY_VERIFY_WITH_TIMEOUT(connected(), settleLimitMs);
}

void TestHiddenRigServer::stopRigctld()
{
    // Hamlib 4.6's rigctld exits only once its clients have hung up.
    m_client.abort();
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(settleLimitMs))
        m_server.kill();
    m_server.waitForFinished(settleLimitMs);
}

void TestHiddenRigServer::clientReadsRight()
{
    for (int read = 0; read < readsPerStart; ++read) {
        QCOMPARE(readFrequency(m_client), QByteArray("14070000\n"));
        QTest::qWait(readPauseMs);
    }
}

void TestHiddenRigServer::startDisplay()
{
    m_display = std::make_unique<DisplayProgram>(
        PortSearch::pinned(QFile::encodeName(m_link).toStdString()));
    m_display->window.load();
}

void TestHiddenRigServer::rigctldAsAnotherUserComesAndGoes()
{
    startDisplay();
    QTRY_COMPARE_WITH_TIMEOUT(frequencyShown(m_display->window), "14.07000", settleLimitMs);
    const QString stepped = "is in use by another program; it is read again when that program "
                            "closes it";
    for (int start = 0; start < rigctldStarts; ++start) {
        startRigctld();
        QTRY_VERIFY2_WITH_TIMEOUT(m_display->window.portSummary().contains(stepped),
                                  qPrintable(m_display->window.portSummary()), settleLimitMs);
        // Meanwhile the display waits without opening the device, which would raise its modem
        // lines under rigctld; rigctld's exclusive flag would have it closed again at once.
        const OpenWatch opens(QFile::encodeName(m_link).toStdString());
        clientReadsRight();
        QCOMPARE(opens.opens(), 0);
        stopRigctld();

        // Read again once rigctld has closed the device.
        QVERIFY(m_radio.send("freq 7.07" + QByteArray::number(start)));
        QTRY_COMPARE_WITH_TIMEOUT(frequencyShown(m_display->window),
                                  "7.07" + QString::number(start) + "00", settleLimitMs);
        QVERIFY(m_radio.send("freq 14.070000"));
    }
}

QTEST_MAIN(TestHiddenRigServer)
#include "tst_hiddenrigserver.moc"
