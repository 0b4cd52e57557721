// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display beside a rig server it does not look at and cannot see: Debian's rigctld run
// as the user nobody, serving the radio simulator on the display's own port over a port of its
// own, started and stopped again and again while the display reads the radio. The display, root
// without CAP_SYS_PTRACE, cannot read rigctld's open files: it learns of rigctld from the device
// node alone, steps aside at its open and comes back at its close, and rigctld's own client reads
// every answer right.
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

#include <optional>

#include <sys/stat.h>

namespace {

// Generous, for what has no limit of its own: CI machines are slow and shared.
constexpr int settleLimitMs = 5000;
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
    void initTestCase() { loadFaceResources(); }
    void rigctldAsAnotherUserComesAndGoes();
};

void TestHiddenRigServer::rigctldAsAnotherUserComesAndGoes()
{
    const QString rigctld = QStandardPaths::findExecutable("rigctld");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (rigctld.isEmpty())
        QSKIP("rigctld is not installed (Debian's libhamlib-utils; scripts/install-deps adds it)");
    if (setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is not installed, to run rigctld as nobody");
    // The poller's thread, started with the display, is as blind as this one.
    const PtraceDropped blind;
    if (!blind.dropped())
        QSKIP("needs root, to run rigctld as nobody and to drop CAP_SYS_PTRACE");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString link = folder.filePath("radio");
    RadioSimProcess radio;
    QVERIFY(radio.start(link, {"--stdin", "--radio", "ts590sg"}));
    // nobody's to open, through the link in the test's folder
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(link).constData(), 0666), 0);
    DisplayProgram display(PortSearch::pinned(QFile::encodeName(link).toStdString()));
    display.window.load();
    QTRY_COMPARE_WITH_TIMEOUT(frequencyShown(display.window), "14.07000", settleLimitMs);

    const QString stepped = "is in use by another program; it is read again when that program "
                            "closes it";
    for (int start = 0; start < rigctldStarts; ++start) {
        const int port = freeLoopbackPort();
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setStandardOutputFile(QProcess::nullDevice());
        // Hamlib's model 2037 is the TS-590SG, at the simulator's 115200 bit/s.
        server.start(setpriv,
                     {"--reuid=65534", "--regid=65534", "--clear-groups", rigctld, "-m", "2037",
                      "-r", link, "-s", "115200", "-T", "127.0.0.1", "-t", QString::number(port)});
        QVERIFY(server.waitForStarted());
        // It listens once it has opened the radio.
        QTcpSocket client;
        const auto connected = [&client, port] {
            client.abort();
            client.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            return client.waitForConnected(200);
        };
        QTRY_VERIFY_WITH_TIMEOUT(connected(), settleLimitMs);
        QTRY_VERIFY2_WITH_TIMEOUT(display.window.portSummary().contains(stepped),
                                  qPrintable(display.window.portSummary()), settleLimitMs);
        // Meanwhile the display waits without opening the device, which would raise its modem
        // lines under rigctld; rigctld's exclusive flag would have it closed again at once.
        const OpenWatch opens(QFile::encodeName(link).toStdString());
        for (int read = 0; read < readsPerStart; ++read) {
            QCOMPARE(readFrequency(client), QByteArray("14070000\n"));
            QTest::qWait(readPauseMs);
        }
        QCOMPARE(opens.opens(), 0);
        // Hamlib 4.6's rigctld exits only once its clients have hung up.
        client.disconnectFromHost();
        server.terminate();
        QVERIFY(server.waitForFinished(settleLimitMs));

        // Read again once rigctld has closed the device.
        QVERIFY(radio.send("freq 7.07" + QByteArray::number(start)));
        QTRY_COMPARE_WITH_TIMEOUT(frequencyShown(display.window),
                                  "7.07" + QString::number(start) + "00", settleLimitMs);
        QVERIFY(radio.send("freq 14.070000"));
    }
}

QTEST_MAIN(TestHiddenRigServer)
#include "tst_hiddenrigserver.moc"
