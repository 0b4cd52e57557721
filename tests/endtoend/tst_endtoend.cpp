// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole display against the radio simulator over a real pseudo-terminal: the window, its
// poll timer, the POSIX serial line and the CAT exchanges, with the simulator tuned from its
// standard input while the timer runs as it does for the operator.
#include "bandplannotes.h"
#include "cputime.h"
#include "dialwindow.h"
#include "emulation.h"
#include "radiosimprocess.h"
#include "rundisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Generous: a change reaches the screen within two ticks; CI machines are slow and shared.
constexpr int followLimitMs = 3000;
// Exit abandons a running reply wait; generous, as CI machines are slow and shared.
constexpr int exitLimitMs = 500;
// The port is tried again once a second; a new radio is followed on the next try.
constexpr int reopenLimitMs = 4000;
// The click comes this long after the test lets the timer run, with a tick most likely waiting.
constexpr auto clickDelay = 250ms;

// What the operator sees, in one line so that a failure shows every difference at once:
// the three readouts as painted, the marker, the lit notes and the two 160 m mode dots.
QString shown(DialWindow& window)
{
    const auto readout = [&window](const char* name) {
        return window.findChild<QLineEdit*>(name)->text();
    };
    DialFace& face = window.face();
    const Line& marker = face.find<Line>("Line12");
    QStringList notes;
    for (const BandPlanNote& note : bandPlanNotes) {
        if (face.find<Label>(note.element).visible())
            notes << QString::fromLatin1(note.element.data(), qsizetype(note.element.size()));
    }
    return QStringLiteral("%1 | %2 | %3 | marker x %4/%5 y %6-%7 | notes %8 | dots %9 %10")
        .arg(readout("Text2"), readout("Text1"), readout("Text3"))
        .arg(marker.x1(), 0, 'f', 2)
        .arg(marker.x2(), 0, 'f', 2)
        .arg(marker.y1())
        .arg(marker.y2())
        .arg(notes.join(','))
        .arg(face.find<Shape>("Shape27").visible() ? "on" : "off")
        .arg(face.find<Shape>("Shape28").visible() ? "on" : "off");
}

// The simulator's power-on tuning: VFO A on 14.070000 MHz, CW.
const QString poweredOn =
    "VFO A | 14.07000 | CW | marker x 1760.00/1760.00 y 2760-3240 | notes lblData4 | dots off off";

using Clock = std::chrono::steady_clock;

// A mouse click as the window system delivers it: posted from outside, most likely while a tick
// is waiting for the radio on the polling thread. Returns the moment the click was posted.
std::future<Clock::time_point> clickFromOutside(QPushButton* button,
                                                std::chrono::milliseconds after)
{
    const QPointF centre = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(centre);
    return std::async(std::launch::async, [=] {
        std::this_thread::sleep_for(after);
        const Clock::time_point posted = Clock::now();
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                            global, Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        return posted;
    });
}

// Notes the moment the window is hidden, which closing it does.
class HideWatch final : public QObject
{
public:
    const std::optional<Clock::time_point>& hiddenAt() const { return m_hiddenAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !m_hiddenAt)
            m_hiddenAt = Clock::now();
        return QObject::eventFilter(watched, event);
    }

private:
    std::optional<Clock::time_point> m_hiddenAt;
};

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFaceResources(); }
    void init();
    void cleanup();
    void followsTheRadio_data();
    void followsTheRadio();
    void silentRadioLeavesDisplayAndExitStillCloses();
    void garbledAndCutRepliesAreSurvivedAndRecoveredFrom();
    void jitteryRadioGivesAConstantPicture();
    void hangUpNeitherCrashesNorSpins();
    void pollingStartsWhenThePortAppears();
    void endingSignalReleasesThePort_data();
    void endingSignalReleasesThePort();

private:
    // The display as the program builds it, on port 1 found by `port`: Load has run and the
    // window is shown.
    void startDisplay(PortSearch port);
    // Two seconds on, a radio appears at `link`: it must be polled and the port's `message`
    // close.
    void plugInRadioLater(const QString& link, const QPointer<QMessageBox>& message);
    // Closes the window with Exit while ticks are running and checks the line was let go.
    void exitPromptly();

    QTemporaryDir m_dir;
    RadioSimProcess m_radio;
    std::unique_ptr<DisplayProgram> m_display;
    DialWindow* m_window = nullptr; // the display's
};

