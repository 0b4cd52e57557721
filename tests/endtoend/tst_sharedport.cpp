// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display beside another program on the radio's port, one that takes no lock and sets
// no flag and reads the frequency twice a second, as programs built on the common rig-control
// library do. The test plays the radio at the far end of a pseudo-terminal and notes when each
// command came: the display's are those the other program never sends ("FR;", "MD;").
#include "deviceusers.h"
#include "dialwindow.h"
#include "otherprogram.h"
#include "ptracedropped.h"
#include "rundisplay.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The radio's answer to "FA;" and the other program's reads of it.
constexpr char frequencyAnswer[] = "FA00014070000;";
constexpr int readsTwiceASecond = 12; // six seconds of them

// A radio on a pseudo-terminal, answering "FR;", "FA;" and "MD;" as a Kenwood-set radio does, on a
// thread of its own. The test holds both ends, as the display's own process it does not count as
// another program on the port.
class RadioEnd
{
public:
    RadioEnd()
    {
        char name[256] = {};
        if (::openpty(&m_far, &m_terminal, name, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        m_path = name;
        m_thread = std::thread([this] { serve(); });
    }
    ~RadioEnd()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_terminal);
        ::close(m_far);
    }
    RadioEnd(const RadioEnd&) = delete;
    RadioEnd& operator=(const RadioEnd&) = delete;

    const std::string& path() const { return m_path; }
    // The display's commands so far, and when the last came.
    int displayCommands() const
    {
        const std::lock_guard lock(m_mutex);
        return m_displayCommands;
    }
    Clock::time_point lastDisplayCommand() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lastDisplayCommand;
    }

private:
    void serve()
    {
        std::string pending;
        while (!m_stop) {
            pollfd readable{m_far, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0)
                continue;
            char bytes[256];
            const ssize_t got = ::read(m_far, bytes, sizeof bytes);
            if (got <= 0)
                continue;
            pending.append(bytes, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find(';')) != std::string::npos;) {
                const std::string command = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                answer(command);
            }
        }
    }
    void answer(const std::string& command)
    {
        std::string reply = "?;";
        if (command == "FA;") {
            reply = frequencyAnswer;
        } else if (command == "FR;" || command == "MD;") {
            reply = command == "FR;" ? "FR0;" : "MD2;";
            const std::lock_guard lock(m_mutex);
            ++m_displayCommands;
            m_lastDisplayCommand = Clock::now();
        }
        [[maybe_unused]] const auto sent = ::write(m_far, reply.data(), reply.size());
    }

    int m_far = -1;
    int m_terminal = -1;
    std::string m_path;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    int m_displayCommands = 0;
    Clock::time_point m_lastDisplayCommand{};
};

void sleepMs(long ms)
{
    const timespec span{ms / 1000, (ms % 1000) * 1'000'000};
    ::nanosleep(&span, nullptr);
}

// The other program's work, in its own process: the line set raw, then "FA;" twice a second,
// each answer read for up to 300 ms and reported as '1' when it is the radio's frequency answer
// and nothing else, '0' otherwise. System calls only.
int readFrequencyTwiceASecond(int device, int report)
{
    termios settings{};
    if (::tcgetattr(device, &settings) != 0)
        return 3;
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    if (::tcsetattr(device, TCSANOW, &settings) != 0)
        return 3;
    for (int read = 0; read < readsTwiceASecond; ++read) {
        ::tcflush(device, TCIFLUSH);
        [[maybe_unused]] const auto sent = ::write(device, "FA;", 3);
        char answer[64];
        std::size_t held = 0;
        pollfd readable{device, POLLIN, 0};
        while (held<sizeof answer&& ::poll(&readable, 1, 300)> 0) {
            const ssize_t got = ::read(device, answer + held, sizeof answer - held);
            if (got <= 0)
                break;
            held += static_cast<std::size_t>(got);
        }
        const bool right =
            held == std::strlen(frequencyAnswer) && std::memcmp(answer, frequencyAnswer, held) == 0;
        [[maybe_unused]] const auto told = ::write(report, right ? "1" : "0", 1);
        sleepMs(200); // with the 300 ms of listening, two reads a second
    }
    return 0;
}

