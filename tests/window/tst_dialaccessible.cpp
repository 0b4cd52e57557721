// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window as assistive technology sees it, through Qt's accessibility interfaces: the names
// of the readouts and buttons, the dial's words as the tick moves it, and the update events a
// screen reader is sent.
#include "dialwindow.h"
#include "facepanel.h"
#include "radioscript.h"
#include "rundisplay.h"
#include "scriptedline.h"

#include <QAccessible>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The dial's update events as a screen reader would be sent them, each with the words it
// would read at that moment.
const QObject* watchedDial = nullptr;
QStringList dialEvents;

void recordDialEvent(QAccessibleEvent* event)
{
    if (event->object() != watchedDial)
        return;
    const QAccessibleInterface* dial = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::DescriptionChanged:
        dialEvents << "description: " + dial->text(QAccessible::Description);
        break;
    case QAccessible::NameChanged:
        dialEvents << "name: " + dial->text(QAccessible::Name);
        break;
    case QAccessible::ValueChanged:
        dialEvents << "value: " + dial->text(QAccessible::Value);
        break;
    default:
        break;
    }
}

QAccessibleInterface* accessibleChild(DialWindow& window, const char* name)
{
    return QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(name));
}

} // namespace

class TestDialAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }
    // First: the process's first window is the one whose interface Qt may have made before the
    // window's own accessibility was in place.
    void windowHoldsTheDialAsANamedGroupOfReadouts();
    void readoutsAndButtonsAreNamed_data();
    void readoutsAndButtonsAreNamed();
    void nothingIsToldThatNoRadioSaid();
    void dialSaysRowAndNoteOnceForEachChange();
    void ticksThatLeaveTheDialAloneSendNothing();
};

void TestDialAccessible::initTestCase()
{
    loadFaceResources();
    // Qt sends update events only while an assistive technology listens; stand in for one.
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QAccessible::installUpdateHandler(recordDialEvent);
}

void TestDialAccessible::readoutsAndButtonsAreNamed_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("value"); // after a tick on 14.07 MHz, CW, VFO A

    QTest::newRow("frequency") << "Text1" << QAccessible::EditableText << "Frequency, MHz"
                               << "The frequency the radio is tuned to, in megahertz"
                               << "14.07000";
    QTest::newRow("VFO") << "Text2" << QAccessible::EditableText << "VFO"
                         << "The VFO the radio receives on"
                         << "VFO A";
    QTest::newRow("mode") << "Text3" << QAccessible::EditableText << "Mode"
                          << "The radio's operating mode"
                          << "CW";
    QTest::newRow("status line") << "StatusLine" << QAccessible::EditableText << "Status"
                                 << "Port 1: /dev/fake, radio answering"
                                 << "radio answering · fake · 9600 bit/s";
    QTest::newRow("Exit") << "Command1" << QAccessible::Button << "Exit"
                          << "Closes the display"
                          << "";
    QTest::newRow("Lights") << "Command2" << QAccessible::Button << "Lights on/off"
                            << "Switches the dial's backlight on or off"
                            << "";
}

void TestDialAccessible::readoutsAndButtonsAreNamed()
{
    QFETCH(QString, element);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, value);
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    tuneTo(scripted, 14'070'000);
    QAccessibleInterface* widget = accessibleChild(window, qPrintable(element));
    QVERIFY(widget);
    QCOMPARE(widget->role(), role);
    QCOMPARE(widget->text(QAccessible::Name), name);
    QCOMPARE(widget->text(QAccessible::Description), description);
    QCOMPARE(widget->text(QAccessible::Value), value);
}

void TestDialAccessible::windowHoldsTheDialAsANamedGroupOfReadouts()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    QAccessibleInterface* dial = QAccessible::queryAccessibleInterface(&window.panel());
    QVERIFY(dial);
    QCOMPARE(dial->role(), QAccessible::Grouping);
    QCOMPARE(dial->text(QAccessible::Name), QStringLiteral("Band dial"));
    // The window holds the dial, as a frame a screen reader names by the window's title.
    const QAccessibleInterface* frame = dial->parent();
    QCOMPARE(frame->object(), &window);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Transceiver Frequency Display"));
    for (const char* child : {"Text1", "Text2", "Text3", "StatusLine", "Command1", "Command2"})
        QVERIFY2(dial->indexOfChild(accessibleChild(window, child)) >= 0, child);
}

