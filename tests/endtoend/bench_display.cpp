// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// How quickly and how cheaply the display follows the radio simulator over a real
// pseudo-terminal. Prints figures; asserts nothing.
//
//  1. Latency: the window in this process, its poll timer running; the simulator (answering after
//     5 ms) is retuned from its standard input by another thread at random moments, and the time
//     from writing the script line until Text1 shows the new frequency is taken, median and worst.
//  2. CPU: the demo display as a process of its own against the simulator, its processor time
//     and wake-ups from /proc over a stretch with the radio answering and one with it silent;
//     then a new display on a simulator silent from the start, one that has never heard the radio
//     and so keeps searching other speeds, over a third, and its CPU over the silent stretch's.
//     Beside it over the same stretches, against a second simulator of the same kind, a minimal
//     loop (minimalloop.h: this program run again with --minimal-loop), and the display's CPU
//     over the loop's.
//
// The window system is whatever QT_QPA_PLATFORM says (the demo inherits it): offscreen, or xcb
// under xvfb-run for a real X server.
#include "benchfigure.h"
#include "minimalloop.h"
#include "processsample.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "runevents.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>
#include <unistd.h>

#ifndef DEMO_PATH
#error "DEMO_PATH names the built demo display"
#endif
#ifndef DEMO_RADIO_LINK
#error "DEMO_RADIO_LINK is where the demo display expects the simulator's link"
#endif

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

namespace {

constexpr auto answerDelay = 5ms;
constexpr auto showLimit = 3s;

// Frequencies on the 20 m row, each unlike the one before: "14.001000" shows as "14.00100".
QByteArray tuningLine(int change)
{
    return QByteArray("freq 14.") + QByteArray::number(1000 + change * 250).rightJustified(6, '0');
}

QString readoutFor(int change)
{
    return QStringLiteral("14.") +
           QString::number(1000 + change * 250).rightJustified(6, '0').left(5);
}

// key names the spread in the figures: KEY_count, KEY_median, KEY_worst and KEY_best.
void printSpread(const char* what, const std::string& key, std::vector<double> millis)
{
    std::sort(millis.begin(), millis.end());
    const std::size_t n = millis.size();
    if (n == 0) {
        std::printf("%s: no change was shown\n", what);
        return;
    }
    const double median = n % 2 ? millis[n / 2] : (millis[n / 2 - 1] + millis[n / 2]) / 2;
    std::printf("%s over %zu changes: median %.1f ms, worst %.1f ms, best %.1f ms\n", what, n,
                median, millis.back(), millis.front());
    printFigure(key + "_count", double(n), "changes");
    printFigure(key + "_median", median, "ms");
    printFigure(key + "_worst", millis.back(), "ms");
    printFigure(key + "_best", millis.front(), "ms");
}

// The radio's side of the latency run, on a thread of its own so that it retunes at moments
// unrelated to the display's ticks (also while one is running), as a real radio is tuned.
class Tuner
{
public:
    explicit Tuner(QString link) : m_link(std::move(link)) {}

    // Starts the simulator, then, once go() is called, retunes it `changes` times, each time
    // waiting until the display reports the new frequency shown.
    void run(int changes, std::promise<bool>& started)
    {
        RadioSimProcess radio;
        started.set_value(radio.start(m_link, answerDelay));
        if (!radio.isRunning())
            return;
        std::unique_lock lock(m_mutex);
        m_cue.wait(lock, [this] { return m_go; });
        // Changes at random phases of the 100 ms poll, the same sequence on every run.
        std::mt19937 phases(20250101);
        std::uniform_int_distribution<int> pause(0, 150);
        for (int change = 0; change < changes && !m_stop; ++change) {
            m_cue.wait_for(lock, std::chrono::milliseconds(pause(phases)),
                           [this] { return m_stop; });
            m_awaited = readoutFor(change);
            m_shownAt.reset();
            const Clock::time_point written = Clock::now();
            lock.unlock();
            const bool sent = radio.send(tuningLine(change));
            lock.lock();
            if (!sent)
                break;
            if (m_cue.wait_until(lock, written + showLimit,
                                 [this] { return m_shownAt.has_value(); }))
                m_latencies.push_back(Millis(*m_shownAt - written).count());
            else
                ++m_missed;
        }
        m_awaited.clear();
        m_finished = true;
        m_cue.notify_all();
    }

