// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display reading the simulated radio through Debian's flrig, the real program, as a
// station runs it: flrig opens the radio's pseudo-terminal and serves it on its fixed XML-RPC
// port, 12345, where the display looks for it by itself. No test may take a server's default
// port on the machine while other tests start the display, so this one runs in a network of its
// own (networknamespace.h), made before anything starts; flrig, a window program, draws on a
// virtual X server of the test's own.
#include "childprocess.h"
#include "emulation.h"
#include "networknamespace.h"
#include "radiosimprocess.h"
#include "rundisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// Generous, for what has no limit of its own: starting an X server and flrig on a shared machine.
constexpr int settleLimitMs = 15000;
// How soon a new frequency on the radio reaches the readout through flrig, which reads the
// radio's frequency several times a second and is asked ten times a second.
constexpr int followLimitMs = 2000;

// The simulated radio, a TS-590SG at 115200 bit/s, by flrig's name for it, and what the display
// calls the server it reads it through. flrig's TS-480 sets menu items at its start, which the
// simulator answers "?;", where a real radio says nothing; flrig 2.0 then hears no radio.
const QString transceiver = QStringLiteral("TS-590SG");
const QString server = QStringLiteral("flrig at localhost:12345");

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

// The installed flrig's version, as it says it: "Version: 1.4.7".
QByteArray flrigVersion()
{
    QProcess flrig;
    flrig.start(QStringLiteral("flrig"), {"--version"});
    if (!flrig.waitForFinished(5000))
        return {};
    const QByteArray said = flrig.readAllStandardOutput().trimmed();
    const QByteArray label = "Version: ";
    return said.startsWith(label) ? said.mid(label.size()) : QByteArray();
}

// A child that dies with the test, also when the test itself is killed or crashes.
void endsWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// flrig's preferences as flrig writes them (FLTK's format): flrig.prefs names the transceiver,
// and a file of the transceiver's name its serial port and speed, the 10th of flrig's speeds
// (300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, ...), under the name of 1.4.7
// (Debian 12) and of 2.0 (Debian 13). flrig reads the transceiver's file only when it carries
// flrig's `version`, and offers only the devices it lists itself: /dev/pts/N, not a link to one.
// With them it opens the radio at its start, without its setup window.
bool writeFlrigPreferences(const QString& folder, const QByteArray& version, const QString& device)
{
    const auto write = [&folder](const QString& application, const QByteArray& settings) {
        QFile file(folder + '/' + application + ".prefs");
        const QByteArray text = "; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n"
                                "; application: " +
                                application.toLatin1() + "\n\n[.]\n\n" + settings;
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    return write("flrig", "xcvr_name:" + transceiver.toLatin1() + "\n") &&
           write(transceiver, "version:" + version +
                                  "\nxcvr_serial_port:" + QFile::encodeName(device) +
                                  "\ncomm_baudrate:9\nserial_baudrate:9\n");
}

} // namespace

class TestRealFlrig : public QObject
{
    Q_OBJECT

public:
    // `isolation` is why the test has no network of its own, or empty when it has.
    explicit TestRealFlrig(QString isolation) : m_isolation(std::move(isolation)) {}

private slots:
    void initTestCase();
    void cleanup();
    void readsTheRadioThroughFlrig();

private:
    void startXServer();
    void startFlrig(const QString& device);

    const QString m_isolation;
    QTemporaryDir m_dir;
    QProcess m_xServer;
    QString m_xDisplay;
    RadioSimProcess m_radio;
    QProcess m_flrig;
    std::unique_ptr<DisplayProgram> m_display;
};

