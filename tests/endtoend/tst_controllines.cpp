// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The display program never keys a transmitter: run against the radio simulator with DTR, RTS and
// CTS emulated on its pseudo-terminal (tools/modemlines), it holds neither DTR nor RTS high from
// its first call after each open, while it polls a radio, searches for one or searches a device
// that never answers; a radio that keys on those lines never transmits; and it raises RTS for a
// radio that answers only then, on that radio's Clear To Send, and finds it.
#include "emulatedmodemlines.h"
#include "emulation.h"
#include "radiosimprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The display opens its port at its first step; generous for a slow, shared machine.
constexpr int openLimitMs = 5000;
constexpr int exitLimitMs = 5000;
// A radio that answers only while RTS is raised, and says so with CTS, is found within this
// long of the display opening its device.
constexpr auto foundLimit = 10s;

// Whether the display read the radio's frequency: it sends the mode read only in a tick whose
// frequency read was answered, and the simulator tells each command it answered.
bool readTheFrequency(const QString& radioOutput)
{
    QFile told(radioOutput);
    return told.open(QIODevice::ReadOnly) && told.readAll().contains("radiosim: heard MD;\n");
}

// The records of the log in which a line stood high where the display had it, for a failure.
QString keyedRecords(const std::vector<modemlines::Record>& records)
{
    modemlines::History lines;
    QStringList keyed;
    for (const modemlines::Record& record : records) {
        lines.take(record);
        if (lines.keyed())
            keyed << QString::fromStdString(modemlines::format(record));
    }
    return keyed.join("; ");
}

} // namespace

class TestControlLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linesStayLowWhileTheDisplayPollsAndSearches_data();
    void linesStayLowWhileTheDisplayPollsAndSearches();
    void radioThatSendsOnlyWithRtsIsFoundByItsClearToSend();

private:
    // The simulator with `options`, telling what it hears in a file, then the display on its
    // link; the time of the display's first open of the device, or 0 when the test is over
    // (failed, or skipped where the library cannot be loaded).
    std::int64_t start(const QStringList& options, bool silent);
    // Ends the display as the desktop does, and the simulator after it has read the whole log.
    void stop();
    // Every open was followed by a call that lowered both lines, before any other call.
    void checkEachOpenLowersBothLinesFirst();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EmulatedModemLines> m_lines;
    RadioSimProcess m_radio;
    QProcess m_display;
    QString m_radioOutput; // the simulator's standard error
};

void TestControlLines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_lines = std::make_unique<EmulatedModemLines>(m_dir->path());
    m_radioOutput = m_dir->filePath("radiosim.err");
}

void TestControlLines::cleanup()
{
    if (m_display.state() != QProcess::NotRunning) {
        m_display.kill();
        m_display.waitForFinished(exitLimitMs);
    }
    m_radio.stop();
}

std::int64_t TestControlLines::start(const QStringList& options, bool silent)
{
    const QString link = m_dir->filePath("radio");
    m_radio.sendErrorsTo(m_radioOutput);
    if (!m_radio.start(link, options + m_lines->simulatorOptions() + QStringList{"--stdin", "-v"}))
        qFatal("the radio simulator did not start");
    if (silent && !m_radio.send("silent on"))
        qFatal("the radio simulator took no script");

    m_display.setProcessEnvironment(m_lines->environment(QProcessEnvironment::systemEnvironment()));
    m_display.setProcessChannelMode(QProcess::ForwardedChannels);
    m_display.start(DISPLAY_ON_LINK_PATH, {link});
    if (!m_display.waitForStarted(openLimitMs))
        qFatal("the display did not start");
    const bool opened = QTest::qWaitFor([this] { return m_lines->history().opens() > 0; },
                                        allowanceMs(openLimitMs));
    const std::vector<modemlines::Record> records = m_lines->records();
    if (!opened || records.empty()) {
        if (underEmulation())
            QTest::qSkip("under emulation: the emulator did not load the modem lines' library "
                         "into the display, so its lines cannot be seen",
                         __FILE__, __LINE__);
        else
            QTest::qFail("the display never opened the device, or the library was not loaded",
                         __FILE__, __LINE__);
        return 0;
    }
    return records.front().at;
}

