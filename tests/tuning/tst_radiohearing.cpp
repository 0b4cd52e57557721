// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What the operator is told of the radio on the open port: answering, silent since when, or
// answering "?;" to a command it does not know.
#include "radiohearing.h"
#include "scriptedline.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using Clock = HearingWatch::Clock;
using WallClock = RadioHearing::WallClock;

const Clock::time_point opened = Clock::time_point{} + 1000h;
// The machine's clock, an hour off the steady one and set back by a minute at the 2 s tick.
const WallClock::time_point openedWall = WallClock::time_point{} + 2000h;

WallClock::time_point wall(Clock::time_point when)
{
    const auto wallTime = openedWall + (when - opened);
    return when >= opened + std::chrono::seconds(2) ? wallTime - std::chrono::minutes(1) : wallTime;
}

TickAnswers heard()
{
    return TickAnswers{ReceiveVfo{"VFO A", "FA;"}, 14.07, ModeReading{"CW", "CW"}};
}

} // namespace

class TestRadioHearing : public QObject
{
    Q_OBJECT

private slots:
    void followsTheTicks();
    void refusedCommand_data();
    void refusedCommand();
};

void TestRadioHearing::followsTheTicks()
{
    HearingWatch watch;
    const auto tick = [&watch](const TickAnswers& answers, std::string_view refused,
                               Clock::time_point when) {
        return watch.tickDone(answers, refused, when, wall(when));
    };
    watch.portOpened(opened, openedWall);
    QCOMPARE(watch.hearing().state, RadioHearing::State::Waiting);

    // Silence is told only once a second has passed since the port opened...
    QVERIFY(!tick({}, {}, opened + 900ms));
    QVERIFY(tick({}, {}, opened + 1000ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Silent);
    QCOMPARE(watch.hearing().silentSince, openedWall);
    QVERIFY(!tick({}, {}, opened + 1500ms));

    // ...or since the last answer. Ticks that answer again change nothing.
    QVERIFY(tick(heard(), {}, opened + 2s));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Answering);
    QVERIFY(!tick(heard(), {}, opened + 2100ms));
    QVERIFY(!tick({}, {}, opened + 2500ms)); // one lost reply is no silence
    QVERIFY(tick({}, {}, opened + 3100ms));
    QCOMPARE(watch.hearing().silentSince, wall(opened + 2100ms));

    // A radio answering "?;" is not silent, however long it goes on.
    QVERIFY(tick({}, "FR;", opened + 3200ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Refusing);
    QCOMPARE(watch.hearing().refusedCommand, std::string_view("FR;"));
    QVERIFY(!tick({}, "FR;", opened + 9s));
    // So is one that knows FR but not the rest; answering again is told again.
    TickAnswers vfoOnly = heard();
    vfoOnly.frequency.reset();
    vfoOnly.mode.reset();
    QVERIFY(tick(vfoOnly, "FA;", opened + 9100ms));
    QCOMPARE(watch.hearing().refusedCommand, std::string_view("FA;"));
    QVERIFY(tick(heard(), {}, opened + 9200ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Answering);

    // A new port starts over.
    watch.portOpened(opened + 10s, wall(opened + 10s));
    QCOMPARE(watch.hearing(), RadioHearing{});
}

void TestRadioHearing::refusedCommand_data()
{
    QTest::addColumn<QStringList>("replies"); // one per command, "-" for none
    QTest::addColumn<QString>("refused");

    QTest::newRow("answered") << QStringList{"FR0;", "FA00014070000;", "MD3;"} << "";
    QTest::newRow("silent") << QStringList{"-"} << "";
    QTest::newRow("FR unknown") << QStringList{"?;"} << "FR;";
    QTest::newRow("FB unknown") << QStringList{"FR1;", "?;"} << "FB;";
    QTest::newRow("MD unknown") << QStringList{"FR0;", "FA00014070000;", "?;"} << "MD;";
    QTest::newRow("noise, no refusal") << QStringList{"FR0;", "F?"} << "";
}

void TestRadioHearing::refusedCommand()
{
    QFETCH(QStringList, replies);
    QFETCH(QString, refused);

    ScriptedLine line;
    QVERIFY(!line.open());
    for (const QString& reply : replies) {
        if (reply == "-")
            line.stayQuiet();
        else
            line.answer(reply.toStdString());
    }
    const TickAnswers answers = exchangeTick(line);
    QCOMPARE(QString::fromLatin1(::refusedCommand(line, answers)), refused);
    // What was read to find out can reach no display: the answers are those of the tick.
    QCOMPARE(answers.mode.has_value(), replies.size() == 3 && replies.last() != "?;");
}

QTEST_GUILESS_MAIN(TestRadioHearing)
#include "tst_radiohearing.moc"
