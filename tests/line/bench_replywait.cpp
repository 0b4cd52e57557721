// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// How soon the reply wait returns once the radio's reply is complete, and what the wait costs in
// processor time with an answering and with a silent radio. Runs over a pseudo-terminal whose
// master side plays a radio at 9600 bit/s: 5 ms to think, then one character every 1.04 ms.
//
//   bench_replywait [exchanges]     (default 200)

#include "benchfigure.h"
#include "catexchanges.h"
#include "cputime.h"
#include "posixserialline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto thinkingTime = 5ms;

// The radio on the master side of the pseudo-terminal, answering on its own thread.
class PacedRadio
{
public:
    explicit PacedRadio(int master) : m_master(master), m_thread([this] { run(); }) {}
    ~PacedRadio()
    {
        m_stop = true;
        m_thread.join();
    }
    PacedRadio(const PacedRadio&) = delete;
    PacedRadio& operator=(const PacedRadio&) = delete;

    void setSilent(bool silent) { m_silent = silent; }
    // The whole reply in one write once its last character is due, as a USB adapter hands over
    // its buffer, instead of character by character as a UART does.
    void setInOneBurst(bool inOneBurst) { m_inOneBurst = inOneBurst; }
    // When the last character of reply number `reply` (counted from 1) had been written. Waits
    // for the radio's thread to note it: the line may see the character before write() returns.
    Clock::time_point lastCharacterAt(int reply) const
    {
        while (m_answered.load() < reply)
            std::this_thread::yield();
        return Clock::time_point(Clock::duration(m_lastCharacterAt.load()));
    }

private:
    static std::string replyTo(const std::string& command)
    {
        if (command == "FR;")
            return "FR0;";
        if (command == "MD;")
            return "MD3;";
        return command.substr(0, 2) + "00014070125;";
    }

    void run()
    {
        std::string command;
        pollfd device{m_master, POLLIN, 0};
        while (!m_stop) {
            char c = 0;
            if (::poll(&device, 1, 50) <= 0 || ::read(m_master, &c, 1) != 1)
                continue;
            command += c;
            if (c != ';')
                continue;
            if (!m_silent)
                answer(replyTo(command));
            command.clear();
        }
    }

    void answer(const std::string& reply)
    {
        auto due = Clock::now() + thinkingTime;
        if (m_inOneBurst) {
            std::this_thread::sleep_until(due + characterTime * reply.size());
            if (::write(m_master, reply.data(), reply.size()) != std::ssize(reply))
                return;
        }
        for (std::size_t i = 0; !m_inOneBurst && i < reply.size(); ++i) {
            std::this_thread::sleep_until(due);
            if (::write(m_master, &reply[i], 1) != 1)
                return;
            due += characterTime;
        }
        m_lastCharacterAt = Clock::now().time_since_epoch().count();
        ++m_answered;
    }

    int m_master;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_silent = false;
    std::atomic<bool> m_inOneBurst = false;
    std::atomic<Clock::rep> m_lastCharacterAt = 0;
    std::atomic<int> m_answered = 0;
    std::thread m_thread;
};

struct CpuShare
{
    double process = 0; // % of one core, the radio's thread included
    double line = 0;    // % of one core, the thread that runs the exchanges
    double sleeps = 0;  // times the exchanging thread went to sleep, per tick
};

