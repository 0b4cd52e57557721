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

using WallClock = RadioHearing::WallClock;

const WallClock::time_point opened = WallClock::time_point{} + 1000h;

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
    watch.portOpened(opened);
    QCOMPARE(watch.hearing().state, RadioHearing::State::Waiting);

    // Silence is told only once a second has passed since the port opened...
    QVERIFY(!watch.tickDone({}, {}, opened + 900ms));
    QVERIFY(watch.tickDone({}, {}, opened + 1000ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Silent);
    QCOMPARE(watch.hearing().silentSince, opened);
    QVERIFY(!watch.tickDone({}, {}, opened + 1500ms));

    // ...or since the last answer. Ticks that answer again change nothing.
    QVERIFY(watch.tickDone(heard(), {}, opened + 2s));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Answering);
    QVERIFY(!watch.tickDone(heard(), {}, opened + 2100ms));
    QVERIFY(!watch.tickDone({}, {}, opened + 2500ms)); // one lost reply is no silence
    QVERIFY(watch.tickDone({}, {}, opened + 3100ms));
    QCOMPARE(watch.hearing().silentSince, opened + 2100ms);

    // A radio answering "?;" is not silent, however long it goes on.
    QVERIFY(watch.tickDone({}, "FR;", opened + 3200ms));
    QCOMPARE(watch.hearing().state, RadioHearing::State::Refusing);
    QCOMPARE(watch.hearing().refusedCommand, std::string_view("FR;"));
    QVERIFY(!watch.tickDone({}, "FR;", opened + 9s));

    // A new port starts over.
    watch.portOpened(opened + 10s);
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
