// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The status line's words for each state of port 1, and whether the face then shows what the
// radio says now.
#include "portstatus.h"

#include "portsearch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <functional>

namespace {

using News = std::function<void(PortStatus&)>;
using State = RadioHearing::State;

// 23:16:05 today, on the wall clock the status line reads its times from.
const RadioHearing::WallClock::time_point lastHeard(std::chrono::milliseconds(
    QDateTime(QDate::currentDate(), QTime(23, 16, 5)).toMSecsSinceEpoch()));

// Builds a RadioHearing with the given state; command and radio default to empty and bitsPerSecond
// to zero. Only Silent and NoSpeed get silentSince set to lastHeard, which is where the "since
// 23:16:05" in those rows comes from.
RadioHearing hearing(State state, std::string_view command = {}, std::string radio = {},
                     int bitsPerSecond = 0)
{
    RadioHearing heard;
    heard.state = state;
    heard.command = command;
    heard.radio = std::move(radio);
    heard.bitsPerSecond = bitsPerSecond;
    if (state == State::Silent || state == State::NoSpeed)
        heard.silentSince = lastHeard;
    return heard;
}

// Takes the hearing by value and returns the copy with severalDevices set, so the argument can be
// nested straight into openAnd.
RadioHearing amongSeveral(RadioHearing heard)
{
    heard.severalDevices = true;
    return heard;
}

// Port 1 open on /dev/ttyUSB0, and then what the radio was heard to do there.
News openAnd(const RadioHearing& heard)
{
    // The lambda captures heard by copy, so the returned News stays valid after the caller's
    // temporary is gone.
    return [heard](PortStatus& status) {
        // The empty list means the search passed over no other devices; a list there shows up in
        // the summary.
        status.opened("/dev/ttyUSB0", PortKind::SerialDevice, {});
        status.heard(heard);
    };
}

} // namespace

// Lets QTest::addColumn<News> and QFETCH store and return a std::function in the test data table.
Q_DECLARE_METATYPE(News)

class TestPortStatus : public QObject
{
    Q_OBJECT

private slots:
    void statusLineForEachState_data();
    void statusLineForEachState();
    void statusLineNamesTheKernelsDevice();
    void messageNamesASectionOfTheManualPage();
    void devicesPassedOverForWhatTheySayAreNamedWithIt();
};