void TestEndToEnd::init()
{
    QVERIFY(m_dir.isValid());
    const QString link = m_dir.filePath("radio");
    QVERIFY(m_radio.start(link, 5ms));
    startDisplay(PortSearch::pinned(QFile::encodeName(link).toStdString()));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The first answered tick replaces the texts the window was built with.
    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window), poweredOn, followLimitMs);
}

void TestEndToEnd::startDisplay(PortSearch port)
{
    m_display = std::make_unique<DisplayProgram>(std::move(port));
    m_window = &m_display->window;
    m_window->load();
    m_window->show();
}

void TestEndToEnd::plugInRadioLater(const QString& link, const QPointer<QMessageBox>& message)
{
    QTest::qWait(2000);
    QVERIFY(m_radio.start(link, 5ms));
    QElapsedTimer sincePlugged;
    sincePlugged.start();
    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window), poweredOn, reopenLimitMs);
    qInfo("polling started %lld ms after the port appeared", qlonglong(sincePlugged.elapsed()));
    QTRY_VERIFY(message.isNull() || !message->isVisible());
}

void TestEndToEnd::cleanup()
{
    m_window = nullptr;
    m_display.reset();
    m_radio.stop();
}

void TestEndToEnd::exitPromptly()
{
    HideWatch watch;
    m_window->installEventFilter(&watch);
    auto posted = clickFromOutside(m_window->findChild<QPushButton*>("Command1"), clickDelay);
    QTRY_VERIFY_WITH_TIMEOUT(watch.hiddenAt().has_value(), int(clickDelay.count()) + exitLimitMs);
    const Clock::time_point clickedAt = posted.get();
    const auto answered =
        std::chrono::duration_cast<std::chrono::milliseconds>(*watch.hiddenAt() - clickedAt);
    qInfo("Exit closed the window %lld ms after the click", qlonglong(answered.count()));
    QVERIFY2(answered < std::chrono::milliseconds(exitLimitMs),
             qPrintable(QString::number(answered.count()) + " ms"));
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_window->face().pollTimer().enabled());
    // The polling thread releases the port as soon as polling ends; under an emulator that
    // takes it longer than the window takes to hide.
    if (underEmulation())
        QTRY_VERIFY_WITH_TIMEOUT(!m_display->line.isOpen(), allowanceMs(exitLimitMs));
    QVERIFY(!m_display->line.isOpen());
}

void TestEndToEnd::followsTheRadio_data()
{
    QTest::addColumn<QByteArray>("tuning");
    QTest::addColumn<QString>("expected");

    // Marker X is 360 + (f - row base) x 20000 x row scale; Y spans the row's marker band.
    QTest::newRow("20 m beacon, USB")
        << QByteArray("freq 14.100000\nmode USB")
        << "VFO A | 14.10000 | USB | marker x 2360.00/2360.00 y 2760-3240 | notes lblBeacon1 | "
           "dots off off";
    QTest::newRow("160 m QRP CW calling, CW dot lit")
        << QByteArray("freq 1.810000")
        << "VFO A | 1.81000 | CW | marker x 560.00/560.00 y 360-840 | notes lblCWDataNB1 | dots "
           "on off";
    QTest::newRow("160 m phone, LSB dot lit")
        << QByteArray("freq 1.860000\nmode LSB")
        << "VFO A | 1.86000 | LSB | marker x 1560.00/1560.00 y 360-840 | notes lblCWPHWB2 | dots "
           "off on";
    QTest::newRow("40 m in 1 Hz steps, FSK")
        << QByteArray("freq 7.040125\nmode FSK")
        << "VFO A | 7.040125 | FSK | marker x 1162.50/1162.50 y 1560-2040 | notes "
           "lblQRPCWRTTYDX1 | dots off off";
    QTest::newRow("80 m band edge, mode outside the table")
        << QByteArray("freq 3.500000\nmode 0")
        << "VFO A | 3.50000 |  | marker x 360.00/360.00 y 960-1440 | notes lblCWDX1 | dots off off";
    QTest::newRow("upper 10 m row on VFO B, FM")
        << QByteArray("freqb 29.600000\nvfo B\nmode FM")
        << "VFO B | 29.60000 | FM | marker x 6360.00/6360.00 y 5760-6240 | notes lblFMSimplex1 | "
           "dots off off";
    QTest::newRow("6 m on its compressed scale, AM")
        << QByteArray("freq 50.125000\nmode AM")
        << "VFO A | 50.12500 | AM | marker x 541.25/541.25 y 6230-6730 | notes  | dots off off";
}

