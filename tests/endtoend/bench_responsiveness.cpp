// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// How the window answers its operator while the radio answers, is silent and is lost (the
// simulator hung up), and what the display costs meanwhile. Prints figures; asserts nothing.
//
//  - Input delay: another thread posts a click on "Lights on/off" at random moments, as the
//    window system delivers one; the delay runs from posting it to the button's clicked signal.
//  - CPU share: user + system time of this process over a stretch with no input.
//  - Wake-ups per tick: voluntary context switches of all the process's threads (from /proc,
//    ProcessSample) over the same stretch, per 100 ms tick. The text cursor blinking
//    in the focused frequency readout accounts for 0.2 of them (one wake-up each 500 ms).
//
// The window system is whatever QT_QPA_PLATFORM says: offscreen, or xcb under xvfb-run.
#include "benchfigure.h"
#include "cputime.h"
#include "processsample.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "runevents.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <ctime>

#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

namespace {

constexpr auto quietStretch = 10s;
constexpr auto tick = 100ms;
constexpr int clicks = 150;

long long voluntarySwitches()
{
    return ProcessSample::of(::getpid()).voluntarySwitches;
}

void measureCost(const char* state)
{
    const long long switchesBefore = voluntarySwitches();
    const auto cpuBefore = cpuTime();
    const auto started = Clock::now();
    runEventsFor(std::chrono::duration_cast<std::chrono::milliseconds>(quietStretch));
    const double elapsed = Millis(Clock::now() - started).count();
    const double cpu = Millis(cpuTime() - cpuBefore).count();
    const auto switches = double(voluntarySwitches() - switchesBefore);
    const double percent = 100.0 * cpu / elapsed;
    const double perSecond = switches / (elapsed / 1000.0);
    std::printf("display, radio %s (window in this process, text cursor blinking): %.2f %% of a "
                "core, %.1f wake-ups/s, %.1f wake-ups per tick\n",
                state, percent, perSecond, switches / (elapsed / Millis(tick).count()));
    printFigure("cpu_" + std::string(state), percent, "%");
    printFigure("wakeups_" + std::string(state), perSecond, "per_s");
}

void measureInputDelay(const char* state, QPushButton* button)
{
    std::mutex mutex;
    std::vector<Clock::time_point> posted;
    std::vector<double> delays;
    const auto connection = QObject::connect(button, &QPushButton::clicked, button, [&] {
        const auto handled = Clock::now();
        const std::lock_guard lock(mutex);
        if (delays.size() < posted.size())
            delays.push_back(Millis(handled - posted[delays.size()]).count());
    });
    std::atomic<bool> done = false;
    std::thread clicker([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pause(30, 90);
        const QPointF centre = QRectF(button->rect()).center();
        for (int i = 0; i < clicks; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            {
                const std::lock_guard lock(mutex);
                posted.push_back(Clock::now());
            }
            QCoreApplication::postEvent(button,
                                        new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                        button->mapToGlobal(centre), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(button,
                                        new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                        button->mapToGlobal(centre), Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
        }
        done = true;
    });
    runEventsFor(60s, [&] {
        const std::lock_guard lock(mutex);
        return done && delays.size() == posted.size();
    });
    clicker.join();
    QObject::disconnect(connection);

    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("input to handling, radio %s: no click was handled\n", state);
        return;
    }
    const auto at = [&delays](double share) {
        return delays[std::min(delays.size() - 1, std::size_t(share * double(delays.size())))];
    };
    std::printf("input to handling, radio %s: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu clicks)\n",
                state, at(0.5), at(0.99), delays.back(), delays.size());
    const std::string key = "delay_" + std::string(state);
    printFigure(key + "_p50", at(0.5), "ms");
    printFigure(key + "_p99", at(0.99), "ms");
    printFigure(key + "_max", delays.back(), "ms");
    printFigure(key + "_clicks", double(delays.size()), "clicks");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    loadFaceResources();
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    RadioSimProcess radio;
    if (!radio.start(link, 5ms)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    DisplayProgram display(PortSearch::pinned(QFile::encodeName(link).toStdString()));
    DialWindow& window = display.window;
    window.load();
    window.show();
    auto* frequency = window.findChild<QLineEdit*>("Text1");
    runEventsFor(5s, [&] { return frequency->text() == "14.07000"; });
    if (frequency->text() != "14.07000") {
        std::fprintf(stderr, "the display never showed the simulator's frequency\n");
        return 1;
    }
    auto* lights = window.findChild<QPushButton*>("Command2");

    std::printf("radio answering after 5 ms, then silent, then hung up; %lld s without input "
                "per state, then %d clicks\n",
                static_cast<long long>(quietStretch.count()), clicks);
    measureCost("answering");
    measureInputDelay("answering", lights);

    radio.send("silent on");
    runEventsFor(1s);
    measureCost("silent");
    measureInputDelay("silent", lights);

    radio.send("hangup");
    radio.waitForExit();
    runEventsFor(1s);
    measureCost("lost");
    measureInputDelay("lost", lights);
    return 0;
}
