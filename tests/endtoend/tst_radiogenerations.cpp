// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Radios of the newer generations and of other makers against the whole display, through the
// radio simulator on a real pseudo-terminal: a data mode answered as a letter, a band above
// 100 MHz, a radio that answers the VFO and the frequency but never the mode, and radios at other
// speeds and in other command sets, found with no setting.
#include "bandrows.h"
#include "emulation.h"
#include "radiosimprocess.h"
#include "rundisplay.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Generous: a change reaches the screen within two ticks; CI machines are slow and shared.
constexpr int followLimitMs = 3000;
// A radio is told as not answering a command after a second of it; then a tick or two more.
constexpr int statusLimitMs = 4000;

// The frequency and mode readouts and where the marker stands: "7.07400 | USB-D | 40 m at 1840".
QString shown(DialWindow& window)
{
    const auto readout = [&window](const char* name) {
        return window.findChild<QLineEdit*>(name)->text();
    };
    const Line& marker = window.face().find<Line>("Line12");
    QString row = QStringLiteral("no row");
    for (const BandRow& band : bandRows) {
        if (marker.y1() == float(band.markerTop) && marker.y2() == float(band.markerBottom))
            row = QString::fromLatin1(band.rowLabel.data(), qsizetype(band.rowLabel.size())) + " m";
    }
    return QStringLiteral("%1 | %2 | %3 at %4")
        .arg(readout("Text1"), readout("Text3"), row)
        .arg(marker.x1(), 0, 'f', 0);
}

} // namespace

class TestRadioGenerations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFaceResources(); }
    void cleanup();
    void dataModeLetterReadsAndMovesTheDial();
    void twoMetresReadsEveryDigit();
    void radioThatNeverAnswersTheModeIsNamed();
    void radioIsFoundAtItsSpeedAndRead_data();
    void radioIsFoundAtItsSpeedAndRead();

private:
    // The simulator with these options and the display as the program builds it on its link,
    // Load run and the window shown.
    void start(const QStringList& radioOptions);

    QTemporaryDir m_dir;
    RadioSimProcess m_radio;
    std::unique_ptr<DisplayProgram> m_display;
    // Started as the display is made, once the simulator is up: a slow start of the simulator's
    // process is no part of the display's time to find the radio.
    QElapsedTimer m_sinceDisplayStart;
};

void TestRadioGenerations::start(const QStringList& radioOptions)
{
    QVERIFY(m_dir.isValid());
    const QString link = m_dir.filePath("radio");
    QVERIFY(m_radio.start(link, radioOptions));
    m_sinceDisplayStart.start();
    m_display =
        std::make_unique<DisplayProgram>(PortSearch::pinned(QFile::encodeName(link).toStdString()));
    m_display->window.load();
    m_display->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_display->window));
}

void TestRadioGenerations::cleanup()
{
    m_display.reset();
    m_radio.stop();
}