// The other program's report: one character a read.
std::string reads(OtherProgram& program)
{
    return program.reportOf(readsTwiceASecond);
}

} // namespace

class TestSharedPort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFaceResources(); }
    void displayStartedBesideAProgramSendsNothing();
    void displayStepsAsideAndComesBack_data();
    void displayStepsAsideAndComesBack();
};

void TestSharedPort::displayStartedBesideAProgramSendsNothing()
{
    RadioEnd radio;
    OtherProgram program(radio.path().c_str(), "wsjtx", readFrequencyTwiceASecond);
    QVERIFY(program.opened());
    DisplayProgram display(PortSearch::pinned(radio.path()));
    display.window.load();

    const QString named = QStringLiteral("%1 in use by wsjtx (process %2)")
                              .arg(QString::fromStdString(radio.path()))
                              .arg(program.pid());
    QTRY_VERIFY2_WITH_TIMEOUT(display.window.portSummary().contains(named),
                              qPrintable(display.window.portSummary()), 3000);
    QCOMPARE(reads(program), std::string(readsTwiceASecond, '1'));
    QCOMPARE(radio.displayCommands(), 0);
}

void TestSharedPort::displayStepsAsideAndComesBack_data()
{
    QTest::addColumn<bool>("anotherUser");
    QTest::newRow("the operator's program") << false;
    // A rig server run as a service of its own user: the display, root without CAP_SYS_PTRACE
    // here, cannot read its open files, and learns of it from the device node alone.
    QTest::newRow("another user's program") << true;
}

void TestSharedPort::displayStepsAsideAndComesBack()
{
    QFETCH(bool, anotherUser);
    RadioEnd radio;
    // The poller's thread, started with the display, is as blind as this one.
    std::optional<PtraceDropped> blind;
    if (anotherUser) {
        blind.emplace();
        if (!blind->dropped())
            QSKIP("needs root, to run the other program as nobody and to drop CAP_SYS_PTRACE");
        QCOMPARE(::chmod(radio.path().c_str(), 0666), 0); // nobody's to open
    }
    DisplayProgram display(PortSearch::pinned(radio.path()));
    display.window.load();
    QTRY_VERIFY_WITH_TIMEOUT(radio.displayCommands() > 10, 3000);

    OtherProgram program(radio.path().c_str(), "wsjtx", readFrequencyTwiceASecond, -1, nullptr,
                         anotherUser);
    QVERIFY(program.opened());
    if (anotherUser && DeviceUsers().otherUser(radio.path()))
        QSKIP("another user's open files are readable here all the same");
    const std::string said = reads(program);
    qInfo("the other program's reads, right (1) or wrong (0): %s", said.c_str());
    // The display's last command reached the line within 0.2 s of the open, timed from the open
    // itself, not from before the fork; every read of the program's is right but perhaps the
    // first, which may meet an answer to a command the display wrote just before the open.
    const auto lastCommand = radio.lastDisplayCommand() - program.openedAt();
    qInfo("the display's last command came %lld ms after the other program opened the port",
          qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(lastCommand).count()));
    QVERIFY(lastCommand <= 200ms);
    QCOMPARE(said.size(), std::size_t(readsTwiceASecond));
    QCOMPARE(said.substr(1), std::string(readsTwiceASecond - 1, '1'));
    const QString waiting = anotherUser ? QStringLiteral("is in use by another program; it is read "
                                                         "again when that program closes it")
                                        : QStringLiteral("is in use by wsjtx; it is read again "
                                                         "when wsjtx closes it");
    QTRY_VERIFY2(display.window.portSummary().contains(waiting),
                 qPrintable(display.window.portSummary()));

    // Once the program has closed the port, the radio is read again within a second.
    const int before = radio.displayCommands();
    QCOMPARE(program.wait(), 0);
    QElapsedTimer sinceClosed;
    sinceClosed.start();
    QTRY_VERIFY_WITH_TIMEOUT(radio.displayCommands() > before, 1000);
    qInfo("read again %lld ms after the other program closed the port",
          qlonglong(sinceClosed.elapsed()));
}

QTEST_MAIN(TestSharedPort)
#include "tst_sharedport.moc"
