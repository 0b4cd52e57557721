// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display against a radio behind a slow link (a network bridge, a Bluetooth serial
// link, a slow USB adapter): every answer starts 5 to 260 ms after its command, some of them
// after the display's wait. The radio holds still and answers everything, so the window must
// not change at all; once it stops answering the mode, the operator must be told soon.
#include "dialwindow.h"
#include "emulation.h"
#include "radiosimprocess.h"
#include "rundisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// What the operator watches: a minute, as the fault showed itself within one.
constexpr auto watched = 60s;
// A look at the window as often as the operator's eye would catch a change.
constexpr int lookEveryMs = 100;
// Generous, as CI machines are slow and shared: the port opens and the first tick answers.
constexpr int answeringLimitMs = 10000;
// A radio that stops answering the mode is told about 1.5 s later: a second after its last
// answer, at the end of the tick that crosses it, and each tick of two slow answers and a wait
// for the mode lasts up to 0.8 s. The bound leaves room for that and for a loaded two-core
// machine; the times taken are printed.
constexpr int toldWithinMs = 1500;
constexpr int toldLimitMs = toldWithinMs + 1500;
// Stops at different moments of the ticks, for the spread of those times.
constexpr int stops = 6;

} // namespace

class TestSlowLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadFaceResources();
        // The frequency readout has the focus, and its text cursor blinks: held steady, two looks
        // at the window differ only in what the display draws.
        QApplication::setCursorFlashTime(0);
    }
    void slowRadioKeepsThePictureUntilItStopsAnswering();
};

void TestSlowLine::slowRadioKeepsThePictureUntilItStopsAnswering()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("radio");
    RadioSimProcess radio;
    QVERIFY(radio.start(link, {"--stdin", "--delay", "5-260"}));
    DisplayProgram display(PortSearch::pinned(QFile::encodeName(link).toStdString()));
    DialWindow& window = display.window;
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit* status = window.findChild<QLineEdit*>("StatusLine");
    QVERIFY(status);
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith("radio answering"),
                             allowanceMs(answeringLimitMs));
    // The first answers fill the readouts; the face then holds what the radio holds.
    QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QLineEdit*>("Text3")->text(), QString("CW"),
                              answeringLimitMs);

    const QString answering = status->text();
    const QImage first = window.grab().toImage();
    int looks = 0;
    QStringList differences; // when, and what the status line said then
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    while (sinceFirst.elapsed() < std::chrono::milliseconds(watched).count()) {
        QTest::qWait(lookEveryMs);
        ++looks;
        if (window.grab().toImage() != first || status->text() != answering)
            differences
                << QStringLiteral("%1 ms: %2").arg(sinceFirst.elapsed()).arg(status->text());
    }
    qInfo("%d looks at the window over %lld s of answers delayed 5-260 ms", looks,
          static_cast<long long>(watched.count()));
    QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("%1 of %2 looks differ: %3")
                                                   .arg(differences.size())
                                                   .arg(looks)
                                                   .arg(differences.mid(0, 10).join("; "))));

    // The radio stops answering the mode, its other answers as slow as before; then answers it
    // again. A few times, each at another moment of the ticks, since how soon it is told
    // depends on how slow the answers around it are.
    QStringList toldAfter;
    QElapsedTimer sinceStopped;
    qint64 told = -1; // when the status line said so, timed as it changed
    const QMetaObject::Connection watch =
        connect(status, &QLineEdit::textChanged, this, [&](const QString& text) {
            if (told < 0 && text.contains("does not answer") && text.contains("MD;"))
                told = sinceStopped.elapsed();
        });
    for (int stop = 0; stop < stops; ++stop) {
        told = -1;
        sinceStopped.start();
        QVERIFY(radio.send("ignore MD"));
        QTRY_VERIFY_WITH_TIMEOUT(told >= 0, allowanceMs(toldLimitMs));
        toldAfter << QString::number(told);
        QVERIFY2(told <= allowanceMs(toldLimitMs), qPrintable(QString::number(told)));
        QVERIFY(radio.send("answer MD"));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), answering, answeringLimitMs);
        QTest::qWait(150 + 130 * stop);
    }
    disconnect(watch);
    qInfo("told %s ms after the radio stopped answering the mode",
          qPrintable(toldAfter.join(", ")));
}

QTEST_MAIN(TestSlowLine)
#include "tst_slowline.moc"
