# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

"""The display as a screen reader sees it over AT-SPI, following the radio simulator.

Brings up, each in a process session of its own so that it goes down with everything it started:
a virtual X server, a private D-Bus session bus, the accessibility bus launcher (which brings up
the AT-SPI registry), and the display program on a link in a temporary directory where no radio
is yet. Reads that nothing is told before a radio answered: empty readouts, a dial without words,
and nowhere a name from the face's design. Then brings up the radio simulator on that link, tunes
it step by step and, after each step, reads through
AT-SPI the three readouts and the words of the band dial, compares them with what the simulator
was told, and counts the dial's description-change events. Then silences the simulator and reads
the status line say so while the readouts keep their values. Exit closes the window through its
AT-SPI action. Exits 0 when everything matched, 1 otherwise.

usage: atspi_check.py RADIOSIM DISPLAY BUS_LAUNCHER
"""

import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time

START_LIMIT = 20.0  # seconds for a process or the window to come up
FOLLOW_LIMIT = 10.0  # seconds for the display to follow one step, as read over AT-SPI
QUIET_AFTER = 0.5  # seconds of further ticks after a step that must bring no dial event
STOP_LIMIT = 5.0  # seconds for a process to end once asked

WINDOW_TITLE = "Transceiver Frequency Display"
DIAL = "Band dial"
STATUS = "Status"  # described by the port's state in full: "Port 1: ..."
# A name the face's design gave an element, which no operator is ever told.
DESIGNED = re.compile(r"(Text|Command|Label|Line|Shape)\d")


def named_on_dial(pyatspi):
    """Role, name and description of everything a screen reader finds on the dial.

    Roles are AT-SPI's constants: their names are spelled differently from one AT-SPI release to
    the next ("push button", "button").
    """
    return [
        (pyatspi.ROLE_TEXT, "Frequency, MHz", "The frequency the radio is tuned to, in megahertz"),
        (pyatspi.ROLE_TEXT, "VFO", "The VFO the radio receives on"),
        (pyatspi.ROLE_TEXT, "Mode", "The radio's operating mode"),
        (pyatspi.ROLE_PUSH_BUTTON, "Exit", "Closes the display"),
        (pyatspi.ROLE_PUSH_BUTTON, "Lights on/off", "Switches the dial's backlight on or off"),
    ]

# What the simulator is told at each step, and what a screen reader must then read: frequency,
# VFO, mode and the dial's words. One frequency change at most per step, so the dial moves once.
STEPS = [
    ("power-on", "", "14.07000", "VFO A", "CW", "20 metre band. 14.070-14.095: Data"),
    ("20 m beacon in USB", "freq 14.100000\nmode USB", "14.10000", "VFO A", "USB",
     "20 metre band. 14.100: IBP/NCDXF Beacons"),
    ("mode alone", "mode LSB", "14.10000", "VFO A", "LSB",
     "20 metre band. 14.100: IBP/NCDXF Beacons"),
    ("40 m, no note", "freq 7.150000", "7.15000", "VFO A", "LSB", "40 metre band"),
    ("off every band", "freq 5.000000", "5.00000", "VFO A", "LSB", "On no band"),
    # The marker stays at the left end of the 40 m row; only the frequency tells.
    ("lowest frequency of 40 m", "freq 7.000000", "7.00000", "VFO A", "LSB", "40 metre band"),
    ("VFO B tuned while A receives", "freqb 29.000000\nmode FM", "7.00000", "VFO A", "FM",
     "40 metre band"),
    ("VFO B on the second 10 m row", "vfo B", "29.00000", "VFO B", "FM",
     "10 metre band. 29.000-29.200: AM"),
    ("6 m in AM", "freq 50.125000\nmode AM", "50.12500", "VFO B", "AM", "6 metre band"),
    ("40 m in 1 Hz steps, FSK", "freq 7.040125\nmode FSK", "7.040125", "VFO B", "FSK",
     "40 metre band. 7.040: RTTY DX and QRP CW Calling"),
]


class CheckFailed(Exception):
    pass


