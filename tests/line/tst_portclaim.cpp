// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Who has the port: the serial line on a real pseudo-terminal held by another program in each of
// the ways programs mark a port theirs, and the display's own hold, which keeps a second display
// out, lets the operator's programs in, is given back as it was taken, and is let go at once, with
// nothing more done on the device, when a program the open files may not show opens it.
#include "catexchanges.h"
#include "deviceusers.h"
#include "emulation.h"
#include "openwatch.h"
#include "otherprogram.h"
#include "posixserialline.h"
#include "pseudoterminal.h"
#include "ptracedropped.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

class TestPortClaim : public QObject
{
    Q_OBJECT

private slots:
    void portIsHeldExclusively();
    void portHeldElsewhereIsLeftAsItWas_data();
    void portHeldElsewhereIsLeftAsItWas();
    void openAfterTheLookIsSeen();
    void anotherUsersProgramKeepsThePort();
    void nothingMoreIsDoneOnceAnotherOpens();
};

namespace {

// The terminal's exclusive flag, as another program would read it.
bool exclusiveFlag(int fd)
{
    int set = 0;
    return ::ioctl(fd, TIOCGEXCL, &set) == 0 && set != 0;
}

// A UUCP lock file naming `pid` as the device's holder, as Debian's older serial programs write.
bool writeLockFile(const std::string& path, pid_t pid)
{
    std::ofstream file(path);
    file << std::setw(10) << pid << '\n';
    return static_cast<bool>(file);
}

// A process ID that belonged to a process now gone: a child that has ended and been reaped.
pid_t goneProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The other program's work when the display must leave the line alone: the line set as it
// needs it (1200 bit/s, raw), '+' reported, then after a moment everything that waits for it
// reported. System calls only.
int readWhatWaits(int device, int report)
{
    termios settings{};
    if (::tcgetattr(device, &settings) != 0)
        return 3;
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B1200);
    ::cfsetospeed(&settings, B1200);
    if (::tcsetattr(device, TCSANOW, &settings) != 0)
        return 3;
    [[maybe_unused]] const auto ready = ::write(report, "+", 1);
    const timespec moment{0, 300'000'000};
    ::nanosleep(&moment, nullptr);
    ::fcntl(device, F_SETFL, O_NONBLOCK);
    char waiting[64];
    const ssize_t got = ::read(device, waiting, sizeof waiting);
    if (got > 0) [[maybe_unused]]
        const auto told = ::write(report, waiting, static_cast<std::size_t>(got));
    return 0;
}

// Waits, two seconds at most, until `wanted` characters wait on the terminal for its readers.
bool waitForCountOnTerminal(int terminal, int wanted)
{
    for (int tries = 0; tries < 2000; ++tries) {
        int waiting = 0;
        if (::ioctl(terminal, FIONREAD, &waiting) == 0 && waiting >= wanted)
            return true;
        ::usleep(1000);
    }
    return false;
}

} // namespace

void TestPortClaim::portIsHeldExclusively()
{
    PseudoTerminal pty;
    PosixSerialLine first(pty.path);
    PosixSerialLine second(pty.path);
    QVERIFY(!first.open());

    // A second display on the same port: busy, and nothing of it reaches the radio.
    {
        const OpenWatch watch(pty.path);
        QVERIFY(watch.watching());
        QCOMPARE(second.checkOpenable(pty.path),
                 EBUSY); // and asking first says so, without opening it
        QCOMPARE(watch.opens(), 0);
    }
    const auto busy = second.open();
    QVERIFY(busy);
    QCOMPARE(busy->error, EBUSY);
    QVERIFY(!second.isOpen());
    QVERIFY(!ReadReceiveVfo(second));
    QCOMPARE(pty.receive(20ms), std::string());

    // The operator's own program, started after the display, opens the radio's port: the display
    // sets no exclusive flag that would keep it out. A program that asks for the lock learns the
    // display has the port ...
    const int other = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(other >= 0);
    QVERIFY(!exclusiveFlag(other));
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
    QCOMPARE(errno, EWOULDBLOCK);
    // ... and when that program holds the port first, the display is the one kept out.
    first.close();
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    const auto held = first.open();
    QVERIFY(held);
    QCOMPARE(held->error, EBUSY);
    ::close(other);

    // Closing lets the next one in; asking first changes nothing on the port and takes nothing.
    QVERIFY(pty.spoilSettings());
    termios before{};
    QCOMPARE(::tcgetattr(pty.slave, &before), 0);
    {
        const OpenWatch watch(pty.path);
        QCOMPARE(second.checkOpenable(pty.path), 0);
        QCOMPARE(watch.opens(), 0);
    }
    termios after{};
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);
    QCOMPARE(pty.receive(20ms), std::string());
    QVERIFY(!second.open());
}

