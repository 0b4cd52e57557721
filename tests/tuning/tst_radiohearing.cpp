// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What the operator is told of the radio on the open port: answering, silent since when, or
// answering "?;" to a command it does not know.
#include "radiohearing.h"
#include "rigctldset.h"
#include "scriptedline.h"

#include <QTest>

#include <chrono>
#include <random>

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

// One tick as a row writes it, "MS:HOW": HOW is "ok" for a whole tick, or the command the tick
// ended at unanswered ("FR", "FA", "MD"), with "?" before it when the radio refused it.
TickAnswers tickOf(const QString& how)
{
    TickAnswers answers = heard();
    const QString command = how.startsWith('?') ? how.mid(1) : how;
    answers.refused = how.startsWith('?');
    if (command == "ok")
        return answers;
    answers.mode.reset();
    if (command == "MD")
        return answers;
    answers.frequency.reset();
    if (command == "FA")
        return answers;
    answers.vfo.reset();
    if (command != "FR")
        qFatal("no such tick: %s", qPrintable(how));
    return answers;
}

QString stateName(RadioHearing::State state)
{
    static const char* const names[] = {"Waiting",  "Answering", "Silent", "NotAnswering",
                                        "Refusing", "Searching", "NoSpeed"};
    return names[int(state)];
}

// The ticks of "MS:HOW ..." from `from` ms to `to` ms, `every` ms apart.
QString repeated(int from, int to, int every, const QString& how)
{
    QStringList ticks;
    for (int ms = from; ms < to; ms += every)
        ticks << QStringLiteral("%1:%2").arg(ms).arg(how);
    return ticks.join(' ');
}

} // namespace

