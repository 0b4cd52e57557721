// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What the window tells of port 1 against a scripted line: the status line, the tooltips and the
// accessible descriptions at all times, and a message window only where the operator must act.
#include "dialwindow.h"
#include "radioscript.h"
#include "rundisplay.h"
#include "scriptedline.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>

class TestPortTelling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFaceResources(); }
    void failedOpenStillLaysOutFaceAndExplains_data();
    void failedOpenStillLaysOutFaceAndExplains();
    void lostPortIsToldUntilItIsBack();
    void radioIsToldAtAGlance();
    void aWindowOpensOnlyWhereTheOperatorMustAct_data();
    void aWindowOpensOnlyWhereTheOperatorMustAct();
};

namespace {

using Event = std::function<void(ScriptedWindow&)>;

// The radio answering on /dev/fake, then `event`.
Event afterAnswers(Event event)
{
    return [event](ScriptedWindow& scripted) {
        tuneTo(scripted, 14070000);
        event(scripted);
    };
}

// The same with a window open for an earlier state: a silent device among several.
Event withAWindowOpen(Event event)
{
    return [event](ScriptedWindow& scripted) {
        tuneTo(scripted, 14070000);
        scripted.polling.listener().radioHeard(
            {RadioHearing::State::Silent, {}, RadioHearing::WallClock::now(), true, {}, 0});
        QTRY_VERIFY(scripted.window.findChild<QMessageBox*>() &&
                    scripted.window.findChild<QMessageBox*>()->isVisible());
        event(scripted);
    };
}

void switchedOff(ScriptedWindow& scripted)
{
    scripted.line.loseAfterCommand(scripted.line.written() + 1);
    scripted.line.failOpenWith(ENOENT);
    scripted.tick();
}

// Another program opens the radio's device: the line is given up and found held by it.
void openedByAnotherProgram(ScriptedWindow& scripted)
{
    scripted.line.loseAfterCommand(scripted.line.written() + 1);
    scripted.line.failOpenWith(EBUSY);
    scripted.tick();
    scripted.tick();
    // The scripted line cannot see who holds the device; the poller tells it as the serial
    // line would have named it.
    scripted.polling.listener().portFailed(
        OpenFailure{"/dev/fake", EBUSY, DeviceUser{"wsjtx", 4242}});
}

// The rig server that was port 1 stops, and the serial port is polled in its place.
void serverStopped(ScriptedWindow& scripted)
{
    PollListener& poller = scripted.polling.listener();
    const std::string server = "rigctld at localhost:4532";
    poller.portOpened(server, PortKind::RigServer, {});
    poller.radioHeard({RadioHearing::State::Answering, {}, {}, false, {}, 0});
    QTRY_COMPARE(scripted.window.findChild<QLineEdit*>("StatusLine")->text(),
                 QStringLiteral("radio answering · rigctld at localhost:4532"));
    poller.portLost(server, PortKind::RigServer, false);
    poller.portOpened("/dev/fake", PortKind::SerialDevice, {});
    poller.radioHeard({RadioHearing::State::Searching, {}, {}, false, {}, 0});
}

// Whether a message window is on the screen, whichever widget it belongs to.
bool messageWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return qobject_cast<const QMessageBox*>(window) && window->isVisible();
    });
}

} // namespace

Q_DECLARE_METATYPE(Event)

void TestPortTelling::failedOpenStillLaysOutFaceAndExplains_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QString>("summary");
    QTest::newRow("no permission") << EACCES << "/dev/fake"
                                   << "dialout"
                                   << "Port 1: /dev/fake, could not be opened: Permission denied";
    QTest::newRow("no such device") << ENOENT << "/dev/fake"
                                    << "plugged in"
                                    << "Port 1: /dev/fake, could not be opened: No such file or "
                                       "directory";
    QTest::newRow("held by another program") << EBUSY << "/dev/fake"
                                             << "Another program"
                                             << "Port 1: /dev/fake, could not be opened: Device "
                                                "or resource busy";
    QTest::newRow("serial port without hardware")
        << EIO << "/dev/ttyS0"
        << "no hardware behind it"
        << "Port 1: /dev/ttyS0, could not be opened: Input/output error";
    QTest::newRow("not a serial port") << ENOTTY << "/dev/null"
                                       << "is not a serial port"
                                       << "Port 1: /dev/null, could not be opened: Inappropriate "
                                          "ioctl for device";
    QTest::newRow("no serial port found") << ENOENT << ""
                                          << "USB serial devices"
                                          << "Port 1: no serial port found";
}