// Each row gives news to apply to a fresh PortStatus, then the expected glance (compared as int),
// status line, live flag, whether a window opens, and the summary.
void TestPortStatus::statusLineForEachState_data()
{
    QTest::addColumn<News>("news");
    QTest::addColumn<int>("glance");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("summary");

    using enum PortStatus::Glance;
    // The status line names only the program holding the port; the summary adds its process
    // number, here 4242.
    const DeviceUser wsjtx{"wsjtx", 4242};
    const std::string server = "rigctld at localhost:4532";
    // Opens port 1 on the rig server rather than a serial device; the server rows build on it.
    const News served = [server](PortStatus& s) { s.opened(server, PortKind::RigServer, {}); };

    // An empty News leaves the status untouched, showing the state before any open is tried.
    QTest::newRow("before the first try")
        << News([](PortStatus&) {}) << int(Looking) << "looking for the radio's port" << false
        << false << "Port 1: looking for the radio's serial port";
    // A default OpenFailure names no device, which gives NoPort instead of a failed open of some
    // path.
    QTest::newRow("no port") << News([](PortStatus& s) { s.failed(OpenFailure{}); }) << int(NoPort)
                             << "no serial port found" << false << true
                             << "Port 1: no serial port found";
    // The status line shortens the path to the device's base name, ttyUSB0, while the summary
    // keeps /dev/ttyUSB0.
    QTest::newRow("no permission")
        << News([](PortStatus& s) {
               s.failed(OpenFailure{"/dev/ttyUSB0", EACCES});
           })
        << int(NoPermission) << "cannot open ttyUSB0: Permission denied" << false << true
        << "Port 1: /dev/ttyUSB0, could not be opened: Permission denied";
    QTest::newRow("nothing opens at start") << News([](PortStatus& s) {
        s.failed(OpenFailure{"/dev/ttyS0", EIO});
    }) << int(Unopened) << "cannot open ttyS0: Input/output error"
                                            << false << true
                                            << "Port 1: /dev/ttyS0, could not be opened: "
                                               "Input/output error";
    // Setting kind to RigServer switches the wording from "open" to "reach" and the glance to
    // ServerUnreached.
    QTest::newRow("rig server named for port 1 unreached at start")
        << News([server](PortStatus& s) {
               OpenFailure failure{server, ECONNREFUSED};
               failure.kind = PortKind::RigServer;
               s.failed(failure);
           })
        << int(ServerUnreached) << "cannot reach rigctld at localhost:4532: Connection refused"
        << false << true
        << "Port 1: rigctld at localhost:4532, could not be reached: Connection refused";
    // The search's own reason reads "not a radio" rather than the system text for the errno it
    // borrows.
    QTest::newRow("only a device that is no radio") << News([](PortStatus& s) {
        s.failed(OpenFailure{"/dev/ttyACM0", passedOverAsNotARadio});
    }) << int(Unopened) << "cannot open ttyACM0: not a radio"
                                                    << false << true
                                                    << "Port 1: /dev/ttyACM0, could not be "
                                                       "opened: not a radio";
    // The same kind of failure as "nothing opens at start", but after a port had been open: the
    // glance and wording match, yet no window opens.
    QTest::newRow("a device gone after a port was open") << News([](PortStatus& s) {
        s.opened("/dev/ttyUSB0", PortKind::SerialDevice, {});
        s.lost("/dev/ttyUSB0", PortKind::SerialDevice, false);
        s.failed(OpenFailure{"/dev/ttyUSB1", EIO});
    }) << int(Unopened) << "cannot open ttyUSB1: Input/output error"
                                                         << false << false
                                                         << "Port 1: /dev/ttyUSB1, could not be "
                                                            "opened: Input/output error";
    QTest::newRow("in use by another program") << News([wsjtx](PortStatus& s) {
        s.failed(OpenFailure{"/dev/ttyUSB0", EBUSY, wsjtx});
    }) << int(InUse) << "ttyUSB0 in use by wsjtx"
                                               << false << false
                                               << "Port 1: /dev/ttyUSB0 in use by wsjtx (process "
                                                  "4242)";
    // The port is lost after the radio answered (lost's last argument is true), so a later EBUSY
    // is RadioInUse with a promise to read again, not plain InUse.
    QTest::newRow("the radio's port opened by another program") << News([wsjtx](PortStatus& s) {
        openAnd(hearing(State::Answering))(s);
        s.lost("/dev/ttyUSB0", PortKind::SerialDevice, true);
        s.failed(OpenFailure{"/dev/ttyUSB0", EBUSY, wsjtx});
    }) << int(RadioInUse) << "ttyUSB0 in use by wsjtx" << false << false
                                                                << "Port 1: the radio on "
                                                                   "/dev/ttyUSB0 is in use by "
                                                                   "wsjtx; it is read again when "
                                                                   "wsjtx closes it";
    // Lost with the last argument false, before any answer, gives plain Lost.
    QTest::newRow("lost before an answer") << News([](PortStatus& s) {
        s.opened("/dev/ttyUSB0", PortKind::SerialDevice, {});
        s.lost("/dev/ttyUSB0", PortKind::SerialDevice, false);
    }) << int(Lost) << "ttyUSB0 lost" << false
                                           << false << "Port 1: /dev/ttyUSB0, lost";
    // After losing a port the radio answered on, ENOENT on that same port keeps LostRadio and
    // waits, instead of reporting Unopened.
    QTest::newRow("the radio's device lost, still gone") << News([](PortStatus& s) {
        openAnd(hearing(State::Answering))(s);
        s.lost("/dev/ttyUSB0", PortKind::SerialDevice, true);
        s.failed(OpenFailure{"/dev/ttyUSB0", ENOENT});
    }) << int(LostRadio) << "ttyUSB0 lost; waiting for it to come back"
                                                         << false << false
                                                         << "Port 1: /dev/ttyUSB0, lost; waiting "
                                                            "for it to come back";
    QTest::newRow("just opened") << News([](PortStatus& s) {
        s.opened("/dev/ttyUSB0", PortKind::SerialDevice, {});
    }) << int(Waiting) << "waiting for the radio on ttyUSB0"
                                 << false << false << "Port 1: /dev/ttyUSB0, waiting for the radio";
    // Reopening the lost radio's port goes back to Waiting, and the earlier loss leaves no trace
    // in the line or the summary.
    QTest::newRow("the radio back, no answer yet") << News([](PortStatus& s) {
        openAnd(hearing(State::Answering))(s);
        s.lost("/dev/ttyUSB0", PortKind::SerialDevice, true);
        s.opened("/dev/ttyUSB0", PortKind::SerialDevice, {});
    }) << int(Waiting) << "waiting for the radio on ttyUSB0"
                                                   << false << false
                                                   << "Port 1: /dev/ttyUSB0, waiting for the radio";
    // Answering is one of the live states, in which the face shows what the radio says now; the
    // other live ones are AnsweringAs, Served and ServedAs.
    QTest::newRow("answering the first tick")
        << openAnd(hearing(State::Answering)) << int(Answering)
        << "radio answering · ttyUSB0 · 9600 bit/s" << true << false
        << "Port 1: /dev/ttyUSB0, radio answering";
    // A named radio and a speed turn Answering into AnsweringAs, and the status line starts with
    // the model. The command passed in is named in the summary as the one that cannot be read.
    QTest::newRow("found by the search")
        << openAnd(hearing(State::Answering, "the data mode", "FT-991A", 38400)) << int(AnsweringAs)
        << "FT-991A · ttyUSB0 · 38400 bit/s" << true << false
        << "Port 1: /dev/ttyUSB0, FT-991A at 38400 bit/s, radio answering; the data mode cannot "
           "be read";
    QTest::newRow("searching") << openAnd(hearing(State::Searching)) << int(Searching)
                               << "searching ttyUSB0 for the radio's speed" << false << false
                               << "Port 1: /dev/ttyUSB0, looking for the radio's speed";
    // NoSpeed and Silent both read their time from silentSince, which the hearing helper sets to
    // 23:16:05.
    QTest::newRow("silent at every speed")
        << openAnd(hearing(State::NoSpeed)) << int(NoSpeed)
        << "no answer at any speed since 23:16:05" << false << false
        << "Port 1: /dev/ttyUSB0, no answer at any speed since 23:16:05";
    QTest::newRow("silent") << openAnd(hearing(State::Silent)) << int(Silent)
                            << "no answer since 23:16:05" << false << false
                            << "Port 1: /dev/ttyUSB0, no answer since 23:16:05";
    // Several devices leave the glance and the status line as for a lone Silent, but add the
    // /dev/ttyCAT hint to the summary and open the window.
    QTest::newRow("silent, among several devices")
        << openAnd(amongSeveral(hearing(State::Silent))) << int(Silent)
        << "no answer since 23:16:05" << false << true
        << "Port 1: /dev/ttyUSB0, no answer since 23:16:05; several serial devices are present: "
           "name the radio's /dev/ttyCAT";
    QTest::newRow("mode unanswered")
        << openAnd(hearing(State::NotAnswering, "MD;")) << int(NotAnswering)
        << "the radio does not answer \"MD;\"" << false << false
        << "Port 1: /dev/ttyUSB0, the radio does not answer \"MD;\"";
    QTest::newRow("binary read refused")
        << openAnd(hearing(State::Refusing, "the mode read", "IC-7300", 115200)) << int(Refusing)
        << "the radio does not understand the mode read" << false << false
        << "Port 1: /dev/ttyUSB0, the radio does not understand the mode read";
    // Among several devices the summary says "the device" rather than "the radio", while the
    // status line keeps "the radio".
    QTest::newRow("refused, among several devices")
        << openAnd(amongSeveral(hearing(State::Refusing, "FR;"))) << int(Refusing)
        << "the radio does not understand \"FR;\"" << false << true
        << "Port 1: /dev/ttyUSB0, the device does not understand \"FR;\"; several serial "
           "devices are present: name the radio's /dev/ttyCAT";
    // Answering through a rig server gives Served; the status line names the server instead of a
    // device and speed.
    QTest::newRow("served") << News([served](PortStatus& s) {
        served(s);
        s.heard(hearing(State::Answering));
    }) << int(Served) << "radio answering · rigctld at localhost:4532"
                            << true << false
                            << "Port 1: rigctld at localhost:4532, radio answering";
    // A model name in the hearing gives ServedAs, with the model leading the status line.
    QTest::newRow("served, the model named") << News([served](PortStatus& s) {
        served(s);
        s.heard(hearing(State::Answering, {}, "FT-991A"));
    }) << int(ServedAs) << "FT-991A · rigctld at localhost:4532"
                                             << true << false
                                             << "Port 1: rigctld at localhost:4532, FT-991A, "
                                                "radio answering";
    // fromCache leaves the glance and status line as for ServedAs and only adds the cache note to
    // the summary.
    QTest::newRow("served from the server's own cache")
        << News([](PortStatus& s) {
               s.opened("flrig at localhost:12345", PortKind::RigServer, {});
               RadioHearing heard = hearing(State::Answering, {}, "TS-2000");
               heard.fromCache = true;
               s.heard(heard);
           })
        << int(ServedAs) << "TS-2000 · flrig at localhost:12345" << true << false
        << "Port 1: flrig at localhost:12345, TS-2000, radio answering; the values are the "
           "server's own cache, which it keeps while its radio is off";
    // Refusing heard through a server means the server answers but its radio does not:
    // ServerAlone, and not live.
    QTest::newRow("the server without its radio") << News([served](PortStatus& s) {
        served(s);
        s.heard(hearing(State::Refusing, "f", "FT-991A"));
    }) << int(ServerAlone) << "rigctld at localhost:4532 answers, its radio does not"
                                                  << false << false
                                                  << "Port 1: rigctld at localhost:4532, "
                                                     "FT-991A, the server answers, but its radio "
                                                     "does not";
    QTest::newRow("the server leaves a command unanswered") << News([served](PortStatus& s) {
        served(s);
        s.heard(hearing(State::NotAnswering, "m"));
    }) << int(ServerNotAnswering) << "the radio does not answer m"
                                                            << false << false
                                                            << "Port 1: rigctld at "
                                                               "localhost:4532, the server does "
                                                               "not answer m";
    // Losing the server with the last argument false gives ServerGone and a summary saying it is
    // looked for again.
    QTest::newRow("the server gone") << News([served, server](PortStatus& s) {
        served(s);
        s.heard(hearing(State::Answering));
        s.lost(server, PortKind::RigServer, false);
    }) << int(ServerGone) << "rigctld at localhost:4532 went away"
                                     << false << false
                                     << "Port 1: rigctld at localhost:4532, gone; looking for it "
                                        "again";
    // After the server is gone, opening a serial port keeps the ServerGone glance and status line.
    // The summary, though, describes the serial port and appends that the server went away.
    QTest::newRow("the server gone, its serial port tried")
        << News([served, server](PortStatus& s) {
               served(s);
               s.heard(hearing(State::Answering));
               s.lost(server, PortKind::RigServer, false);
               openAnd(hearing(State::Searching))(s);
           })
        << int(ServerGone) << "rigctld at localhost:4532 went away" << false << false
        << "Port 1: /dev/ttyUSB0, looking "
           "for the radio's speed; rigctld "
           "at localhost:4532 went away";
    // ENOENT on the serial port still leaves ServerGone, but the summary gives only the open
    // failure, without the note about the server.
    QTest::newRow("the server gone, its serial port absent")
        << News([served, server](PortStatus& s) {
               served(s);
               s.heard(hearing(State::Answering));
               s.lost(server, PortKind::RigServer, false);
               s.failed(OpenFailure{"/dev/ttyCAT", ENOENT});
           })
        << int(ServerGone) << "rigctld at localhost:4532 went away" << false << false
        << "Port 1: /dev/ttyCAT, could not be opened: No such file or directory";
    // A permission failure takes over the glance and opens the window, even though the server was
    // lost first.
    QTest::newRow("the server gone, its serial port not the user's")
        << News([served, server](PortStatus& s) {
               served(s);
               s.heard(hearing(State::Answering));
               s.lost(server, PortKind::RigServer, false);
               s.failed(OpenFailure{"/dev/ttyUSB0", EACCES});
           })
        << int(NoPermission) << "cannot open ttyUSB0: Permission denied" << false << true
        << "Port 1: /dev/ttyUSB0, "
           "could not be opened: "
           "Permission denied";
    // Silence on the serial port replaces ServerGone as the glance, while the summary still
    // appends that the server went away.
    QTest::newRow("the server gone, its serial port silent")
        << News([served, server](PortStatus& s) {
               served(s);
               s.heard(hearing(State::Answering));
               s.lost(server, PortKind::RigServer, false);
               openAnd(hearing(State::Silent))(s);
           })
        << int(Silent) << "no answer since 23:16:05" << false << false
        << "Port 1: /dev/ttyUSB0, no answer "
           "since 23:16:05; rigctld at "
           "localhost:4532 went away";
}