    // From the display's thread: starts the changes once the display follows the radio.
    void go()
    {
        const std::lock_guard lock(m_mutex);
        m_go = true;
        m_cue.notify_all();
    }
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_go = m_stop = true;
        m_cue.notify_all();
    }
    // From the display's thread: Text1 has just been given `text`.
    void shown(const QString& text)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_awaited.isEmpty() && text == m_awaited && !m_shownAt) {
            m_shownAt = Clock::now();
            m_cue.notify_all();
        }
    }
    bool finished()
    {
        const std::lock_guard lock(m_mutex);
        return m_finished;
    }
    std::vector<double> latencies() const { return m_latencies; }
    int missed() const { return m_missed; }

private:
    QString m_link;
    std::mutex m_mutex;
    std::condition_variable m_cue;
    bool m_go = false;
    bool m_stop = false;
    bool m_finished = false;
    QString m_awaited;
    std::optional<Clock::time_point> m_shownAt;
    std::vector<double> m_latencies;
    int m_missed = 0;
};

bool measureLatency(int changes)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    Tuner tuner(link);
    std::promise<bool> started;
    std::future<bool> up = started.get_future();
    std::thread radioThread([&] { tuner.run(changes, started); });
    const auto finish = [&](bool outcome) {
        tuner.stop();
        radioThread.join();
        return outcome;
    };
    if (!up.get()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return finish(false);
    }

    DisplayProgram display(PortSearch::pinned(QFile::encodeName(link).toStdString()));
    DialWindow& window = display.window;
    window.load();
    window.show();
    auto* frequency = window.findChild<QLineEdit*>("Text1");
    runEventsFor(showLimit, [&] { return frequency->text() == "14.07000"; });
    if (frequency->text() != "14.07000") {
        std::fprintf(stderr, "the display never showed the simulator's frequency\n");
        return finish(false);
    }
    QObject::connect(frequency, &QLineEdit::textChanged, frequency,
                     [&tuner](const QString& text) { tuner.shown(text); });
    tuner.go();
    runEventsFor(std::chrono::duration_cast<std::chrono::milliseconds>(changes * (showLimit + 1s)),
                 [&] { return tuner.finished(); });
    finish(true);

    printSpread("frequency change to Text1", "change", tuner.latencies());
    if (tuner.missed() > 0)
        std::printf("  %d changes were not shown within %lld s\n", tuner.missed(),
                    static_cast<long long>(showLimit.count()));
    return true;
}

// What one process costs over a stretch: share of a core and wake-ups a second.
struct Cost
{
    double cpu = 0;
    double wakeUps = 0;
};

// key names the stretch in the figures: cpu_KEY, the share of a core from the scheduler's run
// time where the kernel keeps it and from utime+stime where not, and wakeups_KEY, its context
// switches of either kind.
Cost printCost(const char* what, const std::string& key, const ProcessSample& from,
               const ProcessSample& to)
{
    const Cost cost{to.cpuPercentSince(from), to.switchesPerSecondSince(from)};
    std::printf("%s over %.1f s: %.3f %% of a core, %.0f wake-ups/s\n", what,
                std::chrono::duration<double>(to.at - from.at).count(), cost.cpu, cost.wakeUps);
    printFigure("cpu_" + key, cost.cpu, "%");
    printFigure("wakeups_" + key, cost.wakeUps, "per_s");
    return cost;
}

