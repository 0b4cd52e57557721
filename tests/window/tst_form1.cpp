// The window's lifecycle against a scripted line: Load, the buttons, Unload and a port that
// cannot be opened.
#include "facedata.h"
#include "facepanel.h"
#include "form1.h"
#include "radioscript.h"
#include "rundisplay.h"
#include "scriptedline.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>

// Each slot builds its own ScriptedWindow, so no timer, line log or panel state carries from one
// test function to the next; initTestCase runs once before all of them.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    // The face's resources must be loaded before any Form1 is built, because every test below
    // draws or lays out the face.
    void initTestCase() { loadFaceResources(); }
    void windowProperties();
    void loadOpensThenStartsTimerAndLaysOutFace();
    // Qt Test calls this data function first and runs the test once per row it adds; the two rows
    // send the window down its two closing paths.
    void closingDisablesTimerBeforeClosingLine_data();
    void closingDisablesTimerBeforeClosingLine();
    void lightsSwitchesBacklight();
    void typedTextStaysUntilTickWritesIt();
    void focusOrderAndNoDefaultButton();
    void failedOpenStillLaysOutFaceAndExplains_data();
    void failedOpenStillLaysOutFaceAndExplains();
    void resizingMovesNothing();
};

void TestForm1::windowProperties()
{
    ScriptedWindow window;
    Form1& form = window.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Transceiver Frequency Display"));
    // The form's size is given in twips at 15 twips per pixel, with integer division: 11040 / 15 =
    // 736 and 6945 / 15 = 463 pixels.
    QCOMPARE(form.size(), QSize(11040 / 15, 6945 / 15));
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    // The poll timer must stay off until load; the following checks read the readouts as they were
    // built, before any tick has written them.
    QVERIFY(!form.face().timer1().enabled());
    // Before Load the readouts show what the face was built with.
    QCOMPARE(form.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("10.14000"));
    QCOMPARE(form.findChild<QLineEdit*>("Text2")->text(), QStringLiteral("Text2"));
    QCOMPARE(form.findChild<QLineEdit*>("Text3")->text(), QStringLiteral("Text3"));
}

void TestForm1::loadOpensThenStartsTimerAndLaysOutFace()
{
    ScriptedWindow window;
    ScriptedLine& line = window.line;
    Form1& form = window.form;
    bool timerAtOpen = true;
    // onCall sees each call the scripted line receives. Capturing the timer's state at "open"
    // proves the port is opened while the timer is still off, so no tick can reach a line that is
    // not open yet.
    line.onCall = [&](const std::string& call) {
        if (call == "open")
            timerAtOpen = form.face().timer1().enabled();
    };
    form.load();
    // Open must be the very first call on the line, not just one of them.
    QCOMPARE(line.log().front(), std::string("open"));
    QVERIFY(!timerAtOpen);
    QVERIFY(form.face().timer1().enabled());
    QVERIFY(form.face().find<Image>("Image1").visible());
    QCOMPARE(form.face().frame1().box().left, 100);
    QCOMPARE(form.face().frame1().box().top, 100);
    // After load, these five shapes are hidden and the four below are shown, whatever the face was
    // built with.
    for (const char* dot : {"Shape1", "Shape13", "Shape27", "Shape28", "Shape29"})
        QVERIFY2(!form.face().find<Shape>(dot).visible(), dot);
    for (const char* swatch : {"Shape7", "Shape19", "Shape20", "Shape21"})
        QVERIFY2(form.face().find<Shape>(swatch).visible(), swatch);
    // An exact float match proves the layout step ran during load, not just that a line exists.
    QCOMPARE(form.face().find<Line>("ln80ph_all").x2(), 10360.0f); // laid out
    // The panel is moved through the event loop, so pending events must be handled before its
    // position is read: 100 twips / 15 is about 6.67, which rounds to 7 pixels.
    QCoreApplication::processEvents();
    QCOMPARE(form.panel().pos(), QPoint(7, 7)); // 100 twips, to the nearest pixel
}

void TestForm1::closingDisablesTimerBeforeClosingLine_data()
{
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("Exit button") << true;
    QTest::newRow("close box") << false;
}