class Processes:
    """The processes the check started; stop() ends each with everything it started."""

    def __init__(self):
        self.processes = []

    def start(self, command, **options):
        process = subprocess.Popen(command, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            signal_group(process, signal.SIGTERM)
        deadline = time.monotonic() + STOP_LIMIT
        for process in self.processes:
            try:
                process.wait(max(0.0, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
            # Whatever the leader left running in its group goes too.
            signal_group(process, signal.SIGKILL)
            process.wait()


def signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except (ProcessLookupError, PermissionError):
        pass


def read_line(stream, limit, what):
    """One line from a started process's pipe, waiting at most `limit` seconds."""
    deadline = time.monotonic() + limit
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([stream], [], [], remaining)[0]:
            raise CheckFailed(f"{what} did not come up within {limit:.0f} s")
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            raise CheckFailed(f"{what} ended before coming up")
        data += chunk
    return data.decode().strip()


def wait_for(condition, limit, what):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise CheckFailed(f"{what} within {limit:.0f} s")


def start_desktop(processes, workdir, launcher):
    """The X server, the session bus and the accessibility bus; sets this process's environment."""
    reader, writer = os.pipe()
    processes.start(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp"], pass_fds=(writer,), stderr=subprocess.DEVNULL)
    os.close(writer)
    with os.fdopen(reader, "rb", buffering=0) as display:
        os.environ["DISPLAY"] = ":" + read_line(display, START_LIMIT, "Xvfb")

    bus = processes.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, START_LIMIT, "dbus-daemon")
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    os.environ["XDG_RUNTIME_DIR"] = workdir
    os.environ["GSETTINGS_BACKEND"] = "memory"

    processes.start([launcher, "--launch-immediately"])
    from gi.repository import Gio, GLib

    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def a11y_bus_up():
        reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner",
                                  GLib.Variant("(s)", ("org.a11y.Bus",)),
                                  GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 1000, None)
        return reply.unpack()[0]

    wait_for(a11y_bus_up, START_LIMIT, "the accessibility bus launcher did not come up")


class ScreenReader:
    """What a screen reader reads of the display, and the dial events it is sent."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib

        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.dial = None
        self.dial_events = []
        pyatspi.Registry.registerEventListener(self._on_description,
                                               "object:property-change:accessible-description")

    def _on_description(self, event):
        if self.dial is not None and event.source == self.dial:
            self.dial_events.append(event.source.description)

    def pump(self, seconds=0.0):
        """Delivers the events that arrived, for `seconds` longer if asked."""
        deadline = time.monotonic() + seconds
        while True:
            while self.context.iteration(False):
                pass
            if time.monotonic() >= deadline:
                return
            time.sleep(0.05)

    def find_application(self, pid):
        def application():
            for app in self.pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and app.get_process_id() == pid:
                        return app
                except Exception:
                    continue  # an application that went away meanwhile
            return None

        return wait_for(application, START_LIMIT, "the display did not show up on AT-SPI")

    def find(self, root, role, name):
        def named():
            return self.pyatspi.findDescendant(
                root, lambda node: node.name == name and node.getRole() == role)

        try:
            return wait_for(named, START_LIMIT, f"no {role} named \"{name}\"")
        except CheckFailed as failure:
            raise CheckFailed(f"{failure}; {root.name or 'the application'} holds "
                              f"{self.children(root)}") from None

    @staticmethod
    def children(node):
        return ", ".join(f"{child.getRoleName()} \"{child.name}\"" for child in node) or "nothing"

    @staticmethod
    def text(node):
        return node.queryText().getText(0, -1)


def check_step(reader, simulator, readouts, step, before):
    what, lines, frequency, vfo, mode, words = step
    expected = (frequency, vfo, mode, words)
    reader.dial_events.clear()
    if lines:
        simulator.stdin.write(lines.encode() + b"\n")
        simulator.stdin.flush()
    seen = None
    deadline = time.monotonic() + FOLLOW_LIMIT
    while time.monotonic() < deadline:
        reader.pump()
        seen = tuple(reader.text(node) for node in readouts) + (reader.dial.description,)
        if seen == expected:
            break
        time.sleep(0.05)
    else:
        raise CheckFailed(f"{what}: read {seen}, expected {expected}")
    reader.pump(QUIET_AFTER)
    # The first answered tick may come before the bridge is up to send its event.
    if before is None:
        return
    announced = [words] if words != before else []
    if reader.dial_events != announced:
        raise CheckFailed(f"{what}: dial events {reader.dial_events}, expected {announced}")


def check_status(reader, simulator, status, readouts):
    """The status line says that the radio answers, that it no longer does once it falls silent,
    with the readouts keeping what it said last, and that it answers again."""
    def says(start):
        def check():
            reader.pump()
            return reader.text(status).startswith(start)
        return check

    wait_for(says("radio answering · "), FOLLOW_LIMIT, "the status line did not say the radio answers")
    kept = [reader.text(node) for node in readouts]
    simulator.stdin.write(b"silent on\n")
    simulator.stdin.flush()
    wait_for(says("no answer since "), FOLLOW_LIMIT, "the status line did not tell the silence")
    if [reader.text(node) for node in readouts] != kept:
        raise CheckFailed(f"the readouts changed while the radio was silent: {kept}")
    print(f"PASS: silent radio: the status line reads \"{reader.text(status)}\"")
    simulator.stdin.write(b"silent off\n")
    simulator.stdin.flush()
    wait_for(says("radio answering · "), FOLLOW_LIMIT, "the status line did not tell the answer")
    print(f"PASS: answering again: the status line reads \"{reader.text(status)}\"")


def told_in(reader, node):
    """Every name, description and text a screen reader can read at and below `node`."""
    told = [node.name, node.description]
    try:
        told.append(reader.text(node))
    except NotImplementedError:
        pass  # no text to read
    for child in node:
        told += told_in(reader, child)
    return told


def check_nothing_unheard(reader, window, readouts):
    """Before any radio answered: empty readouts, a dial without words, no designed name."""
    reader.pump()
    seen = [reader.text(node) for node in readouts] + [reader.dial.description]
    if any(seen):
        raise CheckFailed(f"before any radio answered the display reads {seen}")
    designed = [told for told in told_in(reader, window) if told and DESIGNED.search(told)]
    if designed:
        raise CheckFailed(f"names from the face's design are read out: {designed}")
    print("PASS: before any radio answered: empty readouts, no dial words, no designed names")


def check_display(processes, workdir, radiosim, display_program):
    reader = ScreenReader()  # listening before the window opens, so it is sent the events

    link = os.path.join(workdir, "radio")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    display = processes.start([display_program, link], env=environment)
    app = reader.find_application(display.pid)

    pyatspi = reader.pyatspi
    window = reader.find(app, pyatspi.ROLE_FRAME, WINDOW_TITLE)
    reader.dial = reader.find(window, pyatspi.ROLE_PANEL, DIAL)
    readouts = []
    for role, name, description in named_on_dial(pyatspi):
        node = reader.find(reader.dial, role, name)
        if node.description != description:
            raise CheckFailed(f"{name}: description {node.description!r}, "
                              f"expected {description!r}")
        if role == pyatspi.ROLE_TEXT:
            readouts.append(node)
        print(f"PASS: {node.getRoleName()} \"{name}\": {description}")

    status = reader.find(reader.dial, pyatspi.ROLE_TEXT, STATUS)
    if not status.description.startswith("Port 1: "):
        raise CheckFailed(f"status line: description {status.description!r}")
    check_nothing_unheard(reader, window, readouts)

    simulator = processes.start([radiosim, "--link", link, "--stdin", "--delay", "5"],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    ready = read_line(simulator.stdout, START_LIMIT, "the radio simulator")
    if ready != f"ready {link}":
        raise CheckFailed(f"the radio simulator said {ready!r}")

    before = None
    for step in STEPS:
        check_step(reader, simulator, readouts, step, before)
        before = step[-1]
        print(f"PASS: {step[0]}: reads {step[2]}, {step[3]}, {step[4]}; dial: {step[5]}")
    check_status(reader, simulator, status, readouts)

    exit_button = reader.find(reader.dial, pyatspi.ROLE_PUSH_BUTTON, "Exit")
    exit_button.queryAction().doAction(0)
    try:
        status = display.wait(STOP_LIMIT)
    except subprocess.TimeoutExpired:
        raise CheckFailed("Exit pressed over AT-SPI did not end the display") from None
    if status != 0:
        raise CheckFailed(f"the display ended with status {status}")
    print("PASS: Exit pressed over AT-SPI ends the display with status 0")
    simulator.stdin.write(b"quit\n")
    simulator.stdin.close()


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    radiosim, display_program, launcher = arguments

    def stop_on_signal(number, _frame):
        raise SystemExit(128 + number)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, stop_on_signal)

    processes = Processes()
    try:
        with tempfile.TemporaryDirectory() as workdir:
            try:
                start_desktop(processes, workdir, launcher)
                check_display(processes, workdir, radiosim, display_program)
            finally:
                processes.stop()
    except CheckFailed as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
