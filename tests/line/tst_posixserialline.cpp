// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "catexchanges.h"
#include "cputime.h"
#include "emulation.h"
#include "posixserialline.h"
#include "pseudoterminal.h"

#include <QTest>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The serial line on a real pseudo-terminal: the test holds the master side and plays the radio,
// the line opens the slave by its path as it would open the radio's port.
class TestPosixSerialLine : public QObject
{
    Q_OBJECT

private slots:
    void opensRawAt9600WhateverCameBefore_data();
    void opensRawAt9600WhateverCameBefore();
    void closePutsBackTheSettingsFound_data();
    void closePutsBackTheSettingsFound();
    void writeSendsTextUnchanged();
    void discardDropsWaitingCharacters();
    void readReturnsEverythingWaiting();
    void exchangesWithAnsweringRadio();
    void replyArrivingAtAnyPaceIsReadWhole_data();
    void replyArrivingAtAnyPaceIsReadWhole();
    void steadyRadioCostsOneWakeUpPerExchange();
    void replyLaterThanBeforeIsStillReadWhole();
    void lateReplyWaitsForNextDiscard();
    void slowRadioIsWaitedForOnceItAnsweredLate();
    void silentRadioTimesOutWithoutSpinning();
    void shortWakeDoesNotSpin();
    void hangUpEndsEveryExchangeAtOnce();
    void openFailure_data();
    void openFailure();
    void reopenAndCloseLeakNothing();
};

void TestPosixSerialLine::opensRawAt9600WhateverCameBefore_data()
{
    QTest::addColumn<bool>("spoilFirst");
    QTest::newRow("fresh pseudo-terminal") << false;
    QTest::newRow("left at 1200 7E2 canonical with flow control") << true;
}

void TestPosixSerialLine::opensRawAt9600WhateverCameBefore()
{
    QFETCH(bool, spoilFirst);
    PseudoTerminal pty;
    QVERIFY(pty.master >= 0);
    if (spoilFirst)
        QVERIFY(pty.spoilSettings());
    termios settings{};

    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    QCOMPARE(::tcgetattr(pty.slave, &settings), 0);
    QCOMPARE(::cfgetispeed(&settings), speed_t{B9600});
    QCOMPARE(::cfgetospeed(&settings), speed_t{B9600});
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t{CS8});
    QCOMPARE(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t{0});
    QCOMPARE(settings.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
    QCOMPARE(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t{0});
    QCOMPARE(settings.c_oflag & OPOST, tcflag_t{0});
    QCOMPARE(settings.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), tcflag_t{0});

    // Raw both ways: every byte value passes unchanged, with nothing added or swallowed.
    const std::string bytes = everyByteValue();
    pty.send(bytes);
    QVERIFY(waitForCount(line, 256));
    QCOMPARE(line.read(), bytes);
    line.write(bytes);
    QCOMPARE(pty.receive(), bytes);
}

void TestPosixSerialLine::closePutsBackTheSettingsFound_data()
{
    QTest::addColumn<bool>("spoilFirst");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("otherSpeed");
    QTest::newRow("fresh pseudo-terminal, radio answering") << false << true << false;
    QTest::newRow("left at 1200 7E2 canonical, radio answering") << true << true << false;
    QTest::newRow("left at 1200 7E2 canonical, radio silent") << true << false << false;
    QTest::newRow("left at 1200 7E2, radio found at 38400 8N2") << true << true << true;
}

void TestPosixSerialLine::closePutsBackTheSettingsFound()
{
    // Another program that shares the device (a GPS daemon, a terminal) finds it as it was.
    QFETCH(bool, spoilFirst);
    QFETCH(bool, answered);
    QFETCH(bool, otherSpeed);
    PseudoTerminal pty;
    QVERIFY(pty.master >= 0);
    if (spoilFirst)
        QVERIFY(pty.spoilSettings());
    termios before{};
    QCOMPARE(::tcgetattr(pty.slave, &before), 0);

    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    if (otherSpeed)
        QVERIFY(line.configure(LineSettings{38400, 2, false}));
    if (answered) {
        // The waits change VMIN as the replies come; those changes go back too.
        TerminalRadio radio(pty, {{"FR;", "FR0;"}, {"FA;", "FA00014070000;"}, {"MD;", "MD3;"}});
        QVERIFY(ReadReceiveVfo(line));
        QVERIFY(ReadFrequency(line, "FA;"));
        QVERIFY(ReadMode(line));
    } else {
        QVERIFY(!ReadFrequency(line, "FA;"));
    }
    line.close();

    termios after{};
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(after.c_iflag, before.c_iflag);
    QCOMPARE(after.c_oflag, before.c_oflag);
    QCOMPARE(after.c_cflag, before.c_cflag);
    QCOMPARE(after.c_lflag, before.c_lflag);
    QCOMPARE(::cfgetispeed(&after), ::cfgetispeed(&before));
    QCOMPARE(::cfgetospeed(&after), ::cfgetospeed(&before));
    for (std::size_t i = 0; i < NCCS; ++i)
        QCOMPARE(after.c_cc[i], before.c_cc[i]);
}