void TestPortTelling::failedOpenStillLaysOutFaceAndExplains()
{
    QFETCH(int, error);
    QFETCH(QString, device);
    QFETCH(QString, advice);
    QFETCH(QString, summary);
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    std::string present = device.toStdString(); // the one device the search finds, if any
    scripted.polling.setSearch([&present] {
        return present.empty() ? PortLook{} : PortLook{{present}, {}, false, {}};
    });
    scripted.line.failOpenWith(error);
    window.load();
    window.show();
    scripted.tick();
    QTRY_VERIFY(window.openFailure().has_value());
    // The polling runs all the same: it is what tries the port again.
    QVERIFY(window.face().pollTimer().enabled());
    QVERIFY(scripted.polling.running());
    QVERIFY(!window.face().find<Shape>("Shape27").visible());
    QCOMPARE(window.face().find<Line>("ln20ph_all").x2(), 7360.0f);
    QCOMPARE(window.face().panel().box().left, 100);

    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = window.findChild<QMessageBox*>()) != nullptr && box->isVisible());
    if (!device.isEmpty()) {
        QVERIFY(box->text().contains(device));
        QVERIFY(box->text().contains(QString::fromLocal8Bit(std::strerror(error))));
    }
    QVERIFY2(box->text().contains(advice), qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("keeps looking")), qPrintable(box->text()));
    QCOMPARE(window.findChild<QLineEdit*>("Text1")->toolTip(), summary);
    QCOMPARE(window.accessibleDescription(), summary);

    // A later try that fails for another reason says so; the port opening closes the message.
    const int other = error == ENOENT ? EACCES : ENOENT;
    present = "/dev/fake";
    scripted.line.failOpenWith(other);
    scripted.tick();
    QCoreApplication::processEvents();
    QVERIFY2(box->text().contains(QString::fromLocal8Bit(std::strerror(other))),
             qPrintable(box->text()));
    present = "/dev/serial/by-id/usb-Radio";
    scripted.line.failOpenWith(0);
    scripted.tick();
    QTRY_VERIFY(box.isNull() || !box->isVisible());
    QVERIFY(!window.openFailure());
    // Nothing answers the first tick there: the radio's speed is looked for.
    QCOMPARE(window.portSummary(),
             QStringLiteral("Port 1: /dev/serial/by-id/usb-Radio, looking for the radio's speed"));

    QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(!scripted.polling.running());
}

void TestPortTelling::lostPortIsToldUntilItIsBack()
{
    ScriptedWindow scripted;
    ScriptedLine& line = scripted.line;
    DialWindow& window = scripted.window;
    window.load();
    window.show();
    tuneTo(scripted, 14070000);
    QTRY_COMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("14.07000"));
    const auto* status = window.findChild<QLineEdit*>("StatusLine");

    // The radio is switched off with its USB port during the next tick: the status line's
    // tooltip says what became of it...
    line.loseAfterCommand(line.written() + 1);
    line.failOpenWith(ENOENT);
    scripted.tick();
    QTRY_COMPARE(status->text(), QStringLiteral("fake lost; waiting for it to come back"));
    for (const char* told : {"/dev/fake was lost", "waits for the radio's own device",
                             "not even one that now takes this name"})
        QVERIFY2(status->toolTip().contains(QLatin1String(told)), qPrintable(status->toolTip()));
    QCOMPARE(status->accessibleDescription(), status->toolTip());
    QCOMPARE(window.portSummary(),
             QStringLiteral("Port 1: /dev/fake, lost; waiting for it to come back"));
    // What the radio said last stays on show.
    QCOMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("14.07000"));

    // A reason the operator must act on opens a window, which still says that the radio's
    // device alone is tried...
    line.failOpenWith(EACCES);
    scripted.tick();
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = window.findChild<QMessageBox*>()) != nullptr && box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("dialout")), qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("opens no other device")),
             qPrintable(box->text()));
    QVERIFY2(!box->text().contains(QStringLiteral("keeps looking")), qPrintable(box->text()));
    // ...and the radio back closes it.
    line.failOpenWith(0);
    scripted.tick();
    QTRY_VERIFY(box.isNull() || !box->isVisible());
    QCOMPARE(window.portSummary(), QStringLiteral("Port 1: /dev/fake, waiting for the radio"));

    // The operator's name for the radio is waited for as a name.
    scripted.polling.listener().portLost("/dev/ttyCAT", PortKind::SerialDevice, true);
    QTRY_VERIFY2(status->toolTip().contains(QStringLiteral("waits for /dev/ttyCAT alone")),
                 qPrintable(status->toolTip()));
}