// Runs `tick` every `period` (or back to back when it takes longer) for `span`.
template <typename Tick>
CpuShare measureCpu(std::chrono::milliseconds span, std::chrono::milliseconds period, Tick tick)
{
    const auto processBefore = cpuTime(CLOCK_PROCESS_CPUTIME_ID);
    const auto threadBefore = cpuTime(CLOCK_THREAD_CPUTIME_ID);
    long sleeps = 0;
    int ticks = 0;
    const auto started = Clock::now();
    for (auto due = started; Clock::now() - started < span; due += period, ++ticks) {
        std::this_thread::sleep_until(due);
        const long sleepsBefore = sleepsOfThisThread();
        tick();
        sleeps += sleepsOfThisThread() - sleepsBefore;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const auto share = [wall](std::chrono::nanoseconds cpu) {
        return 100.0 * std::chrono::duration<double>(cpu).count() / wall;
    };
    return CpuShare{share(cpuTime(CLOCK_PROCESS_CPUTIME_ID) - processBefore),
                    share(cpuTime(CLOCK_THREAD_CPUTIME_ID) - threadBefore),
                    static_cast<double>(sleeps) / std::max(1, ticks)};
}

// key names the stretch in the figures: cpu_KEY, line_cpu_KEY and sleeps_KEY.
void printCpu(const char* what, std::string_view key, const CpuShare& share, const char* per)
{
    std::printf("%s: process %.3f %% of a core, line thread %.3f %%, %.1f sleeps per %s\n", what,
                share.process, share.line, share.sleeps, per);
    const std::string name(key);
    printFigure("cpu_" + name, share.process, "%");
    printFigure("line_cpu_" + name, share.line, "%");
    printFigure("sleeps_" + name, share.sleeps, std::string("per_") + per);
}

void runBenchmark(PosixSerialLine& line, int master, int exchanges)
{
    PacedRadio radio(master);

    // 0. For comparison: how late a plain 5 ms sleep wakes on this machine right now.
    std::vector<double> oversleep;
    for (int i = 0; i < exchanges; ++i) {
        const auto due = Clock::now() + thinkingTime;
        std::this_thread::sleep_until(due);
        oversleep.push_back(std::chrono::duration<double, std::micro>(Clock::now() - due).count());
    }
    std::sort(oversleep.begin(), oversleep.end());
    std::printf("plain 5 ms sleep, how late it wakes: median %.0f us, 99 %% %.0f us, worst %.0f "
                "us\n",
                oversleep[oversleep.size() / 2], oversleep[oversleep.size() * 99 / 100],
                oversleep.back());
    printFigure("sleep_late_p50", oversleep[oversleep.size() / 2], "us");
    printFigure("sleep_late_p99", oversleep[oversleep.size() * 99 / 100], "us");
    printFigure("sleep_late_worst", oversleep.back(), "us");

    // 1. From the reply's last character to the end of the wait.
    std::vector<double> lateness;
    for (int i = 0; i < exchanges; ++i) {
        const bool answered = ReadFrequency(line, "FA;").has_value();
        const auto returnedAt = Clock::now();
        if (!answered) {
            std::printf("exchange %d timed out; the radio's replies no longer line up\n", i + 1);
            return;
        }
        const auto late = returnedAt - radio.lastCharacterAt(i + 1);
        lateness.push_back(std::chrono::duration<double, std::micro>(late).count());
    }
    std::sort(lateness.begin(), lateness.end());
    std::printf("%d frequency exchanges; last character to end of wait: median %.0f us, "
                "90 %% %.0f us, 99 %% %.0f us, worst %.0f us\n",
                exchanges, lateness[lateness.size() / 2], lateness[lateness.size() * 9 / 10],
                lateness[lateness.size() * 99 / 100], lateness.back());
    printFigure("wait_p50", lateness[lateness.size() / 2], "us");
    printFigure("wait_p90", lateness[lateness.size() * 9 / 10], "us");
    printFigure("wait_p99", lateness[lateness.size() * 99 / 100], "us");
    printFigure("wait_worst", lateness.back(), "us");

    // 2. Answering radio: one exchange every 100 ms, then the program's own load of three.
    printCpu("answering, 10 exchanges/s", "exchanges",
             measureCpu(3s, 100ms, [&] { (void)ReadFrequency(line, "FA;"); }), "exchange");
    // The exchanges of one poll tick, ending at the first time-out.
    const auto tick = [&] {
        if (const auto vfo = ReadReceiveVfo(line);
            vfo && ReadFrequency(line, vfo->frequencyCommand))
            (void)ReadMode(line);
    };
    printCpu("answering, 10 ticks/s of 3 exchanges", "ticks", measureCpu(3s, 100ms, tick), "tick");

    radio.setInOneBurst(true);
    printCpu("answering in bursts, 10 ticks/s of 3 exchanges", "bursts",
             measureCpu(3s, 100ms, tick), "tick");

    // 3. Silent radio: every wait runs out, back to back as the ticks then are.
    radio.setSilent(true);
    printCpu("silent radio, 3 s of time-outs", "silent",
             measureCpu(3s, 100ms, [&] { (void)ReadReceiveVfo(line); }), "time-out");
}

} // namespace

int main(int argc, char** argv)
{
    const int exchanges = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    PosixSerialLine line(::ptsname(master));
    if (const auto failure = line.open()) {
        std::fprintf(stderr, "%s: %s\n", failure->device.c_str(), std::strerror(failure->error));
        return 1;
    }
    // The radio's thread ends before the line closes, or it would spin on a hung-up master.
    runBenchmark(line, master, exchanges);
    line.close();
    ::close(slave);
    ::close(master);
    return 0;
}