void TestRadioGenerations::dataModeLetterReadsAndMovesTheDial()
{
    start({"--stdin"});
    // USB-D, FT8 on 40 m, answered "MDD;": the mode readout, and the marker on the 40 m row at
    // 360 + 0.074 x 20000 twips.
    QVERIFY(m_radio.send("freq 7.074000\nmode D"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "7.07400 | USB-D | 40 m at 1840",
                              followLimitMs);
    // The marker goes on following the frequency in that mode.
    QVERIFY(m_radio.send("freq 14.074000"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_display->window), "14.07400 | USB-D | 20 m at 1840",
                              followLimitMs);
}

void TestRadioGenerations::twoMetresReadsEveryDigit()
{
    start({"--stdin"});
    QVERIFY(m_radio.send("freq 144.200000\nmode USB"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(m_display->window).startsWith("144.20000 | USB | "),
                             followLimitMs);
}

void TestRadioGenerations::radioThatNeverAnswersTheModeIsNamed()
{
    // From power-on the radio answers "FR;" and "FA;" and leaves "MD;" unanswered.
    start({"--stdin", "--ignore", "MD"});
    const QString unanswered = QStringLiteral("the radio does not answer \"MD;\"");
    const auto description = [this] { return m_display->window.accessibleDescription(); };
    // Every description the window gives until it names the command, and for a second more.
    QSet<QString> said;
    QElapsedTimer clock;
    clock.start();
    while (!description().contains(unanswered) && clock.elapsed() < statusLimitMs) {
        said << description();
        QTest::qWait(10);
    }
    for (clock.restart(); clock.elapsed() < 1000; QTest::qWait(10))
        said << description();
    const QString all = QStringList(said.values()).join(" / ");
    QVERIFY2(description().contains(unanswered), qPrintable(all));
    QVERIFY2(!all.contains("answering"), qPrintable(all));
    // The frequency is read all the same; the mode readout stays empty, as no radio said a mode.
    QCOMPARE(m_display->window.findChild<QLineEdit*>("Text1")->text(), "14.07000");
    QCOMPARE(m_display->window.findChild<QLineEdit*>("Text3")->text(), "");
}

void TestRadioGenerations::radioIsFoundAtItsSpeedAndRead_data()
{
    QTest::addColumn<QString>("radio"); // the simulator's preset
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("tuning");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("status");

    const QString ft8On20 = QStringLiteral("14.07400 | %1 | 20 m at 1840");
    QTest::newRow("FT-991A at 38400, two stop bits, DATA-U")
        << "ft991a" << QStringList{} << QByteArray("freq 14.074000\nmode C")
        << ft8On20.arg("DATA-U") << "FT-991A at 38400 bit/s, radio answering";
    QTest::newRow("TS-590SG at 115200")
        << "ts590sg" << QStringList{} << QByteArray("freq 14.074000\nmode USB")
        << ft8On20.arg("USB") << "TS-590SG at 115200 bit/s, radio answering";
    QTest::newRow("IC-7300 at 115200 with echo, USB-D")
        << "ic7300" << QStringList{} << QByteArray("freq 14.074000\nmode D") << ft8On20.arg("USB-D")
        << "IC-7300 at 115200 bit/s, radio answering";
    QTest::newRow("IC-705 at 19200 without echo, transceive on")
        << "ic705" << QStringList{"--transceive"} << QByteArray("freq 14.074000\nmode USB")
        << ft8On20.arg("USB") << "IC-705 at 19200 bit/s, radio answering";
    // Yaesu's five-byte set, which names no model: found by its read after a quiet line.
    const QString fiveByte = QStringLiteral("Yaesu FT-817/857/897 at %1 bit/s, radio answering");
    QTest::newRow("FT-817 at 4800, two stop bits, its factory setting")
        << "ft817" << QStringList{} << QByteArray("freq 14.074000\nmode USB") << ft8On20.arg("USB")
        << fiveByte.arg(4800);
    QTest::newRow("FT-857 at 9600, DIG")
        << "ft857" << QStringList{"--speed", "9600"} << QByteArray("freq 14.074000\nmode D")
        << ft8On20.arg("DIG") << fiveByte.arg(9600);
    // One that never drops an incomplete block is found as soon, and hears nothing but reads.
    QTest::newRow("FT-897 at 38400, dropping nothing it holds")
        << "ft897" << QStringList{"--speed", "38400", "--keep-incomplete"}
        << QByteArray("freq 14.074000\nmode USB") << ft8On20.arg("USB") << fiveByte.arg(38400);
    QTest::newRow("FT-817 at 4800, dropping nothing it holds")
        << "ft817" << QStringList{"--keep-incomplete"} << QByteArray("freq 14.074000\nmode USB")
        << ft8On20.arg("USB") << fiveByte.arg(4800);
    // Partial CI-V: a bare OK for the main/sub read, no answer ever to the data mode read.
    QTest::newRow("IC-7610 answering the main/sub read with a bare OK")
        << "ic7610" << QStringList{"--ok-main-sub"} << QByteArray("freq 14.074000\nmode USB")
        << ft8On20.arg("USB") << "IC-7610 at 19200 bit/s, radio answering";
    QTest::newRow("IC-705 never answering the data mode read: the mode of 04, and said")
        << "ic705" << QStringList{"--silent-data-mode"} << QByteArray("freq 14.074000\nmode D")
        << ft8On20.arg("USB")
        << "IC-705 at 19200 bit/s, radio answering; the data mode cannot be read";
}

void TestRadioGenerations::radioIsFoundAtItsSpeedAndRead()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, tuning);
    QFETCH(QString, shown);
    QFETCH(QString, status);
    // A five-byte radio tells every block it took.
    const bool fiveByte = options.contains("--keep-incomplete");
    if (fiveByte) {
        m_radio.keepErrors();
        options << "--verbose";
    }
    start(QStringList{"--stdin", "--radio", radio} + options);
    QVERIFY(m_radio.send(tuning));
    // Found and read with no setting within three seconds of the display starting.
    QTRY_COMPARE_WITH_TIMEOUT(::shown(m_display->window), shown, followLimitMs);
    const qint64 found = m_sinceDisplayStart.elapsed();
    QTRY_VERIFY2_WITH_TIMEOUT(m_display->window.accessibleDescription().contains(status),
                              qPrintable(m_display->window.accessibleDescription()), 1000);
    // It goes on following the radio at that speed.
    QVERIFY(m_radio.send("freq 7.074000"));
    QTRY_VERIFY_WITH_TIMEOUT(::shown(m_display->window).startsWith("7.07400 | "), followLimitMs);
    if (fiveByte) {
        const QStringList blocks =
            m_radio.errors().split('\n').filter(QRegularExpression("^radiosim: heard "));
        QVERIFY(!blocks.isEmpty());
        for (const QString& block : blocks)
            QVERIFY2(block.endsWith("READ FREQUENCY AND MODE"), qPrintable(block));
    }
    SKIP_UNDER_EMULATION("the search's rounds take the emulator's time, not the radio's");
    qInfo("found after %lld ms", found);
    QVERIFY2(found < 3000, qPrintable(QString::number(found)));
}

QTEST_MAIN(TestRadioGenerations)
#include "tst_radiogenerations.moc"
