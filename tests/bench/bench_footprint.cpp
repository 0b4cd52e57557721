// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Launch time and resident memory of the display beside a bare Qt Widgets window, each started
// as a process of its own on the X server in DISPLAY (scripts/bench runs this under xvfb-run).
// Prints figures; asserts nothing.
//
// Launch: this program watches the X server. A new top-level window gets a DAMAGE object as
// soon as it is created, so every drawing into it is reported. "Mapped" is the window's
// MapNotify; "painted" is when the drawing since launch covers the whole window: the first
// complete paint. Both are counted from just before the program is spawned.
//
// Memory: once the window has been painted and has settled, VmRSS and VmHWM are read from
// /proc/PID/status, with the kinds of resident pages (anonymous, file-backed, shared memory such as
// the window's backing store), and the program is ended. The display is the demo build against the
// radio simulator, which is retuned over several rows while the display settles, so the figure
// includes the glyphs, notes and dots an operator tuning around sees. The baseline runs with the
// display's client size, so that both have a backing store of the same size, and at its own natural
// size.
//
//   bench_footprint [--runs N] [--settle-ms MS] [--display PATH]
//
// Defaults: 5 runs, 3000 ms, the demo display of this build. Another build of the demo display
// can be given to compare it against the same baseline; it has to find the simulator at this
// build's link (a symbolic link from where it looks will do).
//
// Each program first has one warm-up run that is not counted (font caches, page cache). Runs
// alternate between the programs so that a change in the machine's load touches them alike.
#include "benchfigure.h"
#include "processsample.h"
#include "radiosimprocess.h"

#include <QCoreApplication>
#include <QStringList>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef DEMO_PATH
#error "DEMO_PATH names the built demo display"
#endif
#ifndef BARE_PATH
#error "BARE_PATH names the built bare window"
#endif

extern char** environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

namespace {

// Where the simulator takes the display while it settles: every kind of row, notes, both
// 160 m dots, then back to where it started.
constexpr const char* tour[] = {
    "freq 1.840000\nmode LSB",  "freq 3.573000",  "freq 7.040000",  "freq 10.136000\nmode CW",
    "freq 14.074000\nmode USB", "freq 21.074000", "freq 28.400000", "freq 50.313000",
    "freq 14.070000\nmode CW"};
constexpr auto tourStop = 250ms;
constexpr auto paintLimit = 10s;

struct Sample
{
    double mappedMs = -1;
    double paintedMs = -1;
    double paintCpuMs = -1; // the main thread's processor time up to the first complete paint
    int width = 0;
    int height = 0;
    std::map<std::string, long> statusKb; // VmRSS, VmHWM, RssAnon, RssFile, RssShmem
};

// The scheduler's run time of the process's main thread, or -1 where the kernel keeps none.
double runMillis(pid_t pid)
{
    const long long nanoseconds = ProcessSample::of(pid).mainRunNanoseconds;
    return nanoseconds >= 0 ? double(nanoseconds) / 1e6 : -1;
}

// The top-level windows of the server and how much of each has been drawn since launch.
class WindowWatch
{
public:
    ~WindowWatch()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool connect()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return false;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_connection,
                                            xcb_damage_query_version(m_connection, 1, 1), nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        return true;
    }

    void start(Clock::time_point launchedAt)
    {
        m_windows.clear();
        m_launchedAt = launchedAt;
        m_pid = 0;
        m_sample = Sample{};
    }