void TestPosixSerialLine::writeSendsTextUnchanged()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    // A pseudo-terminal has no modem lines; raising RTS must not put the line out of action.
    line.raiseRts();
    line.raiseRts();
    line.write("FA;");
    QCOMPARE(pty.receive(), std::string("FA;"));
    line.write("MD;");
    QCOMPARE(pty.receive(), std::string("MD;"));
}

void TestPosixSerialLine::discardDropsWaitingCharacters()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    pty.send("FA00014070000;");
    QVERIFY(waitForCount(line, 14));
    line.discardInput();
    QCOMPARE(line.count(), 0);
    QCOMPARE(line.read(), std::string());

    // Characters arriving afterwards go into the buffer as usual.
    pty.send("MD3;");
    QVERIFY(waitForCount(line, 4));
    QCOMPARE(line.read(), std::string("MD3;"));
}

void TestPosixSerialLine::readReturnsEverythingWaiting()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "FA00014070000;";
    pty.send(many);
    QVERIFY(waitForCount(line, static_cast<int>(many.size())));
    QCOMPARE(line.read(), many);
    QCOMPARE(line.count(), 0);
    QCOMPARE(line.read(), std::string()); // nothing waits: returns at once, empty

    // A read with no count just before it asks the device itself.
    pty.send("MD3;");
    std::this_thread::sleep_for(20ms);
    QCOMPARE(line.read(), std::string("MD3;"));
}

void TestPosixSerialLine::exchangesWithAnsweringRadio()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    TerminalRadio radio(pty, {{"FR;", "FR0;"}, {"FA;", "FA00014070000;"}, {"MD;", "MD3;"}});

    const auto vfo = ReadReceiveVfo(line);
    QVERIFY(vfo);
    QCOMPARE(vfo->vfoText, std::string_view("VFO A"));
    const auto megahertz = ReadFrequency(line, vfo->frequencyCommand);
    QVERIFY(megahertz);
    QVERIFY(*megahertz == 14.07);
    const auto mode = ReadMode(line);
    QVERIFY(mode);
    QCOMPARE(mode->modeText, std::string_view("CW"));
    QCOMPARE(radio.heard(), (std::vector<std::string>{"FR;", "FA;", "MD;"}));
}

void TestPosixSerialLine::replyArrivingAtAnyPaceIsReadWhole_data()
{
    QTest::addColumn<int>("microsecondsPerCharacter");
    QTest::newRow("in one piece, as from a buffering adapter") << 0;
    QTest::newRow("paced at 9600 bit/s") << 1042;
    QTest::newRow("slower than the line") << 4000;
}

void TestPosixSerialLine::replyArrivingAtAnyPaceIsReadWhole()
{
    // The wait sleeps through the time the rest of a reply needs at 9600 bit/s once its first
    // character is in; a reply that comes faster or slower must still be read complete.
    QFETCH(int, microsecondsPerCharacter);
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    const std::string reply = "FA00007040125;";
    std::thread radio([&] {
        pty.receiveCommand();
        std::this_thread::sleep_for(5ms);
        if (microsecondsPerCharacter == 0) {
            pty.send(reply);
            return;
        }
        for (char c : reply) {
            pty.send(std::string(1, c));
            std::this_thread::sleep_for(std::chrono::microseconds(microsecondsPerCharacter));
        }
    });
    const auto answer = CatExchange(line, "FA;", 14);
    radio.join();
    QVERIFY(answer);
    QCOMPARE(*answer, reply);
}

void TestPosixSerialLine::steadyRadioCostsOneWakeUpPerExchange()
{
    // A wake-up costs an answering radio more than anything else. Once the line knows when the
    // radio's reply to a command is complete, it sleeps straight to that moment: no wake-up at
    // the first character, none for each character.
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    constexpr int exchanges = 24;
    constexpr int learning = 4; // the first waits measure, and a second measurement confirms
    TerminalRadio radio(pty, std::vector<std::pair<std::string, std::string>>(
                                 exchanges, {"FA;", "FA00014070000;"}));
    long sleeps = 0;
    for (int i = 0; i < exchanges; ++i) {
        const long before = sleepsOfThisThread();
        const auto answer = CatExchange(line, "FA;", 14);
        QVERIFY(answer);
        QCOMPARE(*answer, std::string("FA00014070000;"));
        if (i >= learning)
            sleeps += sleepsOfThisThread() - before;
    }
    // The thread's sleeps, as the kernel counts them, take in the emulator's own waits for its
    // locks beside the line's.
    SKIP_UNDER_EMULATION("the kernel counts the emulator's own sleeps among the line's");
    // One sleep each; a few more where the radio's thread was late on a loaded machine. Waking
    // at the first character as well would make two each.
    const double perExchange = double(sleeps) / (exchanges - learning);
    QVERIFY2(perExchange < 1.5, qPrintable(QString("%1 sleeps per exchange").arg(perExchange)));
}