void TestEndToEnd::followsTheRadio()
{
    QFETCH(QByteArray, tuning);
    QFETCH(QString, expected);
    QVERIFY(m_radio.send(tuning));
    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window), expected, followLimitMs);
}

void TestEndToEnd::silentRadioLeavesDisplayAndExitStillCloses()
{
    QVERIFY(m_radio.send("silent on"));
    // Let a reply already on its way arrive before the radio is retuned behind the display's back.
    QTest::qWait(300);
    QVERIFY(m_radio.send("freq 7.000000\nmode USB"));
    // About five ticks, every one of them timing out.
    QTest::qWait(1000);
    QCOMPARE(shown(*m_window), poweredOn);
    QVERIFY(m_window->face().pollTimer().enabled());

    // Replies that come late after those time-outs must not be taken for the next ones.
    QVERIFY(m_radio.send("silent off"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window),
                              "VFO A | 7.00000 | USB | marker x 360.00/360.00 y 1560-2040 | "
                              "notes  | dots off off",
                              followLimitMs);

    QVERIFY(m_radio.send("silent on"));
    QTest::qWait(300);
    exitPromptly();
}

void TestEndToEnd::garbledAndCutRepliesAreSurvivedAndRecoveredFrom()
{
    // Every readout the window paints meanwhile. A garbled "FR" reply is not "FR0;" and so
    // legitimately selects VFO B, whose frequency (7.040000) is then read; a garbled or cut
    // frequency or mode reply must never reach the screen.
    QSet<QString> painted;
    for (const char* name : {"Text1", "Text2", "Text3"}) {
        connect(m_window->findChild<QLineEdit*>(name), &QLineEdit::textChanged, this,
                [&painted, name](const QString& text) { painted << name + (" " + text); });
    }
    // A bad reply spoils one exchange; spaced over ticks so that each spoils a different one.
    for (const char* fault : {"garbage", "partial", "garbage", "partial 1", "garbage", "partial",
                              "garbage", "partial 13", "garbage", "partial"}) {
        QVERIFY(m_radio.send(fault));
        QTest::qWait(130);
    }
    QVERIFY(m_radio.isRunning());
    const QSet<QString> allowed{"Text1 14.07000", "Text1 7.04000", "Text2 VFO A", "Text2 VFO B",
                                "Text3 CW"};
    const QSet<QString> unexpected = painted - allowed;
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringList(unexpected.values()).join("; ")));

    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window), poweredOn, followLimitMs);
    QVERIFY(m_radio.send("freq 21.074000"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window),
                              "VFO A | 21.07400 | CW | marker x 1840.00/1840.00 y 3960-4440 | "
                              "notes lblData6 | dots off off",
                              followLimitMs);
}

void TestEndToEnd::jitteryRadioGivesAConstantPicture()
{
    // The radio holds still while its answer delay jumps between 5 and 260 ms, so replies come
    // late, into the exchanges that follow, on either side of their discards. The picture must
    // not move: every readout ever painted and every look at the face is the radio's.
    QSet<QString> painted;
    for (const char* name : {"Text1", "Text2", "Text3"}) {
        connect(m_window->findChild<QLineEdit*>(name), &QLineEdit::textChanged, this,
                [&painted, name](const QString& text) { painted << name + (" " + text); });
    }
    const int seconds = qEnvironmentVariableIntValue("JITTER_SECONDS");
    const auto span = std::chrono::seconds(seconds > 0 ? seconds : 15);
    std::mt19937 random(1213);
    std::uniform_int_distribution<int> delay(5, 260);
    int looks = 0;
    for (const auto until = Clock::now() + span; Clock::now() < until;) {
        QVERIFY(m_radio.send("delay " + QByteArray::number(delay(random))));
        QTest::qWait(40);
        QCOMPARE(shown(*m_window), poweredOn);
        ++looks;
    }
    QVERIFY2(painted.isEmpty(), qPrintable(QStringList(painted.values()).join("; ")));
    qInfo("%d looks at the face over %lld s of jitter, all of them the radio's tuning", looks,
          static_cast<long long>(span.count()));
    // The display still follows the radio once its delay settles.
    QVERIFY(m_radio.send("delay 5\nfreq 21.074000"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window),
                              "VFO A | 21.07400 | CW | marker x 1840.00/1840.00 y 3960-4440 | "
                              "notes lblData6 | dots off off",
                              followLimitMs);
}

