// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The modem lines' library (tools/modemlines), preloaded into this test by CTest, on a
// pseudo-terminal of the test's own: DTR and RTS follow opens, settings, requests and the last
// close as the kernel moves a serial port's, TIOCMGET shows the radio's CTS, and the log tells
// each open, the first call after it and each change.
#include "emulatedmodemlines.h"
#include "posixserialline.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <link.h>
#include <string_view>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Whether the library is loaded into this process.
bool libraryLoaded()
{
    return ::dl_iterate_phdr(
               [](dl_phdr_info* info, std::size_t, void*) {
                   return std::string_view(info->dlpi_name).find("modemlines") !=
                                  std::string_view::npos
                              ? 1
                              : 0;
               },
               nullptr) != 0;
}

// A pseudo-terminal whose terminal end the library emulates, held open by the fixture as the
// simulator holds it, so that the test's own descriptors are never the last.
class Terminal
{
public:
    explicit Terminal(const QString& folder)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[PATH_MAX];
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_name = name;
        // Opened before the folder names it: the fixture's own hold is not emulated.
        m_holder = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        QFile terminal(folder + '/' + modemlines::terminalFile);
        if (terminal.open(QIODevice::WriteOnly))
            terminal.write(m_name + '\n');
    }
    ~Terminal()
    {
        for (int fd : {m_holder, m_master}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool isOpen() const { return m_holder >= 0; }
    const QByteArray& name() const { return m_name; }
    // Sets the speed and flags of the terminal behind the library's back, as the radio's end
    // may find it.
    bool set(speed_t speed, tcflag_t on, tcflag_t off) const
    {
        termios settings{};
        if (::tcgetattr(m_holder, &settings) != 0)
            return false;
        ::cfsetispeed(&settings, speed);
        ::cfsetospeed(&settings, speed);
        settings.c_cflag = (settings.c_cflag | on) & ~off;
        return ::tcsetattr(m_holder, TCSANOW, &settings) == 0;
    }

private:
    int m_master = -1;
    int m_holder = -1;
    QByteArray m_name;
};

} // namespace

class TestModemLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void linesFollowTheProgram_data();
    void linesFollowTheProgram();
    void lineStatusShowsTheRadiosClearToSend();
    void logTellsOpenFirstCallAndChanges();
    void otherDevicesAreLeftAlone();
    void serialLineLeavesBothLow_data();
    void serialLineLeavesBothLow();

private:
    // Opens the terminal as the display does.
    int openTerminal() const
    {
        return ::open(m_terminal->name().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    int lineStatus(int fd) const
    {
        int bits = -1;
        return ::ioctl(fd, TIOCMGET, &bits) == 0 ? bits : -1;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EmulatedModemLines> m_lines;
    std::unique_ptr<Terminal> m_terminal;
};

void TestModemLines::initTestCase()
{
    if (libraryLoaded())
        return;
    if (underEmulation())
        QSKIP("under emulation: the emulator did not load the modem lines' library into the test");
    QFAIL("the modem lines' library is not preloaded: run this test through CTest, which "
          "preloads it");
}

void TestModemLines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv(modemlines::folderVariable, QFile::encodeName(m_dir->path()));
    m_lines = std::make_unique<EmulatedModemLines>(m_dir->path());
    m_terminal = std::make_unique<Terminal>(m_dir->path());
    QVERIFY(m_terminal->isOpen());
    QVERIFY(m_terminal->set(B9600, HUPCL, CRTSCTS));
}

void TestModemLines::cleanup()
{
    m_terminal.reset();
    qunsetenv(modemlines::folderVariable);
}

void TestModemLines::linesFollowTheProgram_data()
{
    // Steps on the terminal: "open" (another descriptor, kept), "close" (the latest), "bic",
    // "bis", "set" with DTR and RTS as letters, "B0", "9600" and "9600 crtscts" (tcsetattr),
    // "hupcl off" behind the library's back. Then the lines as the log's last record has them.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("lines");

    QTest::newRow("open raises both") << QStringList{"open"} << "DTR RTS";
    QTest::newRow("open at B0 raises neither") << QStringList{"B0", "open"} << "";
    QTest::newRow("both lowered in one request") << QStringList{"open", "bic DR"} << "";
    QTest::newRow("RTS raised alone") << QStringList{"open", "bic DR", "bis R"} << "RTS";
    QTest::newRow("set replaces both") << QStringList{"open", "set D"} << "DTR";
    QTest::newRow("B0 lowers both") << QStringList{"open", "tc B0"} << "";
    QTest::newRow("leaving B0 raises both")
        << QStringList{"open", "bic DR", "tc B0", "tc 9600"} << "DTR RTS";
    QTest::newRow("leaving B0 with CRTSCTS raises DTR alone")
        << QStringList{"open", "bic DR", "tc B0", "tc 9600 crtscts"} << "DTR";
    QTest::newRow("a speed to another leaves them")
        << QStringList{"open", "bic DR", "tc 4800"} << "";
    QTest::newRow("the last close with HUPCL lowers both") << QStringList{"open", "close"} << "";
    QTest::newRow("the last close without HUPCL leaves them")
        << QStringList{"hupcl off", "open", "close"} << "DTR RTS";
    QTest::newRow("a close that is not the last leaves them")
        << QStringList{"open", "open", "close"} << "DTR RTS";
    QTest::newRow("a second open raises them again")
        << QStringList{"open", "bic DR", "open"} << "DTR RTS";
}

void TestModemLines::linesFollowTheProgram()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, lines);

    std::vector<int> open;
    const auto closeLeftOpen = qScopeGuard([&open] {
        for (int fd : open)
            ::close(fd);
    });
    const auto bits = [](const QString& step) {
        const QString letters = step.section(' ', 1);
        return (letters.contains('D') ? TIOCM_DTR : 0) | (letters.contains('R') ? TIOCM_RTS : 0);
    };
    for (const QString& step : steps) {
        if (step == "open") {
            open.push_back(openTerminal());
            QVERIFY(open.back() >= 0);
        } else if (step == "close") {
            QCOMPARE(::close(open.back()), 0);
            open.pop_back();
        } else if (step == "B0") {
            QVERIFY(m_terminal->set(B0, 0, 0));
        } else if (step == "hupcl off") {
            QVERIFY(m_terminal->set(B9600, 0, HUPCL));
        } else if (step.startsWith("tc ")) {
            termios settings{};
            QCOMPARE(::tcgetattr(open.back(), &settings), 0);
            const speed_t speed = step.contains("B0") ? B0 : step.contains("4800") ? B4800 : B9600;
            ::cfsetispeed(&settings, speed);
            ::cfsetospeed(&settings, speed);
            if (step.contains("crtscts"))
                settings.c_cflag |= CRTSCTS;
            QCOMPARE(::tcsetattr(open.back(), TCSANOW, &settings), 0);
        } else {
            const unsigned long request = step.startsWith("bic")   ? TIOCMBIC
                                          : step.startsWith("bis") ? TIOCMBIS
                                                                   : TIOCMSET;
            const int given = bits(step);
            QCOMPARE(::ioctl(open.back(), request, &given), 0);
        }
    }
    const std::vector<modemlines::Record> records = m_lines->records();
    QVERIFY(!records.empty());
    QStringList shown;
    if (records.back().dtr)
        shown << "DTR";
    if (records.back().rts)
        shown << "RTS";
    QCOMPARE(shown.join(' '), lines);
}