class TestRadioHearing : public QObject
{
    Q_OBJECT

private slots:
    void followsTheTicks();
    void tellsOnlyWhatStaysTrue_data();
    void tellsOnlyWhatStaysTrue();
    void slowRigServerKeepsAnswering();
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
    QVERIFY(!tick({}, opened + 600ms));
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
    // One that knows FR but leaves the frequency of VFO B unanswered in two ticks is told so;
    // answering again is told at once.
    TickAnswers vfoOnly = heard();
    vfoOnly.vfo = ReceiveVfo{"VFO B", "FB;"};
    vfoOnly.frequency.reset();
    vfoOnly.mode.reset();
    QVERIFY(!tick(vfoOnly, opened + 9000ms));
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

void TestRadioHearing::tellsOnlyWhatStaysTrue_data()
{
    QTest::addColumn<QString>("ticks");    // "MS:HOW ...", ms after the port opened
    QTest::addColumn<QString>("expected"); // every change told: "MS:State[:command] ..."

    const QString steady = repeated(0, 500, 100, "ok");
    QTest::newRow("late answers scattered over the commands")
        << steady + " 500:MD 700:ok 900:FA 1100:FR 1300:MD 1500:ok 1700:FR 1900:ok 2100:FA "
                    "2300:MD 2500:FR 2700:FA 2800:ok"
        << "0:Answering";
    // A second without a whole tick, each read late once: none went unanswered twice.
    QTest::newRow("each read late once, over more than a second")
        << steady + " 700:MD 1100:FA 1450:FR 1700:ok"
        << "0:Answering";
    QTest::newRow("one late answer after a long wait for the tick")
        << steady + " 500:MD 1500:FA 1600:ok"
        << "0:Answering";
    QTest::newRow("every other tick late, for seconds")
        << steady + " 500:MD 800:ok 1100:MD 1400:ok 1700:FA 2000:ok 2300:MD 2600:ok"
        << "0:Answering";
    QTest::newRow("one answer late for longer than a second") << steady + " 400:MD 1500:ok"
                                                              << "0:Answering";
    // Every tick that asked for the mode went without it: the mode is not confirmed.
    QTest::newRow("mode unanswered whenever asked, the other reads late between")
        << steady + " 500:MD 800:FA 1100:MD 1400:FR 1700:MD 2000:ok"
        << "0:Answering 1700:NotAnswering:MD; 2000:Answering";
    // The mode stops at 450 ms: each tick of two slow answers and a wait for the third takes
    // half a second; told at the first tick a second after the last whole one.
    QTest::newRow("mode unanswered in every tick from then on")
        << steady + " " + repeated(850, 3000, 460, "MD") << "0:Answering 1770:NotAnswering:MD;";
    QTest::newRow("mode unanswered in quick ticks")
        << steady + " " + repeated(700, 2000, 220, "MD") << "0:Answering 1580:NotAnswering:MD;";
    QTest::newRow("two late mode answers in a row within the second")
        << steady + " 500:MD 900:MD 1300:ok"
        << "0:Answering";
    // A slow answer to the VFO read between them neither counts nor breaks the run.
    QTest::newRow("mode unanswered, the VFO late in the ticks between")
        << steady + " 900:MD 1100:FR 1500:MD 1700:FR"
        << "0:Answering 1500:NotAnswering:MD;";
    QTest::newRow("silent radio") << steady + " " + repeated(600, 2000, 200, "FR")
                                  << "0:Answering 1400:Silent";
    QTest::newRow("the frequency unanswered, then the mode: told once one is steady")
        << steady + " 600:FA 1000:FA 1400:MD 1800:MD 2200:MD"
        << "0:Answering 1800:NotAnswering:MD;";
    // A refusal is told after the grace from one tick: the radio said it does not know.
    QTest::newRow("refused mode") << steady + " 500:?MD 900:?MD 1500:?MD"
                                  << "0:Answering 1500:Refusing:MD;";
    QTest::newRow("refused once, then unanswered") << steady + " 500:?MD 800:MD 1450:MD"
                                                   << "0:Answering 1450:Refusing:MD;";
    QTest::newRow("never answered: silence from the opening")
        << repeated(0, 1500, 250, "FR") << "1000:Silent";
}

void TestRadioHearing::tellsOnlyWhatStaysTrue()
{
    QFETCH(QString, ticks);
    QFETCH(QString, expected);

    HearingWatch watch;
    watch.portOpened(opened, openedWall);
    QStringList told;
    for (const QString& tick : ticks.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = tick.split(':');
        const Clock::time_point when = opened + std::chrono::milliseconds(parts[0].toInt());
        if (!watch.tickDone(tickOf(parts[1]), when, wall(when)))
            continue;
        const RadioHearing& hearing = watch.hearing();
        QString change = parts[0] + ':' + stateName(hearing.state);
        if (hearing.state != RadioHearing::State::Answering && !hearing.command.empty())
            change += ':' + QString::fromLatin1(hearing.command.data(), hearing.command.size());
        told << change;
    }
    QCOMPARE(told.join(' '), expected);
}

void TestRadioHearing::slowRigServerKeepsAnswering()
{
    // rigctld on another computer: each answer comes 5 to 260 ms after its question, on a line
    // whose polls are the clock (10 us each), the ticks 100 ms apart at most as the poller runs
    // them.
    ScriptedLine line;
    QVERIFY(!line.open("192.168.1.20:4532"));
    RigctldSet set;
    HearingWatch watch;
    watch.portOpened(opened, openedWall);
    std::mt19937 random(20261214);
    std::uniform_int_distribution<long> delayMs(5, 260);
    const auto answer = [](const std::string& header, const std::string& lines, int report) {
        return header + ":\n" + lines + "RPRT " + std::to_string(report) + "\n";
    };
    Clock::time_point now = opened;
    const auto tick = [&](bool modeRefused) {
        line.answer(answer("get_vfo", "VFO: VFOA\n", 0), delayMs(random) * 100);
        line.answer(answer("get_freq", "Frequency: 14070000\n", 0), delayMs(random) * 100);
        // A radio that stopped answering the mode: rigctld says so, after its own wait.
        line.answer(modeRefused ? answer("get_mode", "", -5)
                                : answer("get_mode", "Mode: CW\nPassband: 500\n", 0),
                    delayMs(random) * 100);
        const long pollsBefore = line.polls();
        const TickAnswers answers = set.tick(line);
        now += std::max<Clock::duration>(100ms, (line.polls() - pollsBefore) * 10us);
        return watch.tickDone(answers, now, wall(now), set.unansweredCommand(answers));
    };

    QVERIFY(tick(false));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Answering);
    int ticks = 1;
    for (const auto end = now + 60s; now < end; ++ticks)
        QVERIFY2(!tick(false), qPrintable(QString::number(ticks)));
    QVERIFY(ticks > 100);

    const Clock::time_point stopped = now;
    while (!tick(true))
        QVERIFY(now - stopped < 5s);
    QCOMPARE(watch.hearing().state, RadioHearing::State::Refusing);
    QCOMPARE(watch.hearing().command, std::string_view("m"));
    QVERIFY2(now - stopped <= 1500ms,
             qPrintable(QString::number((now - stopped) / 1ms) + " ms after it stopped"));
}

QTEST_GUILESS_MAIN(TestRadioHearing)
#include "tst_radiohearing.moc"