void TestPortClaim::portHeldElsewhereIsLeftAsItWas_data()
{
    QTest::addColumn<QString>("holder"); // how another program holds the port, if it does
    QTest::addColumn<int>("error");
    QTest::newRow("nobody: taken, with no flag that keeps the operator's programs out") << "" << 0;
    // Root's open passes the flag; the port is busy all the same.
    QTest::newRow("another program's exclusive flag") << "flag" << EBUSY;
    QTest::newRow("UUCP lock file of a running program") << "lock file" << EBUSY;
    QTest::newRow("UUCP lock file of a program gone: stale") << "stale lock file" << 0;
    // Anyone may write in the lock folder: a FIFO there under the lock's name is read by nobody
    // and must not hold the display.
    QTest::newRow("a FIFO where the lock file would be") << "FIFO lock file" << 0;
}

void TestPortClaim::portHeldElsewhereIsLeftAsItWas()
{
    QFETCH(QString, holder);
    QFETCH(int, error);
    const bool flagHidden = exclusiveFlagHiddenByEmulator();
    if (flagHidden && holder == "flag")
        QSKIP("under emulation: the emulator hides another program's exclusive flag");
    PseudoTerminal pty;
    QTemporaryDir locks;
    QVERIFY(locks.isValid());
    const std::string lockFile =
        locks.filePath("LCK.." + QString::fromStdString(std::filesystem::path(pty.path).filename()))
            .toStdString();
    // The test's own descriptor of the terminal stands for the other program's.
    if (holder == "flag")
        QCOMPARE(::ioctl(pty.slave, TIOCEXCL), 0);
    else if (holder == "lock file")
        QVERIFY(writeLockFile(lockFile, ::getpid()));
    else if (holder == "stale lock file")
        QVERIFY(writeLockFile(lockFile, goneProcess()));
    else if (holder == "FIFO lock file")
        QCOMPARE(::mkfifo(lockFile.c_str(), 0644), 0);
    QVERIFY(pty.spoilSettings());
    termios before{};
    QCOMPARE(::tcgetattr(pty.slave, &before), 0);

    PosixSerialLine line(pty.path, locks.path().toStdString());
    // Asked without opening, the flag cannot be seen: another program that set it has the device
    // open, which is seen; the test's own descriptor stands for it here and is not.
    QCOMPARE(line.checkOpenable(pty.path), holder == "flag" ? 0 : error);
    const auto failure = line.open();
    QCOMPARE(failure ? failure->error : 0, error);
    if (!failure) {
        QVERIFY(!exclusiveFlag(pty.slave));
        line.write("FA;");
        QCOMPARE(pty.receive(), std::string("FA;"));
        line.close();
    }

    // Whoever holds the port finds it as it was: its settings, its flag, nothing sent to it.
    termios after{};
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);
    QCOMPARE(pty.receive(20ms), std::string());
    // A lock file is its writer's to remove, stale or not.
    QCOMPARE(std::filesystem::exists(lockFile), holder.contains("lock file"));
    if (flagHidden)
        QSKIP("under emulation: the emulator hides the flag the display must leave as it was");
    QCOMPARE(exclusiveFlag(pty.slave), holder == "flag");
}

