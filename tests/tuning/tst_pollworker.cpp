// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The polling thread against a scripted radio: which ticks' answers reach the window, what it
// says of the port and the radio, how it brings a port back, and how promptly it stops.
#include "pollworker.h"
#include "scriptedline.h"

#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Records what the worker hands over, and everything it says, in order: "answers VFO A 14.07
// CW", "failed /dev/fake 2", "opened /dev/fake", "lost /dev/fake", "heard answering".
class Recorder final : public PollListener
{
public:
    void tickAnswered(const TickAnswers& answers) override
    {
        const std::lock_guard lock(m_mutex);
        handedOver.push_back(answers);
        QString said = QStringLiteral("answers");
        if (answers.vfo)
            said += ' ' + QString::fromLatin1(answers.vfo->vfoText);
        if (answers.frequency)
            said += ' ' + QString::number(*answers.frequency);
        if (answers.mode)
            said += ' ' + QString::fromLatin1(answers.mode->modeText);
        m_events << said;
    }
    void portOpened(const std::string& device) override
    {
        say("opened " + QString::fromStdString(device));
    }
    void portFailed(const OpenFailure& failure) override
    {
        say(QStringLiteral("failed %1 %2")
                .arg(QString::fromStdString(failure.device))
                .arg(failure.error));
    }
    void portLost(const std::string& device) override
    {
        say("lost " + QString::fromStdString(device));
    }
    void radioHeard(const RadioHearing& hearing) override
    {
        static constexpr const char* states[] = {"waiting", "answering", "silent", "refusing"};
        QString said = QStringLiteral("heard ") + states[int(hearing.state)];
        if (!hearing.refusedCommand.empty())
            said += ' ' + QString::fromLatin1(hearing.refusedCommand);
        say(said);
    }

    QStringList events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }

    std::vector<TickAnswers> handedOver;

private:
    void say(const QString& event)
    {
        const std::lock_guard lock(m_mutex);
        m_events << event;
    }

    mutable std::mutex m_mutex;
    QStringList m_events;
};

TickAnswers answered(std::string_view vfo, std::optional<double> frequency,
                     std::optional<ModeReading> mode)
{
    return TickAnswers{ReceiveVfo{vfo, vfo == "VFO A" ? "FA;" : "FB;"}, frequency, mode};
}

