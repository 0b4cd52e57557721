// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Runs the display in a real window on an X server (the test runs it under Xvfb) against a
// silent radio on a pseudo-terminal: the window must map with its title and client size, and
// Exit must end the program with status 0.
#include "emulation.h"
#include "rundisplay.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <pty.h>
#include <unistd.h>

namespace {

int failures = 0;

void check(bool ok, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", ok ? "PASS" : "FAIL", what);
    failures += ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "FAIL: needs an X display, got platform %s\n",
                     qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    loadFaceResources();

    int master = -1;
    int slave = -1;
    char device[128] = {};
    if (openpty(&master, &slave, device, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 2;
    }
    ::close(slave); // the display opens it by name, like a real port

    DisplayProgram display(PortSearch::pinned(device));
    DialWindow& window = display.window;
    window.load();
    window.show();

    QTimer::singleShot(0, &window, [&window] {
        check(QTest::qWaitForWindowExposed(&window, 10000), "window mapped and exposed");
        check(window.windowHandle()->title() == QLatin1String("Transceiver Frequency Display"),
              "title");
        check(window.windowHandle()->geometry().size() == QSize(736, 463), "client size 736 x 463");
        // The polling thread opens the port; the window hears of it. Under an emulator the
        // window takes seconds to appear, and the silent radio's search for its speed may
        // have begun, or ended, by then: the port is open all the same.
        check(QTest::qWaitFor(
                  [&window] {
                      const QString summary = window.portSummary();
                      return summary.contains(QLatin1String(", waiting for the radio")) ||
                             (underEmulation() &&
                              (summary.contains(QLatin1String(", looking for the radio's speed")) ||
                               summary.contains(QLatin1String(", no answer at any speed"))));
                  },
                  allowanceMs(5000)),
              "port opened");
        QTest::qWait(350); // a few silent ticks
        QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    const int status = QApplication::exec();
    check(status == 0, "Exit ends the event loop with status 0");
    ::close(master);
    return failures == 0 ? status : 1;
}