void TestPortTelling::radioIsToldAtAGlance()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    window.show();
    const auto told = [&window] {
        QCoreApplication::processEvents();
        const QString summary = window.portSummary();
        for (const char* readout : {"Text1", "Text2", "Text3"})
            if (window.findChild<QLineEdit*>(readout)->toolTip() != summary)
                return QStringLiteral("tooltip differs");
        if (window.accessibleDescription() != summary)
            return QStringLiteral("description differs");
        return summary;
    };
    QCOMPARE(told(), QStringLiteral("Port 1: looking for the radio's serial port"));
    scripted.tick(); // opens the port, and nothing answers the first tick there
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, looking for the radio's speed"));
    PollListener& poller = scripted.polling.listener();
    using State = RadioHearing::State;
    poller.radioHeard({State::Answering, {}, {}, false, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, radio answering"));
    poller.radioHeard({State::Searching, {}, {}, false, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, looking for the radio's speed"));
    poller.radioHeard({State::Answering, {}, {}, false, "FT-991A", 38400});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, FT-991A at 38400 bit/s, radio answering"));
    const QDateTime lastHeard(QDate(2026, 12, 13), QTime(14, 2, 11));
    const RadioHearing::WallClock::time_point silentSince(
        std::chrono::milliseconds(lastHeard.toMSecsSinceEpoch()));
    poller.radioHeard({State::Silent, {}, silentSince, false, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, no answer since 14:02:11"));
    poller.radioHeard({State::NoSpeed, {}, silentSince, false, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, no answer at any speed since 14:02:11"));
    poller.radioHeard({State::NotAnswering, "MD;", {}, false, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, the radio does not answer \"MD;\""));
    poller.radioHeard({State::Refusing, "FR;", {}, false, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, the radio does not understand \"FR;\""));
    // A binary set's command is named by what it reads.
    poller.radioHeard({State::Refusing, "the mode read", {}, false, "IC-7300", 115200});
    QCOMPARE(told(),
             QStringLiteral("Port 1: /dev/fake, the radio does not understand the mode read"));
    // Nothing of it is a failure of the port: no message.
    QVERIFY(!window.findChild<QMessageBox*>());

    // Silent among several devices, none named: the device may not be the radio's.
    poller.radioHeard({State::Silent, {}, silentSince, true, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, no answer since 14:02:11; several serial "
                                    "devices are present: name the radio's /dev/ttyCAT"));
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = window.findChild<QMessageBox*>()) != nullptr && box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("/dev/ttyCAT")), qPrintable(box->text()));
    // A device that refuses every command there is told the same.
    poller.radioHeard({State::Refusing, "FR;", {}, true, {}, 0});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/fake, the device does not understand \"FR;\"; "
                                    "several serial devices are present: name the radio's "
                                    "/dev/ttyCAT"));
    QTRY_VERIFY2(box->text().contains(QStringLiteral("does not understand \"FR;\"")),
                 qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("/dev/ttyCAT")), qPrintable(box->text()));
    // Devices passed over on the way are named with their reason, the first few of them.
    poller.portOpened("/dev/ttyUSB1", PortKind::SerialDevice, {OpenFailure{"/dev/ttyUSB0", EBUSY}});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/ttyUSB1, waiting for the radio; passed over "
                                    "/dev/ttyUSB0 (Device or resource busy)"));
    QTRY_VERIFY(box.isNull() || !box->isVisible());
    poller.portOpened("/dev/ttyACM0", PortKind::SerialDevice,
                      {OpenFailure{"/dev/ttyUSB0", EBUSY}, OpenFailure{"/dev/ttyUSB1", EACCES},
                       OpenFailure{"/dev/ttyUSB2", EBUSY}, OpenFailure{"/dev/ttyUSB3", EBUSY},
                       OpenFailure{"/dev/ttyUSB4", ENOTTY}});
    QCOMPARE(told(), QStringLiteral("Port 1: /dev/ttyACM0, waiting for the radio; passed over "
                                    "/dev/ttyUSB0 (Device or resource busy), /dev/ttyUSB1 "
                                    "(Permission denied), /dev/ttyUSB2 (Device or resource "
                                    "busy), and 2 more"));
}

