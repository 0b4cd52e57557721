// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What the operator is told of the radio on the open port: answering, silent since when, or
// answering "?;" to a command it does not know.
#include "radiohearing.h"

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
};

void TestRadioHearing::followsTheTicks()
{
    HearingWatch watch;
    const auto tick = [&watch](const TickAnswers& answers, Clock::time_point when) {
        return watch.tickDone(answers, when, wall(when));
    };
    const auto refused = [](TickAnswers answers) {
        answers.refused = true;
        return answers;
    };
    watch.portOpened(opened, openedWall);
    QCOMPARE(watch.hearing().state, RadioHearing::State::Waiting);

    // Silence is told only once a second has passed since the port opened...
    QVERIFY(!tick({}, opened + 900ms));
    QVERIFY(tick({}, opened + 1000ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Silent);
    QCOMPARE(watch.hearing().silentSince, openedWall);
    QVERIFY(!tick({}, opened + 1500ms));

    // ...or since the last answer. Ticks that answer again change nothing.
    QVERIFY(tick(heard(), opened + 2s));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Answering);
    QVERIFY(!tick(heard(), opened + 2100ms));
    QVERIFY(!tick({}, opened + 2500ms));          // one lost reply is no silence
    QVERIFY(!tick(refused({}), opened + 2600ms)); // nor is one refusal
    // A refusal is told for a second after it while its command goes unanswered: a radio that
    // answers "?;" only now and then does not flip between refusing and silent...
    QVERIFY(tick({}, opened + 3100ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Refusing);
    QCOMPARE(watch.hearing().command, std::string_view("FR;"));
    // ...and then the silence is told, since the last answer.
    QVERIFY(tick({}, opened + 3600ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Silent);
    QCOMPARE(watch.hearing().silentSince, wall(opened + 2100ms));

    // A radio answering "?;" is not silent, however long it goes on.
    QVERIFY(tick(refused({}), opened + 3700ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Refusing);
    QCOMPARE(watch.hearing().command, std::string_view("FR;"));
    QVERIFY(!tick(refused({}), opened + 9s));
    // One that knows FR but leaves the frequency of VFO B unanswered is told so; answering again
    // is told at once.
    TickAnswers vfoOnly = heard();
    vfoOnly.vfo = ReceiveVfo{"VFO B", "FB;"};
    vfoOnly.frequency.reset();
    vfoOnly.mode.reset();
    QVERIFY(tick(vfoOnly, opened + 9100ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::NotAnswering);
    QCOMPARE(watch.hearing().command, std::string_view("FB;"));
    QVERIFY(tick(heard(), opened + 9200ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Answering);

    // Other devices beside the open one are told as they change.
    QVERIFY(watch.severalDevices(true));
    QVERIFY(!watch.severalDevices(true));
    QVERIFY(watch.hearing().severalDevices);

    // A new port starts over.
    watch.portOpened(opened + 10s, wall(opened + 10s));
    QCOMPARE(watch.hearing(), RadioHearing{});
}

QTEST_GUILESS_MAIN(TestRadioHearing)
#include "tst_radiohearing.moc"
