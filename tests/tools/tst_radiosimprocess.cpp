// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The built simulator on a real pseudo-terminal, opened through its link with plain termios as
// the display opens its serial port.
#include "modemlinerecord.h"
#include "radiosimprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The display's end of the line: raw, 9600 8N1, through the simulator's link.
class LineEnd
{
public:
    explicit LineEnd(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios settings{};
        if (m_fd >= 0 && ::tcgetattr(m_fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::cfsetispeed(&settings, B9600);
            ::cfsetospeed(&settings, B9600);
            ::tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    ~LineEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Sets the line as the display does while it looks for the radio.
    bool setLine(int bitsPerSecond, int stopBits) const
    {
        termios settings{};
        if (::tcgetattr(m_fd, &settings) != 0)
            return false;
        const speed_t speed = bitsPerSecond == 4800     ? B4800
                              : bitsPerSecond == 19200  ? B19200
                              : bitsPerSecond == 38400  ? B38400
                              : bitsPerSecond == 57600  ? B57600
                              : bitsPerSecond == 115200 ? B115200
                                                        : B9600;
        ::cfsetispeed(&settings, speed);
        ::cfsetospeed(&settings, speed);
        if (stopBits == 2)
            settings.c_cflag |= CSTOPB;
        else
            settings.c_cflag &= ~CSTOPB;
        return ::tcsetattr(m_fd, TCSANOW, &settings) == 0;
    }
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool write(const QByteArray& text) const
    {
        return ::write(m_fd, text.constData(), text.size()) == text.size();
    }
    // Whatever arrives until `count` characters are in or the time is up.
    QByteArray read(int count, std::chrono::milliseconds limit) const
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < count && timer.elapsed() < limit.count()) {
            pollfd watched{m_fd, POLLIN, 0};
            if (::poll(&watched, 1, int(limit.count() - timer.elapsed())) <= 0)
                continue;
            char bytes[64];
            const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
            if (n <= 0)
                break;
            got.append(bytes, int(n));
        }
        return got;
    }

private:
    int m_fd;
};

} // namespace

class TestRadioSimProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answersPacedAndIsTunedFromLineAndStdin();
    void powerOnOptionsShapeTheRadio();
    void answersOnlyAtItsOwnLineSettings_data();
    void answersOnlyAtItsOwnLineSettings();
    void pacedAtItsOwnSpeed();
    void hangupFromStdinHangsUpTheLine();
    void stopSignalRemovesLink();
    void idlesWithoutSpinningWhileLineIsClosed();
    void refusesToReplaceARegularFile();
    void needsRtsAnswersOnlyWhileRtsIsRaised();
    void keysOnLinesTellsTransmitAndReceive();

private:
    // Appends records to the log of the emulated lines, as the display's process does.
    void logLines(const std::vector<modemlines::Record>& records);

    bool start(const QStringList& options = {"--stdin"});

    QTemporaryDir m_dir;
    QString m_link;
    RadioSimProcess m_radio;
};

void TestRadioSimProcess::init()
{
    QVERIFY(m_dir.isValid());
    m_link = m_dir.filePath("radio");
}

void TestRadioSimProcess::cleanup()
{
    if (m_radio.isRunning()) {
        m_radio.process().kill();
        m_radio.process().waitForFinished(3000);
    }
    QFile::remove(m_link);
}

bool TestRadioSimProcess::start(const QStringList& options)
{
    return m_radio.start(m_link, options);
}

void TestRadioSimProcess::logLines(const std::vector<modemlines::Record>& records)
{
    QFile log(m_dir.filePath(modemlines::logFile));
    QVERIFY(log.open(QIODevice::Append));
    for (const modemlines::Record& record : records)
        QVERIFY(log.write(QByteArray::fromStdString(modemlines::format(record) + '\n')) > 0);
}