// Waits, without a deadline tighter than a slow machine needs, until `done` holds.
template <typename Done> bool eventually(Done done)
{
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

class TestPollWorker : public QObject
{
    Q_OBJECT

private slots:
    void handsOverOnlyWhatChangesTheDisplay();
    void bringsThePortBack_data();
    void bringsThePortBack();
    void stopAbandonsARunningWait();
};

void TestPollWorker::handsOverOnlyWhatChangesTheDisplay()
{
    ScriptedLine line;
    line.open();
    PollWorker worker(line);
    Recorder recorder;
    std::atomic<int> writes = 0;
    line.onCall = [&](const std::string& entry) {
        if (entry.rfind("write ", 0) != 0)
            return;
        // Text typed into a readout just before the fifth tick.
        if (++writes == 13)
            worker.refresh();
    };
    const auto tick = [&line](const char* frequency, bool modeAnswers) {
        line.answer("FR0;");
        line.answer(frequency);
        if (modeAnswers)
            line.answer("MD3;");
        else
            line.stayQuiet();
    };
    tick("FA00014070000;", true);  // 1: everything new
    tick("FA00014070000;", true);  // 2: nothing new
    tick("FA00007040000;", false); // 3: a new frequency, the dial left where it was
    tick("FA00007040000;", true);  // 4: same readouts, but the dial moves
    tick("FA00007040000;", true);  // 5: nothing new, but a readout was typed over
    // 6 and on: silent

    worker.start(recorder, 1ms);
    QVERIFY(eventually([&] { return writes >= 17; }));
    worker.stop();

    const ModeReading cw{"CW", "CW"};
    const std::vector<TickAnswers> expected{
        answered("VFO A", 14.07, cw), answered("VFO A", 7.04, std::nullopt),
        answered("VFO A", 7.04, cw), answered("VFO A", 7.04, cw)};
    QCOMPARE(recorder.handedOver.size(), expected.size());
    QVERIFY(recorder.handedOver == expected);
}

void TestPollWorker::bringsThePortBack_data()
{
    QTest::addColumn<bool>("openAtStart");
    QTest::addColumn<QList<int>>("openResults");
    QTest::addColumn<int>("loseAfterCommand");
    QTest::addColumn<QStringList>("expected");

    const QString tuned = QStringLiteral("answers VFO A 14.07 CW");
    // The radio answers the first tick whole, then stays silent.
    QTest::newRow("absent, refused, then there: each reason said once")
        << false << QList<int>{ENOENT, ENOENT, EACCES, EACCES, 0} << 0
        << QStringList{"failed /dev/fake 2", "failed /dev/fake 13", "opened /dev/fake", tuned,
                       "heard answering"};
    QTest::newRow("lost while polling, then back: the radio's answers shown anew")
        << true << QList<int>{0} << 4
        << QStringList{tuned, "heard answering", "lost /dev/fake", "opened /dev/fake",
                       tuned, "heard answering"};
    QTest::newRow("lost, then absent for a while")
        << true << QList<int>{ENODEV, ENODEV, 0} << 4 << QStringList{tuned,
                                                                     "heard answering",
                                                                     "lost /dev/fake",
                                                                     "failed /dev/fake 19",
                                                                     "opened /dev/fake",
                                                                     tuned,
                                                                     "heard answering"};
}

void TestPollWorker::bringsThePortBack()
{
    QFETCH(bool, openAtStart);
    QFETCH(QList<int>, openResults);
    QFETCH(int, loseAfterCommand);
    QFETCH(QStringList, expected);

    ScriptedLine line;
    if (openAtStart)
        QVERIFY(!line.open());
    line.openResults(std::vector<int>(openResults.begin(), openResults.end()));
    line.loseAfterCommand(loseAfterCommand);
    // The same radio before and after a loss, which takes the next tick's first command.
    for (int round = 0; round < 2; ++round) {
        line.answer("FR0;");
        line.answer("FA00014070000;");
        line.answer("MD3;");
        if (loseAfterCommand == 0)
            break;
        line.stayQuiet();
    }

    PollWorker worker(line, 1ms);
    Recorder recorder;
    worker.start(recorder, 1ms);
    QVERIFY(eventually([&] { return recorder.events().size() >= expected.size(); }));
    worker.stop();
    QCOMPARE(recorder.events().mid(0, expected.size()), expected);
    if (loseAfterCommand != 0) {
        // The lost line was closed before it was opened again.
        const auto& log = line.log();
        const auto written = std::find(log.begin(), log.end(), "write FR;") + 1;
        QVERIFY(written <= log.end());
        const auto lostOn = std::find(written, log.end(), "write FR;");
        QVERIFY(lostOn != log.end());
        QCOMPARE(*std::find_if(
                     lostOn, log.end(),
                     [](const std::string& entry) { return entry == "close" || entry == "open"; }),
                 std::string("close"));
    }
}

void TestPollWorker::stopAbandonsARunningWait()
{
    // A line whose waits last until they are interrupted, as a silent radio's do for 200 ms.
    class WaitingLine final : public SerialLine
    {
    public:
        std::optional<OpenFailure> open() override { return std::nullopt; }
        void close() override {}
        void raiseRts() override {}
        void discardInput() override {}
        void write(std::string_view) override { ++m_writes; }
        int count() override { return 0; }
        std::string read() override { return {}; }
        bool isOpen() const override { return true; }
        bool isLost() const override { return false; }
        void interruptWaits() override { m_interrupted = true; }
        void resumeWaits() override { m_interrupted = false; }
        long awaitPoll(long next, long last, int) override
        {
            while (!m_interrupted)
                std::this_thread::sleep_for(1ms);
            return std::max(next, last);
        }
        std::atomic<int> m_writes = 0;
        std::atomic<bool> m_interrupted = false;
    } line;

    PollWorker worker(line);
    Recorder recorder;
    worker.start(recorder, 1ms);
    QVERIFY(eventually([&] { return line.m_writes > 0; }));
    worker.stop(); // returns at all only because the wait was abandoned
    QVERIFY(recorder.handedOver.empty());

    // Started again on the same open line, the waits run their course: one command, then waiting,
    // not a tick every millisecond on waits that end at once.
    const int before = line.m_writes;
    worker.start(recorder, 1ms);
    QVERIFY(eventually([&] { return line.m_writes > before; }));
    std::this_thread::sleep_for(50ms);
    QCOMPARE(line.m_writes.load(), before + 1);
    worker.stop();
}

QTEST_GUILESS_MAIN(TestPollWorker)
#include "tst_pollworker.moc"