void TestForm1::closingDisablesTimerBeforeClosingLine()
{
    QFETCH(bool, byExitButton);
    ScriptedWindow window;
    ScriptedLine& line = window.line;
    Form1& form = window.form;
    form.load();
    form.show();
    // The form must be shown and exposed, because closing a window that was never shown would not
    // use the same close path.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    bool timerAtClose = true;
    // The hook is installed only after load, so the "open" call is not seen and only the
    // close-time state is captured.
    line.onCall = [&](const std::string& call) {
        if (call == "close")
            timerAtClose = form.face().timer1().enabled();
    };
    // Both rows must end the same way: timer off before the line's "close", window hidden, and no
    // later tick touching the line.
    if (byExitButton)
        QTest::mouseClick(form.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    else
        QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(line.log().back(), std::string("close"));
    QVERIFY(!timerAtClose);
    QVERIFY(!form.face().timer1().enabled());
    // A tick after Unload asks the radio nothing.
    const std::size_t calls = line.log().size();
    window.tick();
    QCOMPARE(line.log().size(), calls);
}

void TestForm1::lightsSwitchesBacklight()
{
    ScriptedWindow window;
    Form1& form = window.form;
    form.load();
    auto* lights = form.findChild<QPushButton*>("Command2");
    QCOMPARE(lights->text(), QStringLiteral("Lights on/off"));
    const Image& backlight = form.face().find<Image>("Image1");
    // Load leaves the backlight visible, so three clicks must give hidden, visible, hidden in
    // turn.
    for (bool expected : {false, true, false}) {
        QTest::mouseClick(lights, Qt::LeftButton);
        QCOMPARE(backlight.visible(), expected);
    }
    QVERIFY(form.face().timer1().enabled()); // the poll goes on
}

void TestForm1::typedTextStaysUntilTickWritesIt()
{
    ScriptedWindow window;
    ScriptedLine& line = window.line;
    Form1& form = window.form;
    form.load();
    // After tuning, the readouts hold the radio's values: Text2 reads "VFO A" and Text3 reads
    // "CW".
    tuneTo(window, 14070000);
    auto* vfo = form.findChild<QLineEdit*>("Text2");
    auto* mode = form.findChild<QLineEdit*>("Text3");
    QCOMPARE(vfo->text(), QStringLiteral("VFO A"));
    // keyClicks appends at the cursor, which sits at the end of the text, giving "VFO Axy" and
    // "CWtyped".
    QTest::keyClicks(vfo, "xy");
    QTest::keyClicks(mode, "typed");
    // A tick that ends before the mode exchange rewrites the VFO but not the mode.
    line.answer("FR0;");
    line.answer("FA00014070000;");
    line.stayQuiet();
    window.tick();
    QCOMPARE(vfo->text(), QStringLiteral("VFO A"));
    QCOMPARE(mode->text(), QStringLiteral("CWtyped"));
}

void TestForm1::focusOrderAndNoDefaultButton()
{
    ScriptedWindow window;
    Form1& form = window.form;
    form.load();
    form.show();
    // Focus only exists in the active window, so the test waits for activation rather than just
    // exposure.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QStringList order;
    // The focus widget is recorded before each Tab, so the first entry is where focus lands on
    // showing and the other four follow the tab order.
    for (int i = 0; i < 5; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"Text1", "Command1", "Command2", "Text2", "Text3"}));
    // Enter and Escape in a readout click nothing: the window stays open with its backlight.
    auto* text1 = form.findChild<QLineEdit*>("Text1");
    // With no default button, Return and Escape in a line edit trigger no button. Had Exit or
    // Lights been default, the form would close or the backlight would switch off.
    QTest::keyClick(text1, Qt::Key_Return);
    QTest::keyClick(text1, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QVERIFY(form.face().find<Image>("Image1").visible());
    for (auto* button : form.findChildren<QPushButton*>())
        QVERIFY(!button->isDefault() && !button->autoDefault());
}

void TestForm1::failedOpenStillLaysOutFaceAndExplains_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("advice");
    // Each row pairs an errno for the failed open with a phrase of advice the message box must
    // contain for that error.
    QTest::newRow("no permission") << EACCES << QStringLiteral("dialout");
    QTest::newRow("no such device") << ENOENT << QStringLiteral("plugged in");
    QTest::newRow("held by another program") << EBUSY << QStringLiteral("Another program");
}

void TestForm1::failedOpenStillLaysOutFaceAndExplains()
{
    QFETCH(int, error);
    QFETCH(QString, advice);
    ScriptedWindow window;
    Form1& form = window.form;
    // The scripted line makes load's open fail with the row's errno instead of succeeding.
    window.line.failOpenWith(error);
    form.load();
    form.show();
    // Load still finishes: the failure is recorded, and the face is laid out and polled as if the
    // port had opened.
    QVERIFY(form.openFailure().has_value());
    // The polling runs all the same: it is what tries the port again.
    QVERIFY(form.face().timer1().enabled());
    QVERIFY(window.polling.running());
    QVERIFY(!form.face().find<Shape>("Shape27").visible());
    QCOMPARE(form.face().find<Line>("ln20ph_all").x2(), 7360.0f);
    QCOMPARE(form.face().frame1().box().left, 100);

    // QPointer turns null if the box is deleted, so later checks never read a freed widget.
    // QTRY_VERIFY keeps handling events until the box exists and is visible.
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = form.findChild<QMessageBox*>()) != nullptr && box->isVisible());
    QVERIFY(box->text().contains(QStringLiteral("/dev/fake")));
    // The message must carry the system's text for the errno, as strerror gives it in the local
    // encoding.
    QVERIFY(box->text().contains(QString::fromLocal8Bit(std::strerror(error))));
    QVERIFY2(box->text().contains(advice), qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("keeps trying")), qPrintable(box->text()));

    // A later try that fails for another reason says so; the port opening closes the message.
    const int other = error == ENOENT ? EACCES : ENOENT;
    window.polling.reportFailure(other);
    QCoreApplication::processEvents();
    QVERIFY2(box->text().contains(QString::fromLocal8Bit(std::strerror(other))),
             qPrintable(box->text()));
    // Reporting an open must close or delete the box; either outcome passes, and the recorded
    // failure is cleared.
    window.polling.reportOpened();
    QTRY_VERIFY(box.isNull() || !box->isVisible());
    QVERIFY(!form.openFailure());

    // Exit must stop the polling too, even though the port never opened during load.
    QTest::mouseClick(form.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!window.polling.running());
}

void TestForm1::resizingMovesNothing()
{
    ScriptedWindow window;
    Form1& form = window.form;
    form.load();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect panel = form.panel().geometry();
    // Both a plain resize and maximizing must leave the panel's geometry exactly as it was when
    // shown.
    form.resize(1200, 900);
    QCoreApplication::processEvents();
    QCOMPARE(form.panel().geometry(), panel);
    form.showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(form.panel().geometry(), panel);
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