void TestModemLines::lineStatusShowsTheRadiosClearToSend()
{
    const int fd = openTerminal();
    QVERIFY(fd >= 0);
    QCOMPARE(lineStatus(fd), TIOCM_DTR | TIOCM_RTS);
    // The radio's end asserts CTS, and later drops it again.
    QFile cts(m_dir->filePath(modemlines::ctsFile));
    QVERIFY(cts.open(QIODevice::WriteOnly) && cts.write("1\n") == 2);
    cts.close();
    const int rts = TIOCM_RTS;
    QCOMPARE(::ioctl(fd, TIOCMBIC, &rts), 0);
    QCOMPARE(lineStatus(fd), TIOCM_DTR | TIOCM_CTS);
    QVERIFY(cts.open(QIODevice::WriteOnly) && cts.write("0\n") == 2);
    cts.close();
    QCOMPARE(lineStatus(fd), TIOCM_DTR);
    ::close(fd);
}

void TestModemLines::logTellsOpenFirstCallAndChanges()
{
    using Event = modemlines::Record::Event;
    const std::int64_t before = EmulatedModemLines::now();
    const int fd = openTerminal();
    QVERIFY(fd >= 0);
    termios settings{};
    QCOMPARE(::tcgetattr(fd, &settings), 0);
    const int both = TIOCM_DTR | TIOCM_RTS;
    QCOMPARE(::ioctl(fd, TIOCMBIC, &both), 0);
    QCOMPARE(::ioctl(fd, TIOCMBIC, &both), 0); // changes nothing: not logged
    QCOMPARE(::write(fd, "FA;", 3), 3);        // not a line, and not the first call
    ::close(fd);
    const std::int64_t after = EmulatedModemLines::now();

    const std::vector<modemlines::Record> records = m_lines->records();
    QStringList told;
    for (const modemlines::Record& record : records) {
        QVERIFY(record.at >= before && record.at <= after);
        told << QString::fromStdString(modemlines::format(record)).section(' ', 1);
    }
    const QString descriptor = QString::number(fd);
    QCOMPARE(told, (QStringList{"open fd_" + descriptor + " dtr=1 rts=1",
                                "first tcgetattr dtr=1 rts=1", "change ioctl_TIOCMBIC dtr=0 rts=0",
                                "close fd_" + descriptor + " dtr=0 rts=0"}));
    QCOMPARE(records.at(0).event, Event::Open);
    for (std::size_t i = 1; i < records.size(); ++i)
        QVERIFY(records[i].at >= records[i - 1].at);
}

void TestModemLines::otherDevicesAreLeftAlone()
{
    // Another pseudo-terminal keeps its kernel's answer: it has no modem lines.
    QVERIFY(QDir().mkpath(m_dir->filePath("elsewhere")));
    Terminal other(m_dir->filePath("elsewhere"));
    const int fd = ::open(other.name().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    int bits = 0;
    QVERIFY(::ioctl(fd, TIOCMGET, &bits) != 0);
    ::close(fd);
    QVERIFY(m_lines->records().empty());
}

void TestModemLines::serialLineLeavesBothLow_data()
{
    QTest::addColumn<bool>("savedAtZero");
    QTest::newRow("device found at 9600") << false;
    // Its settings put back by the line leave the speed of 0, which raises both in the kernel.
    QTest::newRow("device found at speed 0") << true;
}

void TestModemLines::serialLineLeavesBothLow()
{
    QFETCH(bool, savedAtZero);
    if (savedAtZero)
        QVERIFY(m_terminal->set(B0, 0, 0));
    PosixSerialLine line(m_terminal->name().toStdString());
    QVERIFY(!line.open());
    const std::vector<modemlines::Record> records = m_lines->records();
    QVERIFY(!records.empty());
    QVERIFY(!records.back().dtr);
    QVERIFY(!records.back().rts);
}

QTEST_GUILESS_MAIN(TestModemLines)
#include "tst_modemlines.moc"
