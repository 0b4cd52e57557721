// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's lifecycle against a scripted line: Load, the buttons, Unload and a port that
// cannot be opened.
#include "dialwindow.h"
#include "facedata.h"
#include "facepainter.h"
#include "facepanel.h"
#include "radioscript.h"
#include "rundisplay.h"
#include "scriptedline.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <QDateTime>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <cstring>

class TestDialWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFaceResources(); }
    void windowProperties();
    void loadStartsPollingThatOpensBeforeFirstTick();
    void closingDisablesTimerBeforeClosingLine_data();
    void closingDisablesTimerBeforeClosingLine();
    void lightsSwitchesBacklight();
    void typedTextStaysUntilTickWritesIt();
    void focusOrderAndNoDefaultButton();
    void failedOpenStillLaysOutFaceAndExplains_data();
    void failedOpenStillLaysOutFaceAndExplains();
    void lostPortIsToldUntilItIsBack();
    void radioIsToldAtAGlance();
    void silentRadioGreysAfterTenTicksUntilItAnswers();
    void resizingMovesNothing();
};

void TestDialWindow::windowProperties()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Transceiver Frequency Display"));
    QCOMPARE(window.size(), QSize(11040 / 15, 6945 / 15));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.face().pollTimer().enabled());
    // Before Load the readouts show what the face was built with.
    QCOMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("10.14000"));
    QCOMPARE(window.findChild<QLineEdit*>("Text2")->text(), QStringLiteral("Text2"));
    QCOMPARE(window.findChild<QLineEdit*>("Text3")->text(), QStringLiteral("Text3"));
}

void TestDialWindow::loadStartsPollingThatOpensBeforeFirstTick()
{
    ScriptedWindow scripted;
    ScriptedLine& line = scripted.line;
    DialWindow& window = scripted.window;
    window.load();
    // The window opens nothing itself: the polling's first step opens the port, then ticks.
    QVERIFY(line.log().empty());
    QVERIFY(scripted.polling.running());
    scripted.tick();
    QCOMPARE(line.log().front(), std::string("open"));
    // The first tick begins at once, with RTS left low.
    QCOMPARE(line.log().at(1), std::string("discard"));
    QCOMPARE(line.log().at(2), std::string("write FR;"));
    QVERIFY(window.face().pollTimer().enabled());
    QVERIFY(window.face().backlight().visible());
    QCOMPARE(window.face().panel().box().left, 100);
    QCOMPARE(window.face().panel().box().top, 100);
    for (const char* dot : {"Shape1", "Shape13", "Shape27", "Shape28", "Shape29"})
        QVERIFY2(!window.face().find<Shape>(dot).visible(), dot);
    for (const char* swatch : {"Shape7", "Shape19", "Shape20", "Shape21"})
        QVERIFY2(window.face().find<Shape>(swatch).visible(), swatch);
    QCOMPARE(window.face().find<Line>("ln80ph_all").x2(), 10360.0f); // laid out
    QCoreApplication::processEvents();
    QCOMPARE(window.panel().pos(), QPoint(7, 7)); // 100 twips, to the nearest pixel
}

void TestDialWindow::closingDisablesTimerBeforeClosingLine_data()
{
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("Exit button") << true;
    QTest::newRow("close box") << false;
}

void TestDialWindow::closingDisablesTimerBeforeClosingLine()
{
    QFETCH(bool, byExitButton);
    ScriptedWindow scripted;
    ScriptedLine& line = scripted.line;
    DialWindow& window = scripted.window;
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    scripted.tick();
    bool timerAtClose = true;
    line.onCall = [&](const std::string& call) {
        if (call == "close")
            timerAtClose = window.face().pollTimer().enabled();
    };
    if (byExitButton)
        QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    else
        QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(line.log().back(), std::string("close"));
    QVERIFY(!timerAtClose);
    QVERIFY(!window.face().pollTimer().enabled());
    // A tick after Unload asks the radio nothing.
    const std::size_t calls = line.log().size();
    scripted.tick();
    QCOMPARE(line.log().size(), calls);
}

void TestDialWindow::lightsSwitchesBacklight()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    auto* lights = window.findChild<QPushButton*>("Command2");
    QCOMPARE(lights->text(), QStringLiteral("Lights on/off"));
    const Image& backlight = window.face().backlight();
    for (bool expected : {false, true, false}) {
        QTest::mouseClick(lights, Qt::LeftButton);
        QCOMPARE(backlight.visible(), expected);
    }
    QVERIFY(window.face().pollTimer().enabled()); // the poll goes on
}

void TestDialWindow::typedTextStaysUntilTickWritesIt()
{
    ScriptedWindow scripted;
    ScriptedLine& line = scripted.line;
    DialWindow& window = scripted.window;
    window.load();
    tuneTo(scripted, 14070000);
    auto* vfo = window.findChild<QLineEdit*>("Text2");
    auto* mode = window.findChild<QLineEdit*>("Text3");
    QCOMPARE(vfo->text(), QStringLiteral("VFO A"));
    QTest::keyClicks(vfo, "xy");
    QTest::keyClicks(mode, "typed");
    // A tick that ends before the mode exchange rewrites the VFO but not the mode.
    line.answer("FR0;");
    line.answer("FA00014070000;");
    line.stayQuiet();
    scripted.tick();
    QCOMPARE(vfo->text(), QStringLiteral("VFO A"));
    QCOMPARE(mode->text(), QStringLiteral("CWtyped"));
}