// The stretches of the CPU run, in the order taken: the key ending their figures' names and
// the radio's state in the prose.
struct Stretch
{
    const char* key;
    const char* radio;
};
constexpr std::array stretches{Stretch{"answering", "answering"}, Stretch{"silent", "silent"},
                               Stretch{"neverheard", "never heard"}};
constexpr std::size_t answering = 0;
constexpr std::size_t silent = 1;
constexpr std::size_t neverHeard = 2;

// One process measured, with the simulator it polls.
struct Subject
{
    Subject(const char* what, std::string keyStart) : name(what), key(std::move(keyStart)) {}

    const char* name;
    std::string key; // opens its figures' keys: cpu_KEYanswering, cpu_simulator_KEYsilent, ...
    QProcess process;
    RadioSimProcess radio;
    std::array<Cost, stretches.size()> costs{};

    bool launch(const QString& program, const QStringList& arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        return process.waitForStarted(5000);
    }
    std::array<ProcessSample, 2> sample() // itself and its simulator
    {
        return {ProcessSample::of(process.processId()),
                ProcessSample::of(radio.process().processId())};
    }
};

void end(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

constexpr auto cpuSlice = 3s;

// The display and the loop over `length`: prints what each and its simulator cost and keeps
// theirs in costs[stretch]. On a machine shared with other work a burst of it can land on either
// process, so what is returned is the median over slices of the stretch of the display's CPU
// over the loop's; nothing when either has ended.
std::optional<double> measureStretch(Subject& display, Subject& loop, std::size_t stretch,
                                     std::chrono::seconds length)
{
    const std::array<Subject*, 2> subjects{&display, &loop};
    const std::array from{display.sample(), loop.sample()};
    auto last = from;
    std::vector<double> ratios;
    for (auto done = 0s; done < length; done += cpuSlice) {
        std::this_thread::sleep_for(std::min<std::chrono::seconds>(cpuSlice, length - done));
        const std::array now{display.sample(), loop.sample()};
        ratios.push_back(now[0][0].cpuPercentSince(last[0][0]) /
                         now[1][0].cpuPercentSince(last[1][0]));
        last = now;
    }
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        Subject& subject = *subjects[i];
        if (subject.process.state() != QProcess::Running) {
            std::fprintf(stderr, "the %s ended early\n", subject.name);
            return std::nullopt;
        }
        const std::string what = subject.name + (", radio "s + stretches[stretch].radio);
        const std::string key = stretches[stretch].key;
        subject.costs[stretch] = printCost(what.c_str(), subject.key + key, from[i][0], last[i][0]);
        printCost("  (its simulator meanwhile)", "simulator_" + subject.key + key, from[i][1],
                  last[i][1]);
    }
    return median(ratios);
}