// Applies the row's news to a fresh PortStatus, so each row's outcome depends only on its own
// sequence of calls.
void TestPortStatus::statusLineForEachState()
{
    QFETCH(News, news);
    QFETCH(int, glance);
    QFETCH(QString, line);
    QFETCH(bool, live);
    QFETCH(bool, window);
    QFETCH(QString, summary);
    PortStatus status;
    news(status);
    QCOMPARE(int(status.glance()), glance);
    QCOMPARE(status.statusLine(), line);
    QCOMPARE(status.live(), live);
    QCOMPARE(status.opensWindow(), window);
    QCOMPARE(status.summary(), summary);
    // The tooltip carries the message, window or not, after the summary.
    const std::optional<QString> message = status.message();
    // details is the summary alone when there is no message, and otherwise the summary, a blank
    // line, then the message.
    QCOMPARE(status.details(), message ? summary + "\n\n" + *message : summary);
    // Every state that opens a window must have a message; a message without a window is allowed.
    if (window)
        QVERIFY(message);
}

// udev's long names lead to the kernel's node, which is what the line names; a device lost with
// its link keeps the name it had while it was open.
void TestPortStatus::statusLineNamesTheKernelsDevice()
{
    // The temporary directory and the link in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString byId =
        dir.filePath(QStringLiteral("usb-Silicon_Labs_CP2105_01234567-if00-port0"));
    // The link's target is /dev/null, so the kernel device name the status line should show is
    // "null", not the long link name.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), byId));
    PortStatus status;
    status.opened(byId.toStdString(), PortKind::SerialDevice, {});
    status.heard(hearing(State::Answering, {}, "FT-991A", 38400));
    QCOMPARE(status.statusLine(), QStringLiteral("FT-991A · null · 38400 bit/s"));
    // The link is removed before the loss is reported, so the name can no longer be resolved.
    // "null" must come from what was recorded while the port was open.
    QVERIFY(QFile::remove(byId));
    status.lost(byId.toStdString(), PortKind::SerialDevice, true);
    QCOMPARE(status.statusLine(), QStringLiteral("null lost; waiting for it to come back"));
}

