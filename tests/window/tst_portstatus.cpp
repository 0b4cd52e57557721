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

// Port 1 open on /dev/ttyUSB0, and then what the radio was heard to do there.
News openAnd(const RadioHearing& heard)
{
    return [heard](PortStatus& status) {
        status.opened("/dev/ttyUSB0", {});
        status.heard(heard);
    };
}

} // namespace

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

void TestPortStatus::statusLineForEachState_data()
{
    QTest::addColumn<News>("news");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("live");

    QTest::newRow("before the first try")
        << News([](PortStatus&) {}) << "looking for the radio's port" << false;
    QTest::newRow("no port") << News([](PortStatus& s) { s.failed(OpenFailure{}); })
                             << "no serial port found" << false;
    QTest::newRow("cannot open") << News([](PortStatus& s) {
        s.failed(OpenFailure{"/dev/ttyUSB0", EACCES});
    }) << "cannot open ttyUSB0: Permission denied"
                                 << false;
    QTest::newRow("only a device that is no radio") << News([](PortStatus& s) {
        s.failed(OpenFailure{"/dev/ttyACM0", passedOverAsNotARadio});
    }) << "cannot open ttyACM0: not a radio" << false;
    QTest::newRow("just opened") << News([](PortStatus& s) { s.opened("/dev/ttyUSB0", {}); })
                                 << "waiting for the radio on ttyUSB0" << false;
    QTest::newRow("answering the first tick")
        << openAnd(hearing(State::Answering)) << "radio answering · ttyUSB0 · 9600 bit/s" << true;
    QTest::newRow("found by the search") << openAnd(hearing(State::Answering, {}, "FT-991A", 38400))
                                         << "FT-991A · ttyUSB0 · 38400 bit/s" << true;
    QTest::newRow("searching") << openAnd(hearing(State::Searching))
                               << "searching ttyUSB0 for the radio's speed" << false;
    QTest::newRow("silent") << openAnd(hearing(State::Silent)) << "no answer since 23:16:05"
                            << false;
    QTest::newRow("silent at every speed")
        << openAnd(hearing(State::NoSpeed)) << "no answer at any speed since 23:16:05" << false;
    QTest::newRow("mode unanswered") << openAnd(hearing(State::NotAnswering, "MD;"))
                                     << "the radio does not answer \"MD;\"" << false;
    QTest::newRow("binary read refused")
        << openAnd(hearing(State::Refusing, "the mode read", "IC-7300", 115200))
        << "the radio does not understand the mode read" << false;
    QTest::newRow("lost before an answer") << News([](PortStatus& s) {
        s.opened("/dev/ttyUSB0", {});
        s.lost("/dev/ttyUSB0", false);
    }) << "ttyUSB0 lost" << false;
    QTest::newRow("the radio's device lost, still gone") << News([](PortStatus& s) {
        openAnd(hearing(State::Answering))(s);
        s.lost("/dev/ttyUSB0", true);
        s.failed(OpenFailure{"/dev/ttyUSB0", ENOENT});
    }) << "ttyUSB0 lost; waiting for it to come back" << false;
    QTest::newRow("the radio back, no answer yet") << News([](PortStatus& s) {
        openAnd(hearing(State::Answering))(s);
        s.lost("/dev/ttyUSB0", true);
        s.opened("/dev/ttyUSB0", {});
    }) << "waiting for the radio on ttyUSB0" << false;
}

void TestPortStatus::statusLineForEachState()
{
    QFETCH(News, news);
    QFETCH(QString, line);
    QFETCH(bool, live);
    PortStatus status;
    news(status);
    QCOMPARE(status.statusLine(), line);
    QCOMPARE(status.live(), live);
}

// udev's long names lead to the kernel's node, which is what the line names; a device lost with
// its link keeps the name it had while it was open.
void TestPortStatus::statusLineNamesTheKernelsDevice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString byId =
        dir.filePath(QStringLiteral("usb-Silicon_Labs_CP2105_01234567-if00-port0"));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), byId));
    PortStatus status;
    status.opened(byId.toStdString(), {});
    status.heard(hearing(State::Answering, {}, "FT-991A", 38400));
    QCOMPARE(status.statusLine(), QStringLiteral("FT-991A · null · 38400 bit/s"));
    QVERIFY(QFile::remove(byId));
    status.lost(byId.toStdString(), true);
    QCOMPARE(status.statusLine(), QStringLiteral("null lost; waiting for it to come back"));
}

// The package installs the manual page and no README: the section the message points to for
// naming the radio's device must be one of the page's.
void TestPortStatus::messageNamesASectionOfTheManualPage()
{
    PortStatus status;
    status.opened("/dev/ttyUSB1", {});
    RadioHearing silent = hearing(State::Silent);
    silent.severalDevices = true;
    status.heard(silent);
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
    status.opened("/dev/ttyUSB2", {OpenFailure{"/dev/ttyACM0", passedOverAsNotARadio},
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

QTEST_GUILESS_MAIN(TestPortStatus)
#include "tst_portstatus.moc"