void TestControlLines::stop()
{
    QCOMPARE(::kill(pid_t(m_display.processId()), SIGTERM), 0);
    QVERIFY(m_display.waitForFinished(allowanceMs(exitLimitMs)));
    QCOMPARE(m_display.exitCode(), 0);
    // The simulator follows the log as it grows; let it take the last records.
    QTest::qWait(200);
    m_radio.stop();
}

void TestControlLines::checkEachOpenLowersBothLinesFirst()
{
    const modemlines::History lines = m_lines->history();
    QVERIFY(lines.opens() > 0);
    QCOMPARE(int(lines.firstCalls().size()), lines.opens());
    for (const modemlines::Record& first : lines.firstCalls()) {
        QVERIFY2(!first.dtr && !first.rts,
                 qPrintable("first call after an open: " +
                            QString::fromStdString(modemlines::format(first))));
    }
}

void TestControlLines::linesStayLowWhileTheDisplayPollsAndSearches_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("seconds");

    // Each radio also keys on either line, as a station wired for it does.
    QTest::newRow("Kenwood set at 9600, polled") << QStringList{"--keys-on-lines"} << false << 20;
    QTest::newRow("Kenwood set at 115200, found by the search")
        << QStringList{"--radio", "ts590sg", "--keys-on-lines"} << false << 20;
    QTest::newRow("a device that never answers, searched")
        << QStringList{"--keys-on-lines"} << true << 30;
}

void TestControlLines::linesStayLowWhileTheDisplayPollsAndSearches()
{
    QFETCH(QStringList, options);
    QFETCH(bool, silent);
    QFETCH(int, seconds);

    const std::int64_t openedAt = start(options, silent);
    if (openedAt == 0)
        return;
    const std::int64_t until =
        openedAt + std::chrono::nanoseconds(std::chrono::seconds(seconds)).count();
    while (EmulatedModemLines::now() < until && m_display.state() == QProcess::Running)
        QTest::qWait(200);
    QCOMPARE(m_display.state(), QProcess::Running);
    QCOMPARE(readTheFrequency(m_radioOutput), !silent);
    stop();
    if (QTest::currentTestFailed())
        return;

    const modemlines::History lines = m_lines->history();
    const std::int64_t highNs = lines.highNanoseconds(EmulatedModemLines::now());
    qInfo("%d opens; DTR or RTS high for %lld ns after the display's first calls", lines.opens(),
          static_cast<long long>(highNs));
    checkEachOpenLowersBothLinesFirst();
    QVERIFY2(highNs == 0, qPrintable(keyedRecords(m_lines->records())));
    const QByteArray told = m_radio.process().readAllStandardOutput();
    QVERIFY2(!told.contains("TX"), told.constData());
}

void TestControlLines::radioThatSendsOnlyWithRtsIsFoundByItsClearToSend()
{
    const std::int64_t openedAt = start({"--needs-rts", "--speed", "4800"}, false);
    if (openedAt == 0)
        return;
    const auto limit =
        std::chrono::milliseconds(allowanceMs(int(std::chrono::milliseconds(foundLimit).count())));
    const bool read = QTest::qWaitFor([this] { return readTheFrequency(m_radioOutput); },
                                      int(limit.count()) + 1000);
    const auto found = std::chrono::nanoseconds(EmulatedModemLines::now() - openedAt);
    QVERIFY2(read, "the radio was never read");
    qInfo("found %lld ms after the display opened the device",
          static_cast<long long>(
              std::chrono::duration_cast<std::chrono::milliseconds>(found).count()));
    QVERIFY2(found < limit, qPrintable(QString::number(found.count() / 1'000'000) + " ms"));
    stop();
    if (QTest::currentTestFailed())
        return;

    // RTS is raised on the radio's evidence; DTR never.
    checkEachOpenLowersBothLinesFirst();
    const modemlines::History lines = m_lines->history();
    QCOMPARE(lines.dtrHighNanoseconds(EmulatedModemLines::now()), std::int64_t{0});
}

QTEST_MAIN(TestControlLines)
#include "tst_controllines.moc"