void TestPosixSerialLine::replyLaterThanBeforeIsStillReadWhole()
{
    // The line has learnt the radio's quick answer; now it answers late (busy, or another radio
    // behind the same device). Sleeping to the old moment must not end the wait on a partial
    // reply or none.
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    {
        TerminalRadio quick(
            pty, std::vector<std::pair<std::string, std::string>>(6, {"FA;", "FA00014070000;"}));
        for (int i = 0; i < 6; ++i)
            QVERIFY(ReadFrequency(line, "FA;"));
    }
    TerminalRadio slow(pty, {{"FA;", "FA00007040125;"}, {"FA;", "FA00003573000;"}}, 40ms);
    const auto first = ReadFrequency(line, "FA;");
    const auto second = ReadFrequency(line, "FA;");
    QVERIFY(first);
    QVERIFY(*first == 7.040125);
    QVERIFY(second);
    QVERIFY(*second == 3.573);
}

void TestPosixSerialLine::lateReplyWaitsForNextDiscard()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    QVERIFY(!ReadReceiveVfo(line)); // the radio is silent this time
    QCOMPARE(pty.receive(), std::string("FR;"));
    pty.send("FR1;"); // ... and answers too late
    QVERIFY(waitForCount(line, 4));
    QCOMPARE(line.count(), 4);

    // Had the late "FR1;" survived the next discard, the reply would select VFO B.
    TerminalRadio radio(pty, {{"FR;", "FR0;"}});
    const auto vfo = ReadReceiveVfo(line);
    QVERIFY(vfo);
    QCOMPARE(vfo->vfoText, std::string_view("VFO A"));
}

void TestPosixSerialLine::slowRadioIsWaitedForOnceItAnsweredLate()
{
    // A radio behind a slow link: every answer starts 230 ms after its command, after the
    // 200 ms wait, well inside the 300 ms of a slow line's.
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    TerminalRadio radio(pty,
                        {{"FA;", "FA00007040000;"},
                         {"FA;", "FA00014070000;"},
                         {"FA;", ""}, // silent this time
                         {"MD;", "MD3;"},
                         {"FA;", "FA00014070000;"},
                         {"FA;", ""}},
                        std::chrono::milliseconds{230});
    QVERIFY(!ReadFrequency(line, "FA;"));
    // Asked again at once, the late answer to the first "FA;" (7.04) comes first; it is let in
    // and thrown away, and the answer to this one is waited for on the slow line's terms.
    const auto megahertz = ReadFrequency(line, "FA;");
    QVERIFY(megahertz);
    QCOMPARE(*megahertz, 14.07);
    // A wait that no late reply follows: that command is waited for no longer than the caller
    // says until it is answered again, so a radio that stops answering it is given up on as soon
    // as before. The others are still waited for on the slow line's terms.
    QVERIFY(!ReadFrequency(line, "FA;"));
    QVERIFY(ReadMode(line));
    QVERIFY(!ReadFrequency(line, "FA;"));
    QVERIFY(!ReadFrequency(line, "FA;"));
    QCOMPARE(radio.heard(), (std::vector<std::string>{"FA;", "FA;", "FA;", "MD;", "FA;", "FA;"}));
    // Answered again, it is waited for on the slow line's terms once more.
    TerminalRadio quickly(pty, {{"FA;", "FA00014070000;"}});
    QVERIFY(ReadFrequency(line, "FA;"));
    QCOMPARE(quickly.heard().size(), std::size_t(1));
    TerminalRadio slowly(pty, {{"FA;", "FA00014070000;"}}, std::chrono::milliseconds{230});
    QVERIFY(ReadFrequency(line, "FA;"));
}