void TestRadioSimProcess::answersPacedAndIsTunedFromLineAndStdin()
{
    // A link left behind by an earlier run is replaced.
    QVERIFY(QFile::link("/nonexistent/pts", m_link));
    QVERIFY(start());
    QVERIFY(QFileInfo(m_link).symLinkTarget().startsWith("/dev/pts/"));

    LineEnd line(m_link);
    QVERIFY(line.isOpen());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(line.write("FA;"));
    QCOMPARE(line.read(14, 2000ms), QByteArray("FA00014070000;"));
    // 14 characters at 9600 bit/s take 14.6 ms, plus the answer delay: a loose lower bound.
    QVERIFY2(timer.elapsed() >= 13, qPrintable(QString::number(timer.elapsed())));

    // Commands that arrive together are answered one after the other.
    QVERIFY(line.write("FB00050125000;FR1;FR;FB;MD;"));
    QCOMPARE(line.read(22, 2000ms), QByteArray("FR1;FB00050125000;MD3;"));

    // A script line on standard input tunes the receiving VFO, now B.
    QVERIFY(m_radio.send("freq 7.040000\nmode USB"));
    QByteArray reply;
    for (int attempt = 0; attempt < 100 && reply != "FB00007040000;MD2;"; ++attempt) {
        QVERIFY(line.write("FB;MD;"));
        reply = line.read(18, 1000ms);
    }
    QCOMPARE(reply, QByteArray("FB00007040000;MD2;"));
}

void TestRadioSimProcess::powerOnOptionsShapeTheRadio()
{
    // A radio without MD that leaves FB unanswered, from the first command on.
    QVERIFY(start({"--stdin", "--refuse", "MD", "--ignore", "FB"}));
    LineEnd line(m_link);
    QVERIFY(line.isOpen());
    QVERIFY(line.write("MD;FB;FA;"));
    QCOMPARE(line.read(16, 2000ms), QByteArray("?;FA00014070000;"));

    // Standard input puts it right again and tunes it to 23 cm in USB-D.
    QVERIFY(m_radio.send("answer all\nmode USB-D\nfreqa 1296.2"));
    const QByteArray tuned("MDD;FB00007040000;FA01296200000;");
    QByteArray reply;
    for (int attempt = 0; attempt < 100 && reply != tuned; ++attempt) {
        QVERIFY(line.write("MD;FB;FA;"));
        reply = line.read(int(tuned.size()), 1000ms);
    }
    QCOMPARE(reply, tuned);
}

void TestRadioSimProcess::answersOnlyAtItsOwnLineSettings_data()
{
    // The line is first set to speed and stop bits; where those are not the radio's, it must
    // stay silent, and answer once the line is set to `own`.
    QTest::addColumn<QStringList>("radio");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("ownSpeed");
    QTest::addColumn<int>("ownStopBits");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    const QStringList ft991a{"--stdin", "--radio", "ft991a"};
    const QStringList ic7300{"--stdin", "--radio", "ic7300"};
    const QByteArray idRead = QByteArray::fromHex("FEFE94E01900FD");
    const QByteArray idAnswer = QByteArray::fromHex("FEFEE0941900"
                                                    "94FD");
    QTest::newRow("ft991a at 38400 8N2")
        << ft991a << 38400 << 2 << 38400 << 2 << QByteArray("ID;FA;")
        << QByteArray("ID0670;FA014070000;");
    QTest::newRow("ft991a sent one stop bit")
        << ft991a << 38400 << 1 << 38400 << 2 << QByteArray("ID;") << QByteArray("ID0670;");
    QTest::newRow("ft991a at 9600")
        << ft991a << 9600 << 2 << 38400 << 2 << QByteArray("ID;") << QByteArray("ID0670;");
    QTest::newRow("trusdx at 38400")
        << QStringList{"--stdin", "--radio", "trusdx"} << 38400 << 1 << 38400 << 1
        << QByteArray("FR;ID;") << QByteArray("?;ID020;");
    QTest::newRow("speed option") << QStringList{"--stdin", "--speed", "19200"} << 9600 << 1
                                  << 19200 << 1 << QByteArray("FA;")
                                  << QByteArray("FA00014070000;");
    QTest::newRow("ic705 at 19200, no echo")
        << QStringList{"--stdin", "--radio", "ic705"} << 19200 << 1 << 19200 << 1
        << QByteArray::fromHex("FEFEA4E01900FD") << QByteArray::fromHex("FEFEE0A41900A4FD");
    QTest::newRow("ic7300 at 115200, echo first")
        << ic7300 << 115200 << 1 << 115200 << 1 << idRead << idRead + idAnswer;
    QTest::newRow("ic7300 at 19200, not even an echo")
        << ic7300 << 19200 << 1 << 115200 << 1 << idRead << idRead + idAnswer;
}