    // Handles the server's events for `span`, or until the first complete paint when asked.
    void pump(std::chrono::milliseconds span, bool untilPainted)
    {
        const auto end = Clock::now() + span;
        pollfd server{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (Clock::now() < end && !(untilPainted && m_sample.paintedMs >= 0)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                handle(event);
                free(event);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (!(untilPainted && m_sample.paintedMs >= 0))
                ::poll(&server, 1, static_cast<int>(std::max<long long>(0, left.count()) + 1));
        }
    }

    // The process whose processor time is read at its first complete paint.
    void follow(pid_t pid) { m_pid = pid; }

    const Sample& sample() const { return m_sample; }

private:
    struct Tracked
    {
        int width = 0;
        int height = 0;
        bool mapped = false;
        std::vector<unsigned char> drawn; // one flag a pixel
        long drawnCount = 0;
    };

    double sinceLaunch() const { return Millis(Clock::now() - m_launchedAt).count(); }

    void handle(const xcb_generic_event_t* event)
    {
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent != m_root || created->override_redirect)
                return;
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(m_connection);
            resize(m_windows[created->window], created->width, created->height);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* moved = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            const auto found = m_windows.find(moved->window);
            if (found != m_windows.end() &&
                (found->second.width != moved->width || found->second.height != moved->height))
                resize(found->second, moved->width, moved->height);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            const auto found = m_windows.find(mapped->window);
            if (found == m_windows.end() || m_sample.mappedMs >= 0)
                return;
            found->second.mapped = true;
            m_sample.mappedMs = sinceLaunch();
            m_sample.width = found->second.width;
            m_sample.height = found->second.height;
            checkPainted(found->second);
        } else if (type == m_damageEvent) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            const auto found = m_windows.find(damage->drawable);
            if (found != m_windows.end())
                markDrawn(found->second, damage->area);
        }
    }

    static void resize(Tracked& window, int width, int height)
    {
        window.width = width;
        window.height = height;
        window.drawn.assign(static_cast<std::size_t>(width) * height, 0);
        window.drawnCount = 0;
    }

    void markDrawn(Tracked& window, const xcb_rectangle_t& area)
    {
        const int right = std::min<int>(window.width, area.x + area.width);
        const int bottom = std::min<int>(window.height, area.y + area.height);
        for (int y = std::max<int>(0, area.y); y < bottom; ++y) {
            for (int x = std::max<int>(0, area.x); x < right; ++x) {
                unsigned char& pixel = window.drawn[static_cast<std::size_t>(y) * window.width + x];
                if (!pixel) {
                    pixel = 1;
                    ++window.drawnCount;
                }
            }
        }
        checkPainted(window);
    }

    void checkPainted(const Tracked& window)
    {
        if (window.mapped && m_sample.paintedMs < 0 && window.drawnCount > 0 &&
            window.drawnCount == static_cast<long>(window.width) * window.height) {
            m_sample.paintedMs = sinceLaunch();
            m_sample.paintCpuMs = runMillis(m_pid);
        }
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_damageEvent = -1;
    std::map<xcb_window_t, Tracked> m_windows;
    Clock::time_point m_launchedAt;
    pid_t m_pid = 0;
    Sample m_sample;
};

std::map<std::string, long> readStatus(pid_t pid)
{
    return ProcessSample::memoryKb(pid, {"VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"});
}

void end(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// One program, launched, watched until painted, left to settle, measured and ended.
class Subject
{
public:
    // key names the subject in the figures: KEY_mapped, KEY_vmrss and so on.
    Subject(std::string name, std::string key, std::vector<std::string> command,
            RadioSimProcess* radio = nullptr)
        : m_name(std::move(name)), m_key(std::move(key)), m_command(std::move(command)),
          m_radio(radio)
    {}

    const std::string& name() const { return m_name; }
    const std::string& key() const { return m_key; }
    const std::vector<Sample>& samples() const { return m_samples; }

    bool run(WindowWatch& watch, std::chrono::milliseconds settle, bool counted)
    {
        if (m_radio)
            m_radio->send("vfo A\nfreq 14.070000\nmode CW");
        std::vector<char*> argv;
        for (std::string& word : m_command)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const auto launchedAt = Clock::now();
        watch.start(launchedAt);
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", argv[0]);
            return false;
        }
        watch.follow(pid);
        watch.pump(std::chrono::duration_cast<std::chrono::milliseconds>(paintLimit), true);
        const auto settled = Clock::now() + settle;
        for (const char* stop : tour) {
            if (!m_radio)
                break;
            m_radio->send(stop);
            watch.pump(std::chrono::duration_cast<std::chrono::milliseconds>(tourStop), false);
        }
        watch.pump(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::max(Clock::duration::zero(), settled - Clock::now())),
                   false);
        Sample taken = watch.sample();
        taken.statusKb = readStatus(pid);
        end(pid);
        if (taken.paintedMs < 0)
            std::fprintf(stderr, "%s: no complete paint within %lld s\n", m_name.c_str(),
                         static_cast<long long>(paintLimit.count()));
        std::printf("%s %s: mapped %.1f ms, painted %.1f ms (%.1f ms of processor), VmRSS %ld kB, "
                    "VmHWM %ld kB\n",
                    counted ? "run" : "warm-up", m_name.c_str(), taken.mappedMs, taken.paintedMs,
                    taken.paintCpuMs, taken.statusKb["VmRSS"], taken.statusKb["VmHWM"]);
        std::fflush(stdout);
        if (counted)
            m_samples.push_back(taken);
        m_width = taken.width;
        m_height = taken.height;
        return taken.paintedMs >= 0;
    }

    // The client size of the last window, "WIDTHxHEIGHT".
    std::string lastSize() const
    {
        return std::to_string(m_width) + "x" + std::to_string(m_height);
    }
    int lastWidth() const { return m_width; }
    int lastHeight() const { return m_height; }