void TestPortTelling::aWindowOpensOnlyWhereTheOperatorMustAct_data()
{
    QTest::addColumn<Event>("event");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("window");
    // Whether the radio goes on answering in the second after: no news of it.
    QTest::addColumn<bool>("answering");
    QTest::addColumn<bool>("noDevice"); // the search finds no device at all

    QTest::newRow("radio switched off")
        << afterAnswers(switchedOff) << "fake lost; waiting for it to come back" << false << false
        << false;
    QTest::newRow("radio switched off, a window open")
        << withAWindowOpen(switchedOff) << "fake lost; waiting for it to come back" << false
        << false << false;
    QTest::newRow("port opened by another program")
        << afterAnswers(openedByAnotherProgram) << "fake in use by wsjtx" << false << false
        << false;
    QTest::newRow("port opened by another program, a window open")
        << withAWindowOpen(openedByAnotherProgram) << "fake in use by wsjtx" << false << false
        << false;
    QTest::newRow("rig server stopped")
        << afterAnswers(serverStopped) << "rigctld at localhost:4532 went away" << false << true
        << false;
    QTest::newRow("rig server stopped, a window open")
        << withAWindowOpen(serverStopped) << "rigctld at localhost:4532 went away" << false << true
        << false;

    QTest::newRow("nothing opens at start") << Event([](ScriptedWindow& scripted) {
        scripted.line.failOpenWith(ENOTTY);
        scripted.tick();
    }) << "cannot open fake: Inappropriate ioctl for device"
                                            << true << false << false;
    QTest::newRow("no permission for the radio's device") << afterAnswers([](ScriptedWindow& s) {
        switchedOff(s);
        s.line.failOpenWith(EACCES);
        s.tick();
    }) << "cannot open fake: Permission denied" << true << false
                                                          << false;
    QTest::newRow("no serial port at all")
        << Event([](ScriptedWindow& scripted) { scripted.tick(); }) << "no serial port found"
        << true << false << true;
}

// The events of an ordinary day are told on the status line, and go on being told, with no
// window, and a window open for an earlier state goes; a window opens where the operator must act.
void TestPortTelling::aWindowOpensOnlyWhereTheOperatorMustAct()
{
    QFETCH(Event, event);
    QFETCH(QString, status);
    QFETCH(bool, window);
    QFETCH(bool, answering);
    QFETCH(bool, noDevice);
    ScriptedWindow scripted;
    if (noDevice)
        scripted.polling.setSearch([] { return PortLook{}; });
    scripted.window.load();
    scripted.window.show();
    const auto* line = scripted.window.findChild<QLineEdit*>("StatusLine");
    event(scripted);
    QTRY_COMPARE(line->text(), status);
    QTRY_COMPARE(messageWindowShown(), window);
    if (window) {
        // The window says what the status line's tooltip says in full.
        const QString message = scripted.window.findChild<QMessageBox*>()->text();
        QVERIFY2(line->toolTip().endsWith(message), qPrintable(line->toolTip()));
    }
    QVERIFY2(line->toolTip().startsWith(scripted.window.portSummary()),
             qPrintable(line->toolTip()));
    QCOMPARE(line->accessibleDescription(), line->toolTip());

    // A second later, ten ticks on, it is still told, and still in the same way.
    for (int tick = 0; tick < 10; ++tick) {
        if (answering)
            tuneTo(scripted, 14070000);
        else
            scripted.tick();
    }
    QCOMPARE(line->text(), status);
    QCOMPARE(messageWindowShown(), window);
}

QTEST_MAIN(TestPortTelling)
#include "tst_porttelling.moc"