void TestPosixSerialLine::silentRadioTimesOutWithoutSpinning()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    const auto started = Clock::now();
    const auto cpuBefore = cpuTime();
    QVERIFY(!ReadFrequency(line, "FA;"));
    const auto elapsed = Clock::now() - started;
    const auto cpu = cpuTime() - cpuBefore;

    // The 20000-poll bound stands for 200 ms: long enough for the 14.6 ms reply, however fast
    // the count is. The wait sleeps through it rather than spinning.
    QVERIFY(elapsed >= 200ms);
    QVERIFY(elapsed < 2s);
    QVERIFY2(cpu < elapsed / 4, qPrintable(QString("cpu %1 ns").arg(cpu.count())));
    QCOMPARE(pty.receive(), std::string("FA;"));
}

void TestPosixSerialLine::shortWakeDoesNotSpin()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    QVERIFY(!ReadFrequency(line, "FA;"));

    // Another user of the terminal lowers VMIN behind the line's back, so the device may report
    // itself readable with a single character waiting.
    termios settings{};
    QCOMPARE(::tcgetattr(pty.slave, &settings), 0);
    settings.c_cc[VMIN] = 1;
    QCOMPARE(::tcsetattr(pty.slave, TCSANOW, &settings), 0);

    line.discardInput();
    line.write("FA;");
    pty.send("F");
    std::thread rest([&pty] {
        std::this_thread::sleep_for(20ms);
        pty.send("A00014070000;");
    });
    // The counted wait of an exchange, with its calls counted.
    const auto started = Clock::now();
    long counter = 0;
    long calls = 0;
    do {
        counter = line.awaitPoll(counter + 1, waitBound + 1, 14);
        ++calls;
    } while (line.count() < 14 && counter <= waitBound);
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    rest.join();

    QVERIFY(counter < waitBound);
    QCOMPARE(line.read(), std::string("FA00014070000;"));
    // Spinning makes thousands of calls in 20 ms; pausing about 1 ms per call makes a few dozen.
    QVERIFY2(calls <= 2 * elapsedMs + 10,
             qPrintable(QString("%1 calls in %2 ms").arg(calls).arg(elapsedMs)));
}

void TestPosixSerialLine::hangUpEndsEveryExchangeAtOnce()
{
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    pty.send("FR");
    QVERIFY(waitForCount(line, 2));
    pty.closeMaster();

    const auto started = Clock::now();
    const auto cpuBefore = cpuTime();
    constexpr int exchanges = 50;
    for (int i = 0; i < exchanges; ++i)
        QVERIFY(!ReadReceiveVfo(line));
    const auto elapsed = Clock::now() - started;
    const auto cpu = cpuTime() - cpuBefore;

    QCOMPARE(line.count(), 0);
    QCOMPARE(line.read(), std::string());
    QCOMPARE(line.awaitPoll(1, waitBound + 1, 4), waitBound + 1);
    // Each wait on a live but silent line takes 200 ms; on a dead one it ends at once.
    QVERIFY2(elapsed < 1s, qPrintable(QString("%1 ns").arg(elapsed.count())));
    QVERIFY2(cpu < 100ms, qPrintable(QString("cpu %1 ns").arg(cpu.count())));
}

void TestPosixSerialLine::openFailure_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("error");
    QTest::newRow("missing device") << "/dev/no-such-radio-port" << ENOENT;
    QTest::newRow("not a terminal") << "/dev/null" << ENOTTY;
}

void TestPosixSerialLine::openFailure()
{
    QFETCH(QString, device);
    QFETCH(int, error);

    PosixSerialLine line(device.toStdString());
    const auto failure = line.open();
    QVERIFY(failure);
    QCOMPARE(QString::fromStdString(failure->device), device);
    QCOMPARE(failure->error, error);
    QVERIFY(!line.isOpen());
    QVERIFY(!ReadReceiveVfo(line)); // a line that never opened times out, without a crash
    QCOMPARE(line.checkOpenable(device.toStdString()), error); // asking first tells the same
}

void TestPosixSerialLine::reopenAndCloseLeakNothing()
{
    const auto openFiles = [] {
        const std::filesystem::directory_iterator fds("/proc/self/fd");
        return std::distance(begin(fds), end(fds));
    };
    PseudoTerminal pty;
    PosixSerialLine line(pty.path);
    const auto before = openFiles();
    QVERIFY(!line.open());
    QVERIFY(!line.open()); // closes the first descriptor before opening again
    QCOMPARE(openFiles(), before + 1);
    line.close();
    line.close();
    QCOMPARE(openFiles(), before);
    QVERIFY(!line.isOpen());

    QVERIFY(!line.open());
    TerminalRadio radio(pty, {{"MD;", "MD2;"}});
    const auto mode = ReadMode(line);
    QVERIFY(mode);
    QCOMPARE(mode->modeText, std::string_view("USB"));
}

QTEST_GUILESS_MAIN(TestPosixSerialLine)
#include "tst_posixserialline.moc"