private:
    std::string m_name;
    std::string m_key;
    std::vector<std::string> m_command;
    RadioSimProcess* m_radio;
    std::vector<Sample> m_samples;
    int m_width = 0;
    int m_height = 0;
};

template <typename Field> double median(const std::vector<Sample>& samples, Field field)
{
    std::vector<double> values;
    for (const Sample& sample : samples)
        values.push_back(field(sample));
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary
{
    double mappedMs, paintedMs, paintCpuMs, rss, hwm, anon, file, shmem;
};

Summary summarise(const Subject& subject)
{
    const auto& s = subject.samples();
    const auto kb = [&s](const char* field) {
        return median(s, [field](const Sample& x) { return double(x.statusKb.at(field)); });
    };
    return Summary{median(s, [](const Sample& x) { return x.mappedMs; }),
                   median(s, [](const Sample& x) { return x.paintedMs; }),
                   median(s, [](const Sample& x) { return x.paintCpuMs; }),
                   kb("VmRSS"),
                   kb("VmHWM"),
                   kb("RssAnon"),
                   kb("RssFile"),
                   kb("RssShmem")};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto option = [&arguments](const char* name, const char* fallback) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1]
                                                    : QString::fromLatin1(fallback);
    };
    const int runs = std::max(1, option("--runs", "5").toInt());
    const auto settle =
        std::chrono::milliseconds(std::max(500, option("--settle-ms", "3000").toInt()));
    const std::string displayPath = option("--display", DEMO_PATH).toStdString();
    // The same platform plugin for every program, whatever the caller's environment says.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    WindowWatch watch;
    if (!watch.connect()) {
        std::fprintf(stderr, "no X server with the DAMAGE extension in DISPLAY\n");
        return 1;
    }
    RadioSimProcess radio;
    if (!radio.start(DEMO_RADIO_LINK, 5ms)) {
        std::fprintf(stderr, "the simulator did not start on %s\n", DEMO_RADIO_LINK);
        return 1;
    }

    Subject display("display", "display", {displayPath}, &radio);
    if (!display.run(watch, settle, false))
        return 1;
    Subject sizedBare("baseline " + display.lastSize(), "baseline",
                      {BARE_PATH, "--size", display.lastSize()});
    Subject naturalBare("baseline (natural size)", "natural", {BARE_PATH});
    for (Subject* subject : {&sizedBare, &naturalBare}) {
        if (!subject->run(watch, settle, false))
            return 1;
    }
    for (int run = 0; run < runs; ++run) {
        for (Subject* subject : {&display, &sizedBare, &naturalBare})
            subject->run(watch, settle, true);
    }

    std::printf("\nmedians of %d runs, memory read %lld ms after the first complete paint:\n", runs,
                static_cast<long long>(settle.count()));
    printFigure("runs", runs, "runs");
    for (const Subject* subject : {&display, &sizedBare, &naturalBare}) {
        const Summary s = summarise(*subject);
        std::printf("%s (window %s): mapped %.1f ms, painted %.1f ms after launch (%.1f ms of "
                    "processor); VmRSS %.0f kB, "
                    "VmHWM %.0f kB (RssAnon %.0f, RssFile %.0f, RssShmem %.0f kB)\n",
                    subject->name().c_str(), subject->lastSize().c_str(), s.mappedMs, s.paintedMs,
                    s.paintCpuMs, s.rss, s.hwm, s.anon, s.file, s.shmem);
        const std::string& key = subject->key();
        printFigure(key + "_window_width", subject->lastWidth(), "px");
        printFigure(key + "_window_height", subject->lastHeight(), "px");
        printFigure(key + "_mapped", s.mappedMs, "ms");
        printFigure(key + "_painted", s.paintedMs, "ms");
        printFigure(key + "_launch_cpu", s.paintCpuMs, "ms");
        printFigure(key + "_vmrss", s.rss, "kB");
        printFigure(key + "_vmhwm", s.hwm, "kB");
        printFigure(key + "_rssanon", s.anon, "kB");
        printFigure(key + "_rssfile", s.file, "kB");
        printFigure(key + "_rssshmem", s.shmem, "kB");
    }
    const Summary shown = summarise(display);
    const Summary base = summarise(sizedBare);
    std::printf("display minus %s: VmRSS %+.0f kB, VmHWM %+.0f kB (RssAnon %+.0f, RssFile %+.0f, "
                "RssShmem %+.0f kB)\n",
                sizedBare.name().c_str(), shown.rss - base.rss, shown.hwm - base.hwm,
                shown.anon - base.anon, shown.file - base.file, shown.shmem - base.shmem);
    return 0;
}