// The demo display and the minimal loop side by side, each a process of its own polling a
// simulator of its own, measured over the same stretches: CPU with the radio answering, then
// silent, then with a new display on a radio it has never heard; and the display's over the
// loop's.
bool measureCpu(std::chrono::seconds length)
{
    // Start-up (fonts, first paint) is not what is measured.
    constexpr auto startUp = 2s;
    QTemporaryDir dir;
    const QString loopLink = dir.filePath("radio");
    Subject display{"display", ""};
    Subject loop{"minimal loop", "minimal_"};
    if (!display.radio.start(DEMO_RADIO_LINK, answerDelay) ||
        !loop.radio.start(loopLink, answerDelay)) {
        std::fprintf(stderr, "the simulators did not start\n");
        return false;
    }
    if (!display.launch(DEMO_PATH, {}) ||
        !loop.launch(QCoreApplication::applicationFilePath(), {"--minimal-loop", loopLink})) {
        std::fprintf(stderr, "the demo display or the minimal loop did not start\n");
        return false;
    }
    std::this_thread::sleep_for(startUp);

    std::array<double, stretches.size()> cpuOver{};
    for (const std::size_t stretch : {answering, silent}) {
        for (Subject* subject : {&display, &loop})
            subject->radio.send(stretch == silent ? "silent on" : "silent off");
        std::this_thread::sleep_for(1s);
        const std::optional<double> over = measureStretch(display, loop, stretch, length);
        if (!over)
            return false;
        cpuOver[stretch] = *over;
    }

    // Until it has heard a radio on its port the display also tries it at other speeds; one that
    // heard the radio and lost it only ticks. So a new display, on a simulator silent before the
    // port is opened. The loop goes on beside it, its simulator silent already.
    end(display.process);
    display.radio.stop();
    if (!display.radio.start(DEMO_RADIO_LINK, answerDelay) || !display.radio.send("silent on")) {
        std::fprintf(stderr, "the simulator did not start again\n");
        return false;
    }
    // Time for the simulator to read "silent on" before the display's first tick reaches it.
    std::this_thread::sleep_for(500ms);
    if (!display.launch(DEMO_PATH, {})) {
        std::fprintf(stderr, "the demo display did not start again\n");
        return false;
    }
    std::this_thread::sleep_for(startUp);
    const std::optional<double> over = measureStretch(display, loop, neverHeard, length);
    if (!over)
        return false;
    cpuOver[neverHeard] = *over;
    for (Subject* subject : {&display, &loop})
        end(subject->process);

    for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
        const Cost& shown = display.costs[stretch];
        const Cost& least = loop.costs[stretch];
        std::printf("display over the minimal loop, radio %s: %.2fx the CPU (median of %lld s "
                    "slices; %.2fx over the whole stretch), %.2fx the wake-ups\n",
                    stretches[stretch].radio, cpuOver[stretch],
                    static_cast<long long>(cpuSlice.count()), shown.cpu / least.cpu,
                    shown.wakeUps / least.wakeUps);
        const std::string key = stretches[stretch].key;
        printFigure("cpu_over_minimal_" + key, cpuOver[stretch], "x");
        printFigure("wakeups_over_minimal_" + key, shown.wakeUps / least.wakeUps, "x");
    }
    // The two stretches are taken one after the other, so a change in the machine's load between
    // them shows in the first ratio; each over the loop beside it is steadier against that.
    const double overSilent = display.costs[neverHeard].cpu / display.costs[silent].cpu;
    std::printf("display, radio never heard over heard and silent: %.2fx the CPU (%.2fx over the "
                "minimal loop's), %.2fx the wake-ups\n",
                overSilent, cpuOver[neverHeard] / cpuOver[silent],
                display.costs[neverHeard].wakeUps / display.costs[silent].wakeUps);
    printFigure("cpu_neverheard_over_silent", overSilent, "x");
    return true;
}

// This program run again as the minimal loop on `device`, until it is told to end.
int runMinimalLoop(const char* device)
{
    static std::atomic<bool> stop = false;
    struct sigaction ending = {};
    ending.sa_handler = [](int) { stop = true; };
    ::sigaction(SIGTERM, &ending, nullptr);
    ::sigaction(SIGINT, &ending, nullptr);
    MinimalLoop loop(device);
    if (!loop.open()) {
        std::fprintf(stderr, "the minimal loop cannot open %s\n", device);
        return 1;
    }
    loop.run(stop);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string_view(argv[1]) == "--minimal-loop")
        return runMinimalLoop(argv[2]);
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Latency and CPU use of the display against the simulator.");
    options.addHelpOption();
    options.addOption({"changes", "Frequency changes to time (default 50).", "N", "50"});
    options.addOption({"seconds", "Length of each CPU stretch (default 30).", "S", "30"});
    options.process(app);
    loadFaceResources();

    std::printf("platform %s, simulator answering after %lld ms\n",
                qPrintable(QGuiApplication::platformName()),
                static_cast<long long>(answerDelay.count()));
    std::fflush(stdout);
    if (!measureLatency(options.value("changes").toInt()))
        return 1;
    std::fflush(stdout);
    if (!measureCpu(std::chrono::seconds(options.value("seconds").toInt())))
        return 1;
    return 0;
}