// The package installs the manual page and no README: the section the message points to for
// naming the radio's device must be one of the page's.
void TestPortStatus::messageNamesASectionOfTheManualPage()
{
    PortStatus status;
    status.opened("/dev/ttyUSB1", PortKind::SerialDevice, {});
    RadioHearing silent = hearing(State::Silent);
    silent.severalDevices = true;
    status.heard(silent);
    // value_or gives an empty string when there is no message, so the match below fails and prints
    // the message rather than throwing.
    const QString message = status.message().value_or(QString());
    const QRegularExpressionMatch section =
        QRegularExpression(QStringLiteral("see \"([^\"]+)\" in the manual page")).match(message);
    QVERIFY2(section.hasMatch(), qPrintable(message));

    QFile page(QStringLiteral(MANUAL_PAGE));
    QVERIFY(page.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList sections;
    while (!page.atEnd()) {
        const QString line = QString::fromUtf8(page.readLine()).trimmed();
        if (line.startsWith(QLatin1String(".SH ")))
            sections << line.mid(4).remove(QLatin1Char('"')).replace(QLatin1String("\\-"), "-");
    }
    QVERIFY2(sections.contains(section.captured(1)),
             qPrintable(sections.join(QStringLiteral(" | "))));
}

// The search's own reasons read as words, not as the system's text for the errno they borrow.
void TestPortStatus::devicesPassedOverForWhatTheySayAreNamedWithIt()
{
    PortStatus status;
    // The third argument lists devices the search passed over; the summary must name each one with
    // its reason in words.
    status.opened("/dev/ttyUSB2", PortKind::SerialDevice,
                  {OpenFailure{"/dev/ttyACM0", passedOverAsNotARadio},
                   OpenFailure{"/dev/ttyUSB1", passedOverAsKeyingPort}});
    QVERIFY2(status.summary().endsWith(QStringLiteral(
                 "; passed over /dev/ttyACM0 (not a radio), /dev/ttyUSB1 (the radio's keying "
                 "port)")),
             qPrintable(status.summary()));

    // Nothing else there: the operator learns how to have the display open it after all.
    status.failed(OpenFailure{"/dev/ttyACM0", passedOverAsNotARadio});
    const QString message = status.message().value_or(QString());
    QVERIFY2(message.contains(QStringLiteral("name it /dev/ttyCAT")), qPrintable(message));
}

// PortStatus is tested without widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPortStatus)
#include "tst_portstatus.moc"
