// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's lifecycle against a scripted line: Load, the buttons, Unload, and what it shows
// before and after the radio's first answer.
#include "bandplannotes.h"
#include "dialwindow.h"
#include "facedata.h"
#include "facepainter.h"
#include "facepanel.h"
#include "radioscript.h"
#include "rundisplay.h"
#include "scriptedline.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <QSet>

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
    void silentRadioGreysAfterTenTicksUntilItAnswers();
    void resizingMovesNothing();
    void nothingIsShownThatNoRadioSaid();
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
    // Not even before Load do the readouts show what the face was built with.
    for (const char* readout : {"Text1", "Text2", "Text3"})
        QVERIFY2(window.findChild<QLineEdit*>(readout)->text().isEmpty(), readout);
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
    scripted.polling.listener().portLost("/dev/fake", PortKind::SerialDevice, true);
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

// Before a radio has answered, nothing the face was designed with is shown as if a radio had said
// it: no readout text, no marker, no lit note, and nowhere a name from the face's design.
void TestDialWindow::nothingIsShownThatNoRadioSaid()
{
    LoadedWindow scripted;
    DialWindow& window = scripted.window;
    window.show();
    const QStringList readouts{"Text1", "Text2", "Text3"};
    for (const QString& readout : readouts)
        QVERIFY2(window.findChild<QLineEdit*>(readout)->text().isEmpty(), qPrintable(readout));
    QVERIFY(!window.face().marker().visible());
    for (const BandPlanNote& note : bandPlanNotes)
        QVERIFY2(!window.face().find<Label>(note.element).visible(), note.element.data());
    // Where the face's design put the marker, on 30 m at 10.140 MHz, and where 14.070 puts it.
    QVERIFY(pixelAt(scripted.renderPanel(), 1200, 2400) != painted::red);
    QVERIFY(pixelAt(scripted.renderPanel(), 1760 - 8, 2850) != painted::red);
    const QRegularExpression designed(QStringLiteral("(Text|Command|Label|Line|Shape)\\d"));
    QWidgetList widgets = window.findChildren<QWidget*>();
    widgets << &window;
    for (const QWidget* widget : std::as_const(widgets)) {
        const auto* edit = qobject_cast<const QLineEdit*>(widget);
        for (const QString& told : {widget->accessibleName(), widget->accessibleDescription(),
                                    widget->toolTip(), edit ? edit->text() : QString()})
            QVERIFY2(!told.contains(designed), qPrintable(told));
    }

    tuneTo(scripted, 14070000);
    QCOMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("14.07000"));
    QCOMPARE(window.findChild<QLineEdit*>("Text2")->text(), QStringLiteral("VFO A"));
    QCOMPARE(window.findChild<QLineEdit*>("Text3")->text(), QStringLiteral("CW"));
    QVERIFY(window.face().marker().visible());
    QVERIFY(window.face().find<Label>("lblData4").visible());
    QCOMPARE(pixelAt(scripted.renderPanel(), 1760 - 8, 2850), painted::red);
    QCOMPARE(pixelAt(scripted.renderPanel(), 3450, 2860), painted::paleYellow);
}

QTEST_MAIN(TestDialWindow)
#include "tst_dialwindow.moc"
