// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The line's speed and stop bits changed while it is open, as the search for the radio's speed
// does, on a real pseudo-terminal whose radio end reads the settings the line was given.
#include "catexchanges.h"
#include "posixserialline.h"
#include "pseudoterminal.h"

#include <QTest>

#include <chrono>
#include <optional>
#include <thread>

#include <termios.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class TestLineSettings : public QObject
{
    Q_OBJECT

private slots:
    void configureSetsSpeedAndStopBits_data();
    void configureSetsSpeedAndStopBits();
};

void TestLineSettings::configureSetsSpeedAndStopBits_data()
{
    QTest::addColumn<int>("bitsPerSecond");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("speedCode"); // what the terminal then has, seen from the radio's end
    QTest::newRow("38400 8N2") << 38400 << 2 << true << int(B38400);
    QTest::newRow("115200 8N1") << 115200 << 1 << true << int(B115200);
    QTest::newRow("4800 8N2") << 4800 << 2 << true << int(B4800);
    QTest::newRow("a speed no radio uses") << 1200 << 1 << false << int(B9600);
    QTest::newRow("three stop bits") << 19200 << 3 << false << int(B9600);
}

void TestLineSettings::configureSetsSpeedAndStopBits()
{
    QFETCH(int, bitsPerSecond);
    QFETCH(int, stopBits);
    QFETCH(bool, taken);
    QFETCH(int, speedCode);
    PseudoTerminal pty;
    QVERIFY(pty.master >= 0);
    PosixSerialLine line(pty.path);
    QVERIFY(!line.open());
    pty.send("noise at the old speed");
    QVERIFY(waitForCount(line, 1));
    const LineSettings wanted{bitsPerSecond, stopBits, false};
    QCOMPARE(line.configure(wanted), taken);
    QCOMPARE(line.settings() == wanted, taken);

    // The radio's end of a pseudo-terminal reads the settings the display's end was given.
    termios settings{};
    QCOMPARE(::tcgetattr(pty.master, &settings), 0);
    QCOMPARE(int(::cfgetospeed(&settings)), speedCode);
    QCOMPARE((settings.c_cflag & CSTOPB) != 0, taken && stopBits == 2);
    QCOMPARE(settings.c_cflag & (CSIZE | PARENB), tcflag_t{CS8});
    if (taken)
        QCOMPARE(line.count(), 0); // what came at the old speed is dropped

    // And the line still answers at the new settings.
    TerminalRadio radio(pty, {{"FA;", "FA00014070000;"}});
    QCOMPARE(ReadFrequency(line, "FA;"), std::optional<double>(14.07));
}

QTEST_GUILESS_MAIN(TestLineSettings)
#include "tst_linesettings.moc"
