// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// How quickly and how cheaply the display follows the radio simulator over a real
// pseudo-terminal. Prints figures; asserts nothing.
//
//  1. Latency: the window in this process, its poll timer running; the simulator (answering after
//     5 ms) is retuned from its standard input by another thread at random moments, and the time
//     from writing the script line until Text1 shows the new frequency is taken, median and worst.
//  2. CPU: the demo display as a process of its own against the simulator, its user + system
//     time from /proc over a stretch with the radio answering and one with it silent.
//
// The window system is whatever QT_QPA_PLATFORM says (the demo inherits it): offscreen, or xcb
// under xvfb-run for a real X server.
#include "benchfigure.h"
#include "dialwindow.h"
#include "pollworker.h"
#include "posixserialline.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "runevents.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#ifndef DEMO_PATH
#error "DEMO_PATH names the built demo display"
#endif
#ifndef DEMO_RADIO_LINK
#error "DEMO_RADIO_LINK is where the demo display expects the simulator's link"
#endif

using namespace std::chrono_literals;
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

    PosixSerialLine line(QFile::encodeName(link).toStdString());
    PollWorker polling(line);
    DialWindow window(line, polling);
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

struct CpuSample
{
    Clock::time_point at;
    long long clockTicks = 0;      // utime + stime from /proc/PID/stat, all threads
    long long runNanoseconds = -1; // first field of each thread's schedstat, where there is one
    long long contextSwitches = 0; // voluntary + involuntary of every thread
};

// The process's own figures cover its main thread only where they come per task: the polling
// thread is counted from /proc/PID/task/TID.
CpuSample sample(qint64 pid)
{
    CpuSample taken{Clock::now()};
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        // Fields 14 and 15, counted after the command name in parentheses.
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        taken.clockTicks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + "/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            taken.runNanoseconds = std::max(0LL, taken.runNanoseconds) +
                                   schedstat.readAll().split(' ').value(0).toLongLong();
        QFile status(tasks.filePath(task + "/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& row : status.readAll().split('\n')) {
                if (row.contains("ctxt_switches:"))
                    taken.contextSwitches += row.split(':').value(1).trimmed().toLongLong();
            }
        }
    }
    return taken;
}

// key names the stretch in the figures: cpu_KEY, the share of a core from the scheduler's run
// time where the kernel keeps it and from utime+stime where not, and wakeups_KEY.
void printCpu(const char* what, const std::string& key, const CpuSample& from, const CpuSample& to)
{
    const double wallSeconds = std::chrono::duration<double>(to.at - from.at).count();
    const double statPercent = 100.0 * double(to.clockTicks - from.clockTicks) /
                               double(::sysconf(_SC_CLK_TCK)) / wallSeconds;
    double percent = statPercent;
    std::printf("%s over %.1f s: %.3f %% of a core (utime+stime)", what, wallSeconds, statPercent);
    if (from.runNanoseconds >= 0 && to.runNanoseconds >= 0) {
        percent = 100.0 * double(to.runNanoseconds - from.runNanoseconds) / 1e9 / wallSeconds;
        std::printf(", %.3f %% (scheduler run time)", percent);
    }
    const double wakeUps = double(to.contextSwitches - from.contextSwitches) / wallSeconds;
    std::printf(", %.0f wake-ups/s\n", wakeUps);
    printFigure("cpu_" + key, percent, "%");
    printFigure("wakeups_" + key, wakeUps, "per_s");
}

// The demo display as a separate process: CPU with the radio answering, then silent.
bool measureCpu(std::chrono::seconds stretch)
{
    RadioSimProcess radio;
    if (!radio.start(DEMO_RADIO_LINK, answerDelay)) {
        std::fprintf(stderr, "the simulator did not start on %s\n", DEMO_RADIO_LINK);
        return false;
    }
    QProcess display;
    display.setProcessChannelMode(QProcess::ForwardedChannels);
    display.start(DEMO_PATH, QStringList{});
    if (!display.waitForStarted(5000)) {
        std::fprintf(stderr, "the demo display did not start\n");
        return false;
    }
    const qint64 displayPid = display.processId();
    const qint64 radioPid = radio.process().processId();
    // Start-up (fonts, first paint) is not what is measured.
    std::this_thread::sleep_for(3s);

    for (const bool silent : {false, true}) {
        if (silent) {
            radio.send("silent on");
            std::this_thread::sleep_for(1s);
        }
        const CpuSample displayFrom = sample(displayPid);
        const CpuSample radioFrom = sample(radioPid);
        std::this_thread::sleep_for(stretch);
        if (display.state() != QProcess::Running) {
            std::fprintf(stderr, "the demo display ended early\n");
            return false;
        }
        const std::string state = silent ? "silent" : "answering";
        printCpu(silent ? "display, radio silent   " : "display, radio answering", state,
                 displayFrom, sample(displayPid));
        printCpu(silent ? "  (simulator, silent)   " : "  (simulator, answering)",
                 "simulator_" + state, radioFrom, sample(radioPid));
    }
    display.terminate();
    if (!display.waitForFinished(5000))
        display.kill();
    display.waitForFinished(5000);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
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
