// The polling thread against a scripted radio: which ticks' answers reach the window, and how
// promptly it stops.
#include "pollworker.h"
#include "scriptedline.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Records what the worker hands over. Read by the test only once the worker has stopped.
class Recorder final : public PollListener
{
public:
    void tickAnswered(const TickAnswers& answers) override
    {
        const std::lock_guard lock(m_mutex);
        handedOver.push_back(answers);
    }
    void portOpened() override {}
    void portFailed(const OpenFailure&) override {}

    std::vector<TickAnswers> handedOver;

private:
    std::mutex m_mutex;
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
        void write(std::string_view) override { m_written = true; }
        int count() override { return 0; }
        std::string read() override { return {}; }
        bool isOpen() const override { return true; }
        bool isLost() const override { return false; }
        void interruptWaits() override { m_interrupted = true; }
        long awaitPoll(long next, long last, int) override
        {
            while (!m_interrupted)
                std::this_thread::sleep_for(1ms);
            return std::max(next, last);
        }
        std::atomic<bool> m_written = false;
        std::atomic<bool> m_interrupted = false;
    } line;

    PollWorker worker(line);
    Recorder recorder;
    worker.start(recorder, 1ms);
    QVERIFY(eventually([&] { return line.m_written.load(); }));
    worker.stop(); // returns at all only because the wait was abandoned
    QVERIFY(line.m_interrupted);
    QVERIFY(recorder.handedOver.empty());
}

QTEST_GUILESS_MAIN(TestPollWorker)
#include "tst_pollworker.moc"