void TestRadioSimProcess::answersOnlyAtItsOwnLineSettings()
{
    QFETCH(QStringList, radio);
    QFETCH(int, speed);
    QFETCH(int, stopBits);
    QFETCH(int, ownSpeed);
    QFETCH(int, ownStopBits);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QVERIFY(start(radio));
    LineEnd line(m_link);
    QVERIFY(line.isOpen());

    QVERIFY(line.setLine(speed, stopBits));
    QVERIFY(line.write(command));
    if (speed != ownSpeed || stopBits != ownStopBits) {
        QCOMPARE(line.read(1, 300ms), QByteArray());
        QVERIFY(line.setLine(ownSpeed, ownStopBits));
        QVERIFY(line.write(command));
    }
    QCOMPARE(line.read(int(reply.size()), 2000ms), reply);
}

void TestRadioSimProcess::pacedAtItsOwnSpeed()
{
    // 4800 8N2: eleven characters of "FA14070000;" take 25.2 ms, where 9600 8N1 takes 11.5 ms.
    QVERIFY(start({"--stdin", "--radio", "ft950", "--delay", "0"}));
    LineEnd line(m_link);
    QVERIFY(line.isOpen());
    QVERIFY(line.setLine(4800, 2));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(line.write("FA;"));
    QCOMPARE(line.read(11, 2000ms), QByteArray("FA14070000;"));
    QVERIFY2(timer.elapsed() >= 24, qPrintable(QString::number(timer.elapsed())));
}

void TestRadioSimProcess::hangupFromStdinHangsUpTheLine()
{
    QVERIFY(start());
    LineEnd line(m_link);
    QVERIFY(line.isOpen());
    QVERIFY(m_radio.send("hangup"));

    pollfd watched{line.fd(), POLLIN, 0};
    QCOMPARE(::poll(&watched, 1, 5000), 1);
    QVERIFY2(watched.revents & (POLLHUP | POLLERR), qPrintable(QString::number(watched.revents)));
    QVERIFY(m_radio.process().waitForFinished(5000));
    QCOMPARE(m_radio.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_radio.process().exitCode(), 0);
    QVERIFY(!QFileInfo(m_link).isSymLink());
}

void TestRadioSimProcess::stopSignalRemovesLink()
{
    QVERIFY(start({"--tour"}));
    QVERIFY(QFileInfo(m_link).isSymLink());
    m_radio.process().terminate(); // SIGTERM
    QVERIFY(m_radio.process().waitForFinished(5000));
    QCOMPARE(m_radio.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_radio.process().exitCode(), 0);
    QVERIFY(!QFileInfo(m_link).isSymLink());
}

void TestRadioSimProcess::idlesWithoutSpinningWhileLineIsClosed()
{
    QVERIFY(start());
    {
        // The display opens the line, asks once and closes it again.
        LineEnd line(m_link);
        QVERIFY(line.write("FR;"));
        QCOMPARE(line.read(4, 2000ms), QByteArray("FR0;"));
    }
    const auto cpuTicks = [this] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_radio.process().processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1LL;
        // Fields 14 and 15, after the command name in parentheses: user and system time.
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        return fields.value(11).toLongLong() + fields.value(12).toLongLong();
    };
    const long long before = cpuTicks();
    QTest::qWait(1000);
    const long long used = cpuTicks() - before;
    QVERIFY(before >= 0);
    // A read loop spinning on the master would burn the whole second; idling burns nothing.
    QVERIFY2(used < ::sysconf(_SC_CLK_TCK) / 4, qPrintable(QString::number(used)));
}