void TestDialWindow::focusOrderAndNoDefaultButton()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"Text1", "Command1", "Command2", "Text2", "Text3"}));
    // Enter and Escape in a readout click nothing: the window stays open with its backlight.
    auto* frequency = window.findChild<QLineEdit*>("Text1");
    QTest::keyClick(frequency, Qt::Key_Return);
    QTest::keyClick(frequency, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(window.face().backlight().visible());
    for (auto* button : window.findChildren<QPushButton*>())
        QVERIFY(!button->isDefault() && !button->autoDefault());
}

void TestDialWindow::failedOpenStillLaysOutFaceAndExplains_data()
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

void TestDialWindow::failedOpenStillLaysOutFaceAndExplains()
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

void TestDialWindow::lostPortIsToldUntilItIsBack()
{
    ScriptedWindow scripted;
    ScriptedLine& line = scripted.line;
    DialWindow& window = scripted.window;
    window.load();
    window.show();
    tuneTo(scripted, 14070000);
    QTRY_COMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("14.07000"));
    QVERIFY(!window.findChild<QMessageBox*>());

    // The radio is switched off with its USB port during the next tick.
    line.loseAfterCommand(line.written() + 1);
    scripted.tick();
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = window.findChild<QMessageBox*>()) != nullptr && box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("/dev/fake was lost")), qPrintable(box->text()));
    // ...and that it is the radio's device that is waited for, not whatever takes its name.
    QVERIFY2(box->text().contains(QStringLiteral("waits for the radio's own device")),
             qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("not even one that now takes this name")),
             qPrintable(box->text()));
    QCOMPARE(window.portSummary(),
             QStringLiteral("Port 1: /dev/fake, lost; waiting for it to come back"));
    // What the radio said last stays on show.
    QCOMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("14.07000"));

    // While the port stays away the message keeps saying it was lost...
    line.failOpenWith(ENOENT);
    scripted.tick();
    QCoreApplication::processEvents();
    QVERIFY2(box->text().contains(QStringLiteral("was lost")), qPrintable(box->text()));
    // ...a new reason is told...
    line.failOpenWith(EACCES);
    scripted.tick();
    QCoreApplication::processEvents();
    QVERIFY2(box->text().contains(QStringLiteral("dialout")), qPrintable(box->text()));
    // ...and still that the radio's device alone is tried...
    QVERIFY2(box->text().contains(QStringLiteral("opens no other device")),
             qPrintable(box->text()));
    QVERIFY2(!box->text().contains(QStringLiteral("keeps looking")), qPrintable(box->text()));
    // ...and the radio back closes it.
    line.failOpenWith(0);
    scripted.tick();
    QTRY_VERIFY(box.isNull() || !box->isVisible());
    QCOMPARE(window.portSummary(), QStringLiteral("Port 1: /dev/fake, waiting for the radio"));

    // The operator's name for the radio is waited for as a name.
    scripted.polling.listener().portLost("/dev/ttyCAT", true);
    QTRY_VERIFY((box = window.findChild<QMessageBox*>()) != nullptr && box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("waits for /dev/ttyCAT alone")),
             qPrintable(box->text()));
}

void TestDialWindow::radioIsToldAtAGlance()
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

void TestDialWindow::silentRadioGreysAfterTenTicksUntilItAnswers()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    const auto* status = window.findChild<QLineEdit*>("StatusLine");
    const QColor grey = facepaint::toColour(facepaint::staleText);
    // The colour of each readout's text, the same for all three or "mixed".
    const auto readouts = [&window] {
        QSet<QString> colours;
        for (const char* readout : {"Text1", "Text2", "Text3"})
            colours
                << window.findChild<QLineEdit*>(readout)->palette().color(QPalette::Text).name();
        return colours.size() == 1 ? *colours.begin() : QStringLiteral("mixed");
    };
    // Before the radio has answered, nothing the face shows is the radio's.
    QCOMPARE(readouts(), grey.name());
    QCOMPARE(status->text(), QStringLiteral("looking for the radio's port"));
    tuneTo(scripted, 14070000);
    QCOMPARE(readouts(), QColor(Qt::black).name());
    QCOMPARE(status->text(), QStringLiteral("radio answering · fake · 9600 bit/s"));
    QCOMPARE(status->toolTip(), window.portSummary());

    // Nine ticks without an answer are less than a second: still drawn as live...
    for (int tick = 1; tick <= 9; ++tick) {
        scripted.line.stayQuiet();
        scripted.tick();
    }
    QCOMPARE(readouts(), QColor(Qt::black).name());
    // ...the tenth makes it a second, and the values stay, in grey.
    scripted.line.stayQuiet();
    scripted.tick();
    QCOMPARE(readouts(), grey.name());
    QCOMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("14.07000"));
    QVERIFY2(status->text().startsWith(QStringLiteral("no answer since ")),
             qPrintable(status->text()));
    // The next answer draws them live again.
    tuneTo(scripted, 14070000);
    QCOMPARE(readouts(), QColor(Qt::black).name());
    QCOMPARE(status->text(), QStringLiteral("radio answering · fake · 9600 bit/s"));
    // A lost port is no news from the radio either.
    scripted.polling.listener().portLost("/dev/fake", true);
    QCoreApplication::processEvents();
    QCOMPARE(readouts(), grey.name());
    QCOMPARE(status->text(), QStringLiteral("fake lost; waiting for it to come back"));
}

void TestDialWindow::resizingMovesNothing()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect panel = window.panel().geometry();
    window.resize(1200, 900);
    QCoreApplication::processEvents();
    QCOMPARE(window.panel().geometry(), panel);
    window.showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(window.panel().geometry(), panel);
}

QTEST_MAIN(TestDialWindow)
#include "tst_dialwindow.moc"