void TestRealFlrig::initTestCase()
{
    if (!m_isolation.isEmpty())
        QSKIP(qPrintable("flrig listens on the port other tests' displays look at, so it runs "
                         "only in a network of the test's own, which this machine refused: " +
                         m_isolation + " (run the test as root)"));
    if (QStandardPaths::findExecutable("flrig").isEmpty())
        QSKIP("flrig is not installed (Debian's flrig; scripts/install-deps adds it)");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed (Debian's xvfb; scripts/install-deps adds it)");
    loadFaceResources();
    QVERIFY(m_dir.isValid());
}

void TestRealFlrig::cleanup()
{
    // The display lets go of flrig before flrig goes, and flrig of the radio before the radio.
    m_display.reset();
    stopChild(m_flrig);
    m_radio.stop();
    stopChild(m_xServer);
}

void TestRealFlrig::startXServer()
{
    endsWithTheTest(m_xServer);
    m_xServer.setProcessChannelMode(QProcess::SeparateChannels);
    m_xServer.setStandardErrorFile(m_dir.filePath("xvfb.log"));
    // It picks a free display and says which on its standard output.
    m_xServer.start(QStringLiteral("Xvfb"),
                    {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    QVERIFY(m_xServer.waitForStarted());
    while (!m_xServer.canReadLine())
        QVERIFY2(m_xServer.waitForReadyRead(allowanceMs(settleLimitMs)), "Xvfb named no display");
    m_xDisplay = ':' + QString::fromLatin1(m_xServer.readLine()).trimmed();
}

void TestRealFlrig::startFlrig(const QString& device)
{
    const QString settings = m_dir.filePath("flrig");
    QVERIFY(QDir().mkpath(settings));
    const QByteArray version = flrigVersion();
    QVERIFY2(!version.isEmpty(), "flrig --version named no version");
    QVERIFY(writeFlrigPreferences(settings, version, device));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_xDisplay);
    environment.insert("HOME", m_dir.path());
    m_flrig.setProcessEnvironment(environment);
    endsWithTheTest(m_flrig);
    m_flrig.setStandardOutputFile(m_dir.filePath("flrig.log"));
    m_flrig.setStandardErrorFile(m_dir.filePath("flrig.log"), QIODevice::Append);
    m_flrig.start(QStringLiteral("flrig"), {"--config-dir", settings + '/'});
    QVERIFY(m_flrig.waitForStarted());
    // As on a station, flrig serves the radio before the display looks for it: flrig listens
    // only once it has heard the radio, and says why not in its own window otherwise.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(flrigPort));
        if (probe.waitForConnected(200))
            break;
        QVERIFY2(waited.elapsed() < allowanceMs(settleLimitMs) &&
                     m_flrig.state() == QProcess::Running,
                 "flrig did not serve the radio");
        QTest::qWait(100);
    }
}

void TestRealFlrig::readsTheRadioThroughFlrig()
{
    startXServer();
    const QString link = m_dir.filePath("radio");
    endsWithTheTest(m_radio.process());
    // Answering at once: flrig 2.0 reads each answer within a few milliseconds of asking, and
    // an answer to one of the reads the simulator refuses ("?;") that comes later is taken for
    // the answer to the next question, the frequency, and flrig hears no radio.
    QVERIFY(m_radio.start(link, {"--stdin", "--radio", "ts590sg", "--delay", "0"}));
    // Not flrig's own start values, 14.070 MHz USB, which it serves until it hears the radio.
    QVERIFY(m_radio.send("freq 14.074000\nmode 2"));
    startFlrig(QFileInfo(link).symLinkTarget());

    // The display as the program builds it, looking for rig servers where it always does; its
    // serial search is held to a device that is not there, as flrig has the radio's.
    m_display = std::make_unique<DisplayProgram>(
        PortSearch::pinned(QFile::encodeName(m_dir.filePath("no-radio")).toStdString()));
    m_display->window.load();
    m_display->window.show();
    // flrig answers from its own cache, and the status says so.
    const QString answering = "Port 1: " + server + ", " + transceiver +
                              ", radio answering; the values are the server's own cache, which "
                              "it keeps while its radio is off";
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering,
                              allowanceMs(settleLimitMs));
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "VFO A | 14.07400 | USB",
                              allowanceMs(settleLimitMs));
    QCOMPARE(readout(m_display->window, "StatusLine"), transceiver + " · " + server);

    // Changes on the radio are followed: a new band and mode, then a turn of the dial, timed.
    // flrig reads the radio's mode about once a second, its frequency several times a second.
    QVERIFY(m_radio.send("freq 7.030000\nmode 3"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "VFO A | 7.03000 | CW",
                              allowanceMs(settleLimitMs));
    QElapsedTimer sinceChange;
    sinceChange.start();
    QVERIFY(m_radio.send("freq 7.074000"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "VFO A | 7.07400 | CW",
                              allowanceMs(settleLimitMs));
    const qint64 followedMs = sinceChange.elapsed();
    qInfo("a turn of the dial shown %lld ms later, through flrig", qlonglong(followedMs));
    QCOMPARE(m_display->window.portSummary(), answering);
    SKIP_UNDER_EMULATION("how soon a change is shown measures the emulator");
    QVERIFY2(followedMs < followLimitMs, qPrintable(QString::number(followedMs)));
}

// The network is made before QApplication, whose threads would otherwise stay outside it.
int main(int argc, char* argv[])
{
    const std::string isolation = enterNetworkNamespace();
    QApplication application(argc, argv);
    TestRealFlrig test(QString::fromStdString(isolation));
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_realflrig.moc"