void TestRadioSimProcess::refusesToReplaceARegularFile()
{
    QFile file(m_link);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("notes\n");
    file.close();

    QProcess sim;
    sim.start(RADIOSIM_PATH, {"--link", m_link, "--stdin"});
    QVERIFY(sim.waitForFinished(5000));
    QVERIFY(sim.exitCode() != 0);
    QVERIFY(sim.readAllStandardError().contains("not a symbolic link"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("notes\n"));
}

void TestRadioSimProcess::needsRtsAnswersOnlyWhileRtsIsRaised()
{
    using Event = modemlines::Record::Event;
    QVERIFY(start({"--stdin", "--modem-lines", m_dir.path(), "--needs-rts"}));
    // The terminal whose lines the display's process is to emulate, and the radio's CTS.
    QFile terminal(m_dir.filePath(modemlines::terminalFile));
    QVERIFY(terminal.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(terminal.readAll()).trimmed(),
             QFileInfo(m_link).symLinkTarget());
    QFile cts(m_dir.filePath(modemlines::ctsFile));
    QVERIFY(cts.open(QIODevice::ReadOnly));
    QCOMPARE(cts.readAll(), QByteArray("1\n"));

    LineEnd line(m_link);
    QVERIFY(line.isOpen());
    logLines(
        {{1, Event::Open, "fd 3", true, true}, {2, Event::First, "ioctl TIOCMBIC", false, false}});
    QVERIFY(line.write("FA;"));
    QCOMPARE(line.read(14, 300ms), QByteArray());
    logLines({{3, Event::Change, "ioctl TIOCMBIS", false, true}});
    QVERIFY(line.write("FA;"));
    QCOMPARE(line.read(14, 2000ms), QByteArray("FA00014070000;"));
    // The RTS that counts is the one of the moment the command is heard.
    logLines({{4, Event::Change, "ioctl TIOCMBIC", false, false}});
    QVERIFY(line.write("FA;"));
    QCOMPARE(line.read(14, 300ms), QByteArray());
}

void TestRadioSimProcess::keysOnLinesTellsTransmitAndReceive()
{
    using Event = modemlines::Record::Event;
    QVERIFY(start({"--stdin", "--modem-lines", m_dir.path(), "--keys-on-lines"}));
    QFile cts(m_dir.filePath(modemlines::ctsFile));
    QVERIFY(cts.open(QIODevice::ReadOnly));
    QCOMPARE(cts.readAll(), QByteArray("0\n"));
    // The raise inside open() is the kernel's, before the program can call: no transmission
    // unless the first call leaves a line high. Then each keying and letting go, once.
    logLines({{10, Event::Open, "fd 3", true, true},
              {11, Event::First, "ioctl TIOCMBIC", false, false},
              {12, Event::Change, "ioctl TIOCMBIS", false, true},
              {13, Event::Change, "ioctl TIOCMBIS", true, true},
              {14, Event::Change, "ioctl TIOCMBIC", true, false},
              {15, Event::Change, "ioctl TIOCMBIC", false, false},
              {16, Event::Close, "fd 3", false, false},
              {17, Event::Open, "fd 3", true, true},
              {18, Event::First, "tcgetattr", true, true},
              {19, Event::Close, "fd 3", false, false}});
    const QByteArray expected = "TX 12 dtr=0 rts=1\nRX 15\nTX 18 dtr=1 rts=1\nRX 19\n";
    QByteArray told;
    QElapsedTimer timer;
    timer.start();
    while (told.size() < expected.size() && timer.elapsed() < 3000) {
        m_radio.process().waitForReadyRead(100);
        told += m_radio.process().readAllStandardOutput();
    }
    QCOMPARE(told, expected);
}

QTEST_GUILESS_MAIN(TestRadioSimProcess)
#include "tst_radiosimprocess.moc"
