// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Another program on the radio's port that takes no lock and sets no flag, as programs built on
// the common rig-control library do: seen by its open file, through whatever node it opened, named,
// never written to, and when it opens the port under the display, noticed at the display's next
// command.
#include "catexchanges.h"
#include "deviceusers.h"
#include "otherprogram.h"
#include "posixserialline.h"
#include "pseudoterminal.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

class TestDeviceUsers : public QObject
{
    Q_OBJECT

private slots:
    void otherUserIsFound_data();
    void otherUserIsFound();
    void portInUseIsNotOpened();
    void lineStepsAsideWhenAnotherOpens_data();
    void lineStepsAsideWhenAnotherOpens();
};

namespace {

// The device, and the file the other program binds it on in a mount namespace of its own.
std::string otherDevice;
std::string otherNode;

// In the other program's process, before it opens otherNode. System calls only.
bool bindInOwnNamespace()
{
    const int made = ::open(otherNode.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (made < 0)
        return false;
    ::close(made);
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(otherDevice.c_str(), otherNode.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// The child's work when it only opens the port for a moment, as a modem manager's probe does.
int openForAMoment(int, int)
{
    return 0;
}

} // namespace

void TestDeviceUsers::otherUserIsFound_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("found");
    // The test's own descriptors stand for the display's: its own process never counts.
    QTest::newRow("nobody but the display") << "" << false;
    QTest::newRow("another program") << "program" << true;
    QTest::newRow("another program, by another name") << "link" << true;
    // A simulator or a network bridge serving a remote radio holds both sides of its
    // pseudo-terminal: it is the radio's end of the line, not a second program on it.
    QTest::newRow("the line's far end") << "far end" << false;
    // A node outside /dev that leads to the device: the device bound into a sandbox's own mount
    // namespace, which shows there under its own path. (A node made elsewhere with a
    // pseudo-terminal's number cannot be opened: the kernel opens those only on their devpts.)
    QTest::newRow("a bind mount in another mount namespace") << "bind mount" << true;
}

void TestDeviceUsers::otherUserIsFound()
{
    QFETCH(QString, holder);
    QFETCH(bool, found);
    PseudoTerminal pty;
    QTemporaryDir folder;
    std::string path = pty.path;
    if (holder == "link") {
        path = folder.filePath("ttyCAT").toStdString();
        QCOMPARE(::symlink(pty.path.c_str(), path.c_str()), 0);
    }
    OtherProgram::Setup setup = nullptr;
    if (holder == "bind mount") {
        otherDevice = pty.path;
        otherNode = path = folder.filePath("radio").toStdString();
        setup = bindInOwnNamespace;
    }
    std::optional<OtherProgram> other;
    if (!holder.isEmpty())
        other.emplace(path.c_str(), "wsjtx", nullptr, holder == "far end" ? pty.master : -1, setup);
    if (setup && !other->opened())
        QSKIP("needs root, to make a mount namespace and bind the device in it");
    QVERIFY(!other || other->opened());

    const std::optional<DeviceUser> user = DeviceUsers().otherUser(pty.path);
    QCOMPARE(user.has_value(), found);
    if (found) {
        QCOMPARE(user->program, std::string("wsjtx"));
        QCOMPARE(user->pid, other->pid());
    }
    QVERIFY(!DeviceUsers().otherUser(folder.filePath("absent").toStdString()));
}

void TestDeviceUsers::portInUseIsNotOpened()
{
    PseudoTerminal pty;
    QVERIFY(pty.spoilSettings());
    termios before{};
    QCOMPARE(::tcgetattr(pty.slave, &before), 0);
    OtherProgram other(pty.path.c_str(), "wsjtx");
    QVERIFY(other.opened());

    PosixSerialLine line(pty.path);
    QCOMPARE(line.checkOpenable(pty.path), EBUSY);
    const auto failure = line.open();
    QVERIFY(failure);
    QCOMPARE(failure->error, EBUSY);
    QVERIFY(failure->user);
    QCOMPARE(failure->user->program, std::string("wsjtx"));
    QCOMPARE(failure->user->pid, other.pid());
    QVERIFY(!ReadFrequency(line, "FA;"));
    QCOMPARE(pty.receive(20ms), std::string());
    termios after{};
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);

    // Once the program has closed the port, it is the display's.
    other.end();
    QVERIFY(!line.open());
    line.write("FA;");
    QCOMPARE(pty.receive(), std::string("FA;"));
}

void TestDeviceUsers::lineStepsAsideWhenAnotherOpens_data()
{
    QTest::addColumn<bool>("momentary");
    QTest::newRow("a program that keeps the port") << false;
    // Gone before the display looks: it is not named, and the display steps aside all the same.
    QTest::newRow("a program that opens it for a moment") << true;
}

void TestDeviceUsers::lineStepsAsideWhenAnotherOpens()
{
    QFETCH(bool, momentary);
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    line.write("FA;");
    QCOMPARE(pty.receive(), std::string("FA;"));
    QVERIFY(!line.displacedBy());

    OtherProgram other(pty.path.c_str(), "wsjtx", momentary ? openForAMoment : nullptr);
    QVERIFY(other.opened());
    if (momentary)
        QCOMPARE(other.wait(), 0);
    // The other program sets the line as it needs it.
    QVERIFY(pty.spoilSettings());
    termios theirs{};
    QCOMPARE(::tcgetattr(pty.slave, &theirs), 0);

    // Noticed at the very next command, well within the second between looks at the open files:
    // not a character of it reaches the line.
    QVERIFY(!ReadFrequency(line, "FA;"));
    QCOMPARE(pty.receive(20ms), std::string());
    const std::optional<DeviceUser> user = line.displacedBy();
    QVERIFY(user);
    QCOMPARE(user->known(), !momentary);
    if (!momentary)
        QCOMPARE(user->program, std::string("wsjtx"));

    // Closed without putting back the settings the display found: they are the other
    // program's now.
    line.close();
    termios after{};
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(std::memcmp(&theirs, &after, sizeof theirs), 0);
    QVERIFY(!line.displacedBy());
}

QTEST_GUILESS_MAIN(TestDeviceUsers)
#include "tst_deviceusers.moc"
