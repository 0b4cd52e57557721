// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What reading the radio through rigctld costs the display, beside reading its serial line.
// Prints figures; asserts nothing.
//
// The display's window in this process follows the radio simulator (a TS-590SG at 115200 bit/s
// on a pseudo-terminal): first on the serial line itself, then through Debian's rigctld serving
// the same simulator on an ephemeral loopback port. Over a stretch of each, this process's
// processor time and wake-ups (every thread's, from /proc), and rigctld's own beside it; then,
// through rigctld, the simulator is retuned at random moments of the tick and the time until
// the frequency readout shows the change is taken.
#include "benchfigure.h"
#include "childprocess.h"
#include "processsample.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "runevents.h"
#include "standinserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto stretch = 20s;
constexpr int changes = 40;
constexpr auto showLimit = 3s;

// The display on `link`, or through `servers`, once it shows the radio's frequency.
std::unique_ptr<DisplayProgram> followingDisplay(const QString& link,
                                                 std::vector<ServerAddress> servers,
                                                 const QString& summaryStart)
{
    auto display = std::make_unique<DisplayProgram>(
        PortSearch::pinned(QFile::encodeName(link).toStdString()), std::move(servers));
    display->window.load();
    display->window.show();
    auto* frequency = display->window.findChild<QLineEdit*>("Text1");
    runEventsFor(10s, [&] {
        return frequency->text() == "14.07000" &&
               display->window.portSummary().startsWith(summaryStart) &&
               display->window.portSummary().endsWith("radio answering");
    });
    if (frequency->text() != "14.07000" ||
        !display->window.portSummary().startsWith(summaryStart)) {
        std::fprintf(stderr, "the display did not follow the radio: %s\n",
                     qPrintable(display->window.portSummary()));
        return nullptr;
    }
    return display;
}

// This process's share of a core and wake-ups a second over the stretch, and rigctld's if given.
double cost(const char* what, const std::string& key, qint64 rigctld = 0)
{
    const ProcessSample from = ProcessSample::of(::getpid());
    const ProcessSample serverFrom =
        rigctld != 0 ? ProcessSample::of(pid_t(rigctld)) : ProcessSample{};
    runEventsFor(stretch);
    const ProcessSample to = ProcessSample::of(::getpid());
    const double cpu = to.cpuPercentSince(from);
    std::printf("%s over %.0f s: %.3f %% of a core, %.0f wake-ups/s\n", what,
                std::chrono::duration<double>(to.at - from.at).count(), cpu,
                to.switchesPerSecondSince(from));
    printFigure("cpu_" + key, cpu, "%");
    printFigure("wakeups_" + key, to.switchesPerSecondSince(from), "per_s");
    if (rigctld != 0) {
        const ProcessSample serverTo = ProcessSample::of(pid_t(rigctld));
        std::printf("  rigctld itself meanwhile: %.3f %% of a core\n",
                    serverTo.cpuPercentSince(serverFrom));
        printFigure("cpu_rigctld_itself", serverTo.cpuPercentSince(serverFrom), "%");
    }
    return cpu;
}

// `key`: the figures' prefix, "rigctld" or "rigctld_uncached".
void latency(RadioSimProcess& radio, DialWindow& window, const char* what, const std::string& key)
{
    auto* frequency = window.findChild<QLineEdit*>("Text1");
    std::mt19937 phases(20250101);
    std::uniform_int_distribution<int> pause(0, 150);
    std::vector<double> millis;
    for (int change = 0; change < changes; ++change) {
        runEventsFor(std::chrono::milliseconds(pause(phases)));
        const QString hertz = QString::number(1000 + change * 250).rightJustified(6, '0');
        const QString awaited = "14." + hertz.left(5);
        QElapsedTimer sinceWritten;
        sinceWritten.start();
        if (!radio.send("freq 14." + hertz.toLatin1()))
            break;
        runEventsFor(showLimit, [&] { return frequency->text() == awaited; });
        if (frequency->text() == awaited)
            millis.push_back(double(sinceWritten.nsecsElapsed()) / 1e6);
    }
    std::sort(millis.begin(), millis.end());
    if (millis.empty()) {
        std::printf("no change was shown %s\n", what);
        return;
    }
    const double median = millis[millis.size() / 2];
    std::printf("radio change to readout %s over %zu changes: median %.1f ms, worst %.1f ms\n",
                what, millis.size(), median, millis.back());
    printFigure(key + "_change_count", double(millis.size()), "changes");
    printFigure(key + "_change_median", median, "ms");
    printFigure(key + "_change_worst", millis.back(), "ms");
}

// rigctld serving the simulator at `link` on `port`, with `options` added, once it listens.
bool startRigctld(QProcess& server, const QString& rigctld, const QString& link, int port,
                  const QString& folder, const QStringList& options = {})
{
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.setWorkingDirectory(folder);
    server.start(rigctld, QStringList{"-m", "2037", "-r", link, "-s", "115200", "-T", "127.0.0.1",
                                      "-t", QString::number(port)} +
                              options);
    for (int tries = 0; tries < 100; ++tries) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        if (probe.waitForConnected(100))
            return true;
        runEventsFor(50ms);
    }
    std::fprintf(stderr, "rigctld did not come up\n");
    return false;
}

// The display through rigctld on `port`, once it shows the radio's frequency.
std::unique_ptr<DisplayProgram> displayThrough(const QString& link, int port)
{
    return followingDisplay(link, {{ServerProtocol::Rigctld, "127.0.0.1", port}},
                            QStringLiteral("Port 1: rigctld at localhost:%1").arg(port));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    loadFaceResources();
    const QString rigctld = QStandardPaths::findExecutable("rigctld");
    if (rigctld.isEmpty()) {
        std::fprintf(stderr, "rigctld is not installed (Debian's libhamlib-utils)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    RadioSimProcess radio;
    if (!radio.start(link, {"--stdin", "--radio", "ts590sg", "--delay", "5"})) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    double serial = 0;
    if (auto display = followingDisplay(link, {}, "Port 1: " + link))
        serial = cost("reading the serial line", "serial");
    else
        return 1;

    QProcess server;
    int port = freeLoopbackPort();
    if (!startRigctld(server, rigctld, link, port, dir.path()))
        return 1;
    {
        const auto display = displayThrough(link, port);
        if (!display)
            return 1;
        const double served =
            cost("reading through rigctld", "through_rigctld", server.processId());
        std::printf("through rigctld over the serial line: %.2fx\n", served / serial);
        printFigure("cpu_rigctld_over_serial", served / serial, "x");
        // rigctld answers from its cache while that is young (about half a second by default).
        latency(radio, display->window, "through rigctld", "rigctld");
    }
    stopChild(server);

    // The same with rigctld's cache off: every answer is asked of the radio.
    radio.send("freq 14.070000");
    port = freeLoopbackPort();
    if (!startRigctld(server, rigctld, link, port, dir.path(), {"-C", "cache_timeout=0"}))
        return 1;
    {
        const auto display = displayThrough(link, port);
        if (!display)
            return 1;
        latency(radio, display->window, "through rigctld with its cache off", "rigctld_uncached");
    }
    stopChild(server);
    return 0;
}