void TestPortClaim::openAfterTheLookIsSeen()
{
    // A program that opens the device in the moment between the display's look and its open (a
    // loaded machine, a modem manager probing a new adapter) is there before the display's first
    // command: the device is busy, and nothing of it is changed.
    PseudoTerminal pty;
    QVERIFY(pty.spoilSettings());
    termios before{};
    QCOMPARE(::tcgetattr(pty.slave, &before), 0);
    std::optional<OtherProgram> other;
    PosixSerialLine line(pty.path);
    line.setAfterLook([&] {
        if (!other)
            other.emplace(pty.path.c_str(), "rigctld");
    });
    const auto failure = line.open();
    QVERIFY(other && other->opened());
    QVERIFY(failure);
    QCOMPARE(failure->error, EBUSY);
    QVERIFY(failure->user);
    QCOMPARE(failure->user->program, std::string("rigctld"));
    QVERIFY(!ReadFrequency(line, "FA;"));
    QCOMPARE(pty.receive(20ms), std::string());
    termios after{};
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);

    // Taken once that program has closed it.
    other->end();
    QVERIFY(!line.open());
    line.write("FA;");
    QCOMPARE(pty.receive(), std::string("FA;"));
}

void TestPortClaim::anotherUsersProgramKeepsThePort()
{
    // A rig server running as a service of its own user, opened after the display: the display
    // cannot read its open files, but the device node tells of its open and, later, its close.
    const PtraceDropped blind;
    if (!blind.dropped())
        QSKIP("needs root, to run the other program as nobody and to drop CAP_SYS_PTRACE");
    PseudoTerminal pty;
    QCOMPARE(::fchmod(pty.slave, 0666), 0); // nobody's to open
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    OtherProgram other(pty.path.c_str(), "rigctld", nullptr, -1, nullptr, true);
    QVERIFY(other.opened());
    if (DeviceUsers().otherUser(pty.path))
        QSKIP("another user's open files are readable here all the same");

    QVERIFY(!ReadFrequency(line, "FA;"));
    QCOMPARE(pty.receive(20ms), std::string());
    QVERIFY(line.displacedBy());
    QVERIFY(!line.displacedBy()->known());
    line.close();

    // Tried again as the poller does every 500 ms: busy while the program has it, though the open
    // files show nobody, and not even opened.
    const OpenWatch opens(pty.path);
    for (int again = 0; again < 3; ++again) {
        QCOMPARE(line.checkOpenable(pty.path), EBUSY);
        const auto failure = line.open();
        QVERIFY(failure);
        QCOMPARE(failure->error, EBUSY);
    }
    QCOMPARE(opens.opens(), 0);
    other.end();
    QCOMPARE(line.checkOpenable(pty.path), 0);
    QVERIFY(!line.open());
    line.write("FA;");
    QCOMPARE(pty.receive(), std::string("FA;"));
}

void TestPortClaim::nothingMoreIsDoneOnceAnotherOpens()
{
    // The radio's answer arrives after another program opened the device: it is that program's.
    // The line reads none of it, flushes nothing, changes no setting and sends nothing, whatever
    // it is asked, and closes without putting its own settings back.
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    OtherProgram other(pty.path.c_str(), "rigctld", readWhatWaits);
    QVERIFY(other.opened());
    QCOMPARE(other.reportOf(1), std::string("+"));
    termios theirs{};
    QCOMPARE(::tcgetattr(pty.slave, &theirs), 0);
    pty.send("ID019;");
    QVERIFY(waitForCountOnTerminal(pty.slave, 6));

    QCOMPARE(line.count(), 0);
    QCOMPARE(line.read(), std::string());
    line.discardInput();
    QVERIFY(!line.configure(LineSettings{.bitsPerSecond = 4800}));
    line.raiseRts();
    QVERIFY(!ReadFrequency(line, "FA;"));
    line.close();

    QCOMPARE(other.reportOf(6), std::string("ID019;"));
    QCOMPARE(pty.receive(20ms), std::string());
    termios after{};
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(std::memcmp(&theirs, &after, sizeof theirs), 0);
}

QTEST_GUILESS_MAIN(TestPortClaim)
#include "tst_portclaim.moc"