// Before the first answer a screen reader finds empty readouts and a dial with nothing to say, and
// nowhere a name from the face's design or the frequency it was designed on; then the radio's.
void TestDialAccessible::nothingIsToldThatNoRadioSaid()
{
    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    QAccessibleInterface* dial = QAccessible::queryAccessibleInterface(&window.panel());
    const auto everythingTold = [&window] {
        QStringList told;
        QList<QAccessibleInterface*> next{QAccessible::queryAccessibleInterface(&window)};
        while (!next.isEmpty()) {
            QAccessibleInterface* node = next.takeFirst();
            for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description,
                                                 QAccessible::Value, QAccessible::Help})
                told << node->text(text);
            for (int i = 0; i < node->childCount(); ++i)
                next << node->child(i);
        }
        return told;
    };
    const QRegularExpression designed(QStringLiteral("(Text|Command|Label|Line|Shape)\\d|10\\.14"));
    for (const QString& told : everythingTold())
        QVERIFY2(!told.contains(designed), qPrintable(told));
    QCOMPARE(dial->text(QAccessible::Description), QString());
    for (const char* readout : {"Text1", "Text2", "Text3"})
        QCOMPARE(accessibleChild(window, readout)->text(QAccessible::Value), QString());

    tuneTo(scripted, 14'070'000);
    QCOMPARE(dial->text(QAccessible::Description),
             QStringLiteral("20 metre band. 14.070-14.095: Data"));
    QCOMPARE(accessibleChild(window, "Text3")->text(QAccessible::Value), QStringLiteral("CW"));
}

void TestDialAccessible::dialSaysRowAndNoteOnceForEachChange()
{
    struct Step
    {
        const char* tuning;
        long hertz;
        QString said;
        bool announced;
    };
    const QString data20 = QStringLiteral("20 metre band. 14.070-14.095: Data");
    const Step steps[] = {
        {"onto 20 m, into a note window", 14'070'000, data20, true},
        {"the same again", 14'070'000, data20, false},
        {"along the note window", 14'080'000, data20, false},
        {"out of the note", 14'150'000, "20 metre band", true},
        {"off every row", 5'000'000, "On no band", true},
        {"off every row, elsewhere", 6'000'000, "On no band", false},
        // The marker stays at the left end of the 20 m row: only the readout changed.
        {"back onto 20 m at its lowest frequency", 14'000'000, "20 metre band", true},
        {"onto 40 m, into another note", 7'040'000,
         "40 metre band. 7.040: RTTY DX and QRP CW Calling", true},
        {"onto the second 10 m row", 29'000'000, "10 metre band. 29.000-29.200: AM", true},
    };

    ScriptedWindow scripted;
    DialWindow& window = scripted.window;
    window.load();
    QAccessibleInterface* dial = QAccessible::queryAccessibleInterface(&window.panel());
    watchedDial = &window.panel();
    for (const Step& step : steps) {
        dialEvents.clear();
        tuneTo(scripted, step.hertz);
        const QString said = dial->text(QAccessible::Description);
        QVERIFY2(said == step.said, qPrintable(QStringLiteral("%1: %2").arg(step.tuning, said)));
        const QStringList expected =
            step.announced ? QStringList{"description: " + step.said} : QStringList{};
        QVERIFY2(dialEvents == expected,
                 qPrintable(QStringLiteral("%1: %2").arg(step.tuning, dialEvents.join(" | "))));
    }
    watchedDial = nullptr;
}

void TestDialAccessible::ticksThatLeaveTheDialAloneSendNothing()
{
    ScriptedWindow scripted;
    ScriptedLine& line = scripted.line;
    DialWindow& window = scripted.window;
    window.load();
    tuneTo(scripted, 7'040'000);
    QAccessibleInterface* dial = QAccessible::queryAccessibleInterface(&window.panel());
    const QString said = dial->text(QAccessible::Description);
    QCOMPARE(said, QStringLiteral("40 metre band. 7.040: RTTY DX and QRP CW Calling"));
    watchedDial = &window.panel();
    dialEvents.clear();

    tuneTo(scripted, 7'040'000, '2'); // the mode alone changes
    line.stayQuiet();                 // the radio does not answer
    scripted.tick();
    // Cut short after the frequency: the readout moves on, the marker and notes do not.
    line.answer("FR0;");
    line.answer("FA00014070000;");
    line.stayQuiet();
    scripted.tick();

    QCOMPARE(window.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("14.07000"));
    QCOMPARE(dial->text(QAccessible::Description), said);
    QCOMPARE(dialEvents, QStringList{});
    watchedDial = nullptr;
}

QTEST_MAIN(TestDialAccessible)
#include "tst_dialaccessible.moc"