void TestEndToEnd::hangUpNeitherCrashesNorSpins()
{
    QVERIFY(m_radio.send("hangup"));
    QVERIFY(m_radio.waitForExit());

    // The timer goes on firing against a dead line: each tick must give up at once and let the
    // thread sleep until the next one, not poll the dead device for its whole wait.
    QElapsedTimer wall;
    const auto cpuBefore = cpuTime();
    wall.start();
    QTest::qWait(1500);
    const double cpuShare =
        std::chrono::duration<double, std::milli>(cpuTime() - cpuBefore).count() /
        double(wall.elapsed());
    qInfo("CPU after the hang-up: %.1f %% of one core", cpuShare * 100);
    QVERIFY2(cpuShare < 0.3, qPrintable(QString::number(cpuShare * 100, 'f', 1) + " %"));

    QVERIFY(m_window->face().pollTimer().enabled());
    QCOMPARE(shown(*m_window), poweredOn);

    // Another radio on the same path, as when the cable goes back in: followed without a restart.
    QVERIFY(m_radio.start(m_dir.filePath("radio"), 5ms));
    QElapsedTimer sinceReplug;
    sinceReplug.start();
    QVERIFY(m_radio.send("freq 3.573000\nmode USB"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(*m_window),
                              "VFO A | 3.57300 | USB | marker x 1820.00/1820.00 y 960-1440 | "
                              "notes  | dots off off",
                              reopenLimitMs);
    qInfo("the new radio was followed %lld ms after it appeared", qlonglong(sinceReplug.elapsed()));
    exitPromptly();
}

void TestEndToEnd::pollingStartsWhenThePortAppears()
{
    cleanup();
    const QString link = m_dir.filePath("later");
    startDisplay(PortSearch::pinned(QFile::encodeName(link).toStdString()));
    QTRY_VERIFY(m_window->openFailure()); // the polling thread tries the port
    QPointer<QMessageBox> message;
    QTRY_VERIFY((message = m_window->findChild<QMessageBox*>()) != nullptr);

    plugInRadioLater(link, message);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_window->openFailure());
    exitPromptly();
}

void TestEndToEnd::endingSignalReleasesThePort_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestEndToEnd::endingSignalReleasesThePort()
{
    QFETCH(int, signal);
    cleanup();
    const QString link = m_dir.filePath("radio");
    QVERIFY(m_radio.start(link, 5ms));
    const QByteArray device = QFile::encodeName(link);
    // Whether a display holds the port: its lock, and the terminal's exclusive flag, which
    // outlives a display that dies without closing the line.
    const auto held = [&device] {
        const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno == EBUSY;
        int exclusive = 0;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        const bool flagged = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
        ::close(fd);
        return locked || flagged;
    };
    QVERIFY(!held());

    QProcess display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    display.setProcessEnvironment(environment);
    display.setProcessChannelMode(QProcess::ForwardedChannels);
    display.start(DISPLAY_ON_LINK_PATH, {link});
    QVERIFY(display.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(held(), allowanceMs(followLimitMs));
    QTest::qWait(300); // a few ticks, so that one is most likely waiting for the radio

    QCOMPARE(::kill(pid_t(display.processId()), signal), 0);
    QVERIFY(display.waitForFinished(followLimitMs));
    QCOMPARE(display.exitStatus(), QProcess::NormalExit);
    QCOMPARE(display.exitCode(), 0);
    QVERIFY(!held());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
