// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The polling thread alone: it runs the poller's steps, stops promptly whatever the line is
// doing, and starts again. What the poller decides is tested without threads (tst_poller).
#include "pollrecorder.h"
#include "pollworker.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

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

// A line whose reply waits last until they are interrupted, as a silent radio's do for 200 ms,
// and whose open can be made to hang the same way, as a stuck USB driver's can.
class WaitingLine final : public SerialLine
{
public:
    std::optional<OpenFailure> open(const std::string&) override
    {
        ++m_opens;
        while (m_openHangs && !m_interrupted)
            std::this_thread::sleep_for(1ms);
        m_open = true;
        return std::nullopt;
    }
    void close() override
    {
        m_open = false;
        ++m_closes;
    }
    void raiseRts() override {}
    void discardInput() override {}
    void write(std::string_view) override { ++m_writes; }
    int count() override { return 0; }
    std::string read() override { return {}; }
    bool isOpen() const override { return m_open; }
    bool isLost() const override { return false; }
    void interruptWaits() override { m_interrupted = true; }
    void resumeWaits() override { m_interrupted = false; }
    long awaitPoll(long next, long last, int) override
    {
        while (!m_interrupted)
            std::this_thread::sleep_for(1ms);
        return std::max(next, last);
    }

    std::atomic<int> m_opens = 0;
    std::atomic<int> m_closes = 0;
    std::atomic<int> m_writes = 0;
    std::atomic<bool> m_interrupted = false;
    std::atomic<bool> m_openHangs = false;
    std::atomic<bool> m_open = false;
};

PortLook oneDevice()
{
    return PortLook{{"/dev/fake"}, {}, false, {}};
}

} // namespace

class TestPollWorker : public QObject
{
    Q_OBJECT

private slots:
    void stopAbandonsARunningWait();
    void stopReturnsDuringAHangingOpen();
};

void TestPollWorker::stopAbandonsARunningWait()
{
    WaitingLine line;
    PollWorker worker(line, oneDevice);
    PollRecorder recorder;
    worker.start(recorder, 1ms);
    QVERIFY(eventually([&] { return line.m_writes > 0; }));
    worker.stop(); // returns at once; the thread gives up its wait and closes the line
    QVERIFY(eventually([&] { return line.m_closes == 1; }));
    QVERIFY(recorder.handedOver().empty());

    // Started again, the waits run their course: one command, then waiting, not a tick every
    // millisecond on waits that end at once.
    const int before = line.m_writes;
    worker.start(recorder, 1ms);
    QVERIFY(eventually([&] { return line.m_writes > before; }));
    std::this_thread::sleep_for(50ms);
    QCOMPARE(line.m_writes.load(), before + 1);
}

void TestPollWorker::stopReturnsDuringAHangingOpen()
{
    WaitingLine line;
    line.m_openHangs = true;
    auto worker = std::make_unique<PollWorker>(line, oneDevice);
    PollRecorder recorder;
    worker->start(recorder, 1ms);
    QVERIFY(eventually([&] { return line.m_opens > 0; }));
    const auto before = std::chrono::steady_clock::now();
    worker->stop();
    QVERIFY(std::chrono::steady_clock::now() - before < 1s); // the window is not held
    worker.reset(); // the program ends once the thread has closed the line
    QCOMPARE(line.m_closes.load(), 1);
    QCOMPARE(line.m_writes.load(), 0);
}

QTEST_GUILESS_MAIN(TestPollWorker)
#include "tst_pollworker.moc"
