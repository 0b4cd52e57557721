// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Port 1 on a station with more than one serial device: the whole display, as the program builds
// it, searching a temporary folder laid out like the machine's /dev, with the radio simulator on
// a pseudo-terminal linked into it. The other devices (a keyer, a GPS) are pseudo-terminals of
// the test's own, whose far end it reads to see every byte the display sent them.
#include "dialwindow.h"
#include "emulation.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "usbsysfs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A radio that was lost is polled again this soon after its device is back.
constexpr auto returnLimit = 1500ms;
// A radio that appears ahead of a device that never answered takes over this soon.
constexpr auto takeOverLimit = 2000ms;
// Generous, for what has no limit of its own: CI machines are slow and shared.
constexpr int settleLimitMs = 3000;

const char* const radioById = "dev/serial/by-id/usb-Radio_CAT-if00-port0";
const char* const radioNamed = "dev/ttyCAT";
// By-id names sort by maker: these come before and after the radio's.
const char* const keyerAhead = "dev/serial/by-id/usb-Arduino_Keyer-if00-port0";
const char* const gpsBehind = "dev/serial/by-id/usb-Serial_GPS-if00-port0";

// A serial device that is not the radio: a pseudo-terminal linked into the tree, held open at
// both ends as a driver holds its port, so the test sees what was sent and the line settings.
class OtherDevice
{
public:
    explicit OtherDevice(const QString& link)
    {
        char name[256] = {};
        if (::openpty(&m_far, &m_terminal, name, nullptr, nullptr) != 0 ||
            ::fcntl(m_far, F_SETFL, O_NONBLOCK) != 0 || !QFile::link(name, link))
            qFatal("cannot make a device at %s", qPrintable(link));
        m_link = link;
    }
    ~OtherDevice()
    {
        QFile::remove(m_link);
        ::close(m_terminal);
        ::close(m_far);
    }
    OtherDevice(const OtherDevice&) = delete;
    OtherDevice& operator=(const OtherDevice&) = delete;

    // Everything the display sent since the last call.
    QByteArray received()
    {
        QByteArray text;
        char bytes[256];
        for (ssize_t got; (got = ::read(m_far, bytes, sizeof bytes)) > 0;)
            text.append(bytes, got);
        return text;
    }
    // The device's line settings, in words, so that a difference shows which.
    QString settings() const
    {
        termios now{};
        if (::tcgetattr(m_terminal, &now) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        return QStringLiteral("iflag %1 oflag %2 cflag %3 lflag %4 speed %5/%6 cc %7")
            .arg(now.c_iflag, 0, 8)
            .arg(now.c_oflag, 0, 8)
            .arg(now.c_cflag, 0, 8)
            .arg(now.c_lflag, 0, 8)
            .arg(::cfgetispeed(&now))
            .arg(::cfgetospeed(&now))
            .arg(QByteArray(reinterpret_cast<const char*>(now.c_cc), NCCS).toHex());
    }
    // Another program has the device, as the display itself would hold it.
    bool holdExclusively() { return ::flock(m_terminal, LOCK_EX | LOCK_NB) == 0; }
    // Another program has set the terminal's exclusive flag, which root's open passes.
    bool setExclusiveFlag() { return ::ioctl(m_terminal, TIOCEXCL) == 0; }
    bool exclusiveFlag() const
    {
        int set = 0;
        return ::ioctl(m_terminal, TIOCGEXCL, &set) == 0 && set != 0;
    }

private:
    int m_far = -1;
    int m_terminal = -1;
    QString m_link;
};

QString errorText(int error)
{
    if (error == passedOverAsNotARadio)
        return "not a radio";
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class TestPortOne : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void radioPluggedInIsFound();
    void lostRadioIsWaitedForAlone_data();
    void lostRadioIsWaitedForAlone();
    void radioAppearingAheadTakesOver_data();
    void radioAppearingAheadTakesOver();
    void radioIsFoundPastWhatIsAhead_data();
    void radioIsFoundPastWhatIsAhead();
    void radioIsKnownByItsDevice_data();
    void radioIsKnownByItsDevice();
    void deniedRadioIsTakenOnceAllowed();
    void namedRadioOffAtStartIsWaitedForAlone();

private:
    QString path(const char* below) const { return m_root.filePath(QString::fromLatin1(below)); }
    // The display as the program builds it, searching the test's tree: Load has run.
    void startDisplay();
    // The tooltip's words for the radio answering on `device`, with the entries passed over.
    QString answering(const QString& device, const QString& passedOver = {}) const;
    // Starts the radio at `link` and waits up to `limit` for the display to hear it there.
    void switchRadioOn(const QString& link, std::chrono::milliseconds limit);
    QPointer<QMessageBox> visibleMessage();

    QTemporaryDir m_root;
    RadioSimProcess m_radio;
    std::unique_ptr<DisplayProgram> m_display;
};

void TestPortOne::initTestCase()
{
    loadFaceResources();
    QVERIFY(m_root.isValid());
}

void TestPortOne::init()
{
    // A tree of its own for each test, at the same place, which the tables name.
    QVERIFY(QDir(path("dev")).removeRecursively());
    QVERIFY(QDir(path("etc")).removeRecursively());
    QVERIFY(QDir(path("sys")).removeRecursively());
    QVERIFY(QDir().mkpath(path("dev/serial/by-id")));
    QVERIFY(QDir().mkpath(path("dev/serial/by-path")));
}

void TestPortOne::cleanup()
{
    m_display.reset();
    m_radio.stop();
}

void TestPortOne::startDisplay()
{
    m_display = std::make_unique<DisplayProgram>(
        PortSearch::machine(QFile::encodeName(m_root.path()).toStdString()));
    m_display->window.load();
    m_display->window.show();
}

QString TestPortOne::answering(const QString& device, const QString& passedOver) const
{
    QString text = "Port 1: " + device + ", radio answering";
    if (!passedOver.isEmpty())
        text += "; passed over " + passedOver;
    return text;
}

void TestPortOne::switchRadioOn(const QString& link, std::chrono::milliseconds limit)
{
    QVERIFY(m_radio.start(link, 5ms));
    QElapsedTimer sinceOn;
    sinceOn.start();
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering(link), int(limit.count()));
    qInfo("%s answered %lld ms after it appeared", qPrintable(link), qlonglong(sinceOn.elapsed()));
}

QPointer<QMessageBox> TestPortOne::visibleMessage()
{
    QPointer<QMessageBox> message = m_display->window.findChild<QMessageBox*>();
    return message && message->isVisible() ? message : nullptr;
}

void TestPortOne::radioPluggedInIsFound()
{
    startDisplay();
    QPointer<QMessageBox> message;
    QTRY_VERIFY((message = visibleMessage()) != nullptr);
    QVERIFY2(message->text().contains("No serial port"), qPrintable(message->text()));

    QTest::qWait(1200); // a look or two at an empty tree first
    switchRadioOn(path(radioById), takeOverLimit);
    QTRY_VERIFY(visibleMessage().isNull());
}

void TestPortOne::lostRadioIsWaitedForAlone_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("fromTheStart");
    QTest::newRow("GPS behind the radio from the start") << path(gpsBehind) << true;
    QTest::newRow("keyer ahead, plugged in once the radio answered") << path(keyerAhead) << false;
}

void TestPortOne::lostRadioIsWaitedForAlone()
{
    QFETCH(QString, other);
    QFETCH(bool, fromTheStart);

    const QString radio = path(radioById);
    std::unique_ptr<OtherDevice> device;
    if (fromTheStart)
        device = std::make_unique<OtherDevice>(other);
    QVERIFY(m_radio.start(radio, 5ms));
    startDisplay();
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering(radio), settleLimitMs);
    if (!device)
        device = std::make_unique<OtherDevice>(other);
    QVERIFY(m_radio.send("freq 7.040000"));
    QLineEdit* frequency = m_display->window.findChild<QLineEdit*>("Text1");
    QTRY_COMPARE_WITH_TIMEOUT(frequency->text(), "7.04000", settleLimitMs);

    // Switched off: its USB port goes, the link with it, and the other device is all there is.
    QVERIFY(m_radio.send("hangup"));
    QVERIFY(m_radio.waitForExit());
    const auto* status = m_display->window.findChild<QLineEdit*>("StatusLine");
    QTRY_VERIFY2_WITH_TIMEOUT(status->toolTip().contains("waits for the radio's own device"),
                              qPrintable(status->toolTip()), settleLimitMs);
    QVERIFY(visibleMessage().isNull());
    QCOMPARE(frequency->text(), "7.04000");
    QTest::qWait(4000);
    QCOMPARE(device->received(), QByteArray());

    // Switched on again, under the same name.
    switchRadioOn(radio, returnLimit);
    QTRY_COMPARE(frequency->text(), "14.07000"); // what it says after power-on
    QTRY_VERIFY(visibleMessage().isNull());
    QCOMPARE(device->received(), QByteArray());
}

void TestPortOne::radioAppearingAheadTakesOver_data()
{
    QTest::addColumn<QString>("radio");
    QTest::newRow("ahead in the by-id order") << path(radioById);
    QTest::newRow("named /dev/ttyCAT") << path(radioNamed);
}

void TestPortOne::radioAppearingAheadTakesOver()
{
    QFETCH(QString, radio);

    // The radio is off when the display starts; only a GPS is there, which never answers.
    OtherDevice gps(path(gpsBehind));
    const QString before = gps.settings();
    startDisplay();
    QByteArray polled;
    QTRY_VERIFY_WITH_TIMEOUT(!(polled += gps.received()).isEmpty(), settleLimitMs);
    QVERIFY2(gps.settings() != before, "the display did not set the line up");

    switchRadioOn(radio, takeOverLimit);
    // Nothing more is written to the silent device, and its line is as the display found it.
    gps.received();
    QTest::qWait(1000);
    QCOMPARE(gps.received(), QByteArray());
    QCOMPARE(gps.settings(), before);
}

void TestPortOne::radioIsFoundPastWhatIsAhead_data()
{
    QTest::addColumn<QString>("ahead"); // what stands ahead of the radio
    QTest::addColumn<QString>("radio"); // where the radio is
    QTest::addColumn<int>("error");     // why the entry ahead was passed over; 0: it was not
    QTest::newRow("silent keyer, radio named /dev/ttyCAT") << "keyer" << path(radioNamed) << 0;
    QTest::newRow("busy device") << "busy" << path(radioById) << EBUSY;
    // Root opens it all the same; the flag says it is busy, and it stays set.
    QTest::newRow("exclusive flag of another program") << "flagged" << path(radioById) << EBUSY;
    QTest::newRow("link to /dev/null") << "/dev/null" << path(radioById) << ENOTTY;
    QTest::newRow("FIFO") << "fifo" << path(radioById) << ENOTTY;
    QTest::newRow("folder") << "folder" << path(radioById) << ENOTTY;
    // Its USB identity says it is no radio: never opened, so its reset is never pulled.
    QTest::newRow("Arduino board") << "board" << path(radioById) << passedOverAsNotARadio;
}

void TestPortOne::radioIsFoundPastWhatIsAhead()
{
    QFETCH(QString, ahead);
    QFETCH(QString, radio);
    QFETCH(int, error);
    if (ahead == "flagged" && exclusiveFlagHiddenByEmulator())
        QSKIP("under emulation: the emulator hides another program's exclusive flag");

    const QString entry = path(keyerAhead);
    std::unique_ptr<OtherDevice> device;
    if (ahead == "keyer" || ahead == "busy" || ahead == "flagged")
        device = std::make_unique<OtherDevice>(entry);
    if (ahead == "busy")
        QVERIFY(device->holdExclusively());
    else if (ahead == "flagged")
        QVERIFY(device->setExclusiveFlag());
    else if (ahead == "/dev/null")
        QVERIFY(QFile::link(ahead, entry));
    else if (ahead == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
    else if (ahead == "folder")
        QVERIFY(QDir().mkdir(entry));
    if (ahead == "board") {
        // An Arduino on ttyACM0, by the USB vendor sysfs gives it, and udev's link to it.
        device = std::make_unique<OtherDevice>(path("dev/ttyACM0"));
        QVERIFY(QFile::link("../../ttyACM0", entry));
        QVERIFY(layOutUsbTty(m_root.path(), "ttyACM0", "2341"));
    }
    QVERIFY(m_radio.start(radio, 5ms));

    startDisplay();
    const QString passedOver = error != 0 ? entry + " (" + errorText(error) + ")" : QString();
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering(radio, passedOver),
                              settleLimitMs);
    if (device) {
        QTest::qWait(1500); // the search runs again meanwhile
        QCOMPARE(device->received(), QByteArray());
    }
    if (ahead == "flagged") {
        m_display.reset(); // the display ends, and releases what it holds
        QVERIFY(device->exclusiveFlag());
    }
}

void TestPortOne::radioIsKnownByItsDevice_data()
{
    // Steps, in order: "radio PATH" (the simulator comes up there), "other PATH" (a device that is
    // not the radio), "link NAME TARGET" and "unlink NAME" (udev's names coming and going),
    // "start" (the display), "wait MS", "off" (the radio's USB port goes, its node with it), and
    // checks: "answering NAME MS" (the radio answers on port 1 under NAME within MS), "quiet"
    // (no other device was sent anything).
    QTest::addColumn<QStringList>("steps");
    const QString radioId = "dev/serial/by-id/usb-Radio_CAT_R1-if00-port0";
    const QString gpsId = "dev/serial/by-id/usb-Prolific_GPS-if00-port0";
    const QString sharedId = "dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
    const QString socket1 = "dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0";
    const QString socket2 = "dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";
    const QString within = QString::number(returnLimit.count());

    QTest::newRow("heard before udev named it; its kernel name goes to a GPS")
        << QStringList{"radio dev/ttyUSB0",
                       "start",
                       "answering dev/ttyUSB0 3000",
                       "link " + radioId + " ../../ttyUSB0",
                       "link " + socket1 + " ../../ttyUSB0",
                       "wait 1500",
                       "off",
                       "unlink " + radioId,
                       "unlink " + socket1,
                       "other dev/ttyUSB0",
                       "link " + gpsId + " ../../ttyUSB0",
                       "link " + socket2 + " ../../ttyUSB0",
                       "wait 3000",
                       "quiet",
                       "radio dev/ttyUSB2",
                       "link " + radioId + " ../../ttyUSB2",
                       "link " + socket1 + " ../../ttyUSB2",
                       "answering " + radioId + ' ' + within,
                       "quiet"};
    QTest::newRow("two adapters share a by-id name; the other one keeps it while the radio is off")
        << QStringList{"other dev/ttyUSB1",
                       "link " + socket2 + " ../../ttyUSB1",
                       "radio dev/ttyUSB0",
                       "link " + sharedId + " ../../ttyUSB0",
                       "link " + socket1 + " ../../ttyUSB0",
                       "start",
                       "answering " + sharedId + " 3000",
                       "off",
                       "unlink " + socket1,
                       "unlink " + sharedId,
                       "link " + sharedId + " ../../ttyUSB1",
                       "wait 3000",
                       "quiet",
                       "radio dev/ttyUSB2",
                       "link " + socket1 + " ../../ttyUSB2",
                       "unlink " + sharedId,
                       "link " + sharedId + " ../../ttyUSB2",
                       "answering " + sharedId + ' ' + within,
                       "quiet"};
}

void TestPortOne::radioIsKnownByItsDevice()
{
    QFETCH(QStringList, steps);
    std::vector<std::unique_ptr<OtherDevice>> others;
    QElapsedTimer sinceRadio;
    for (const QString& step : steps) {
        const QStringList words = step.split(' ');
        const QString what = words.front();
        const QString at = path(qPrintable(words.value(1)));
        if (what == "radio") {
            QVERIFY(m_radio.start(at, 5ms));
            sinceRadio.start();
        } else if (what == "other") {
            others.push_back(std::make_unique<OtherDevice>(at));
        } else if (what == "link") {
            QVERIFY2(QFile::link(words.at(2), at), qPrintable(step));
        } else if (what == "unlink") {
            QVERIFY2(QFile::remove(at), qPrintable(step));
        } else if (what == "start") {
            startDisplay();
        } else if (what == "wait") {
            QTest::qWait(words.at(1).toInt());
        } else if (what == "off") {
            QVERIFY(m_radio.send("hangup"));
            QVERIFY(m_radio.waitForExit());
        } else if (what == "answering") {
            QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering(at),
                                      words.at(2).toInt());
            qInfo("%s answered %lld ms after it appeared", qPrintable(at),
                  qlonglong(sinceRadio.elapsed()));
        } else if (what == "quiet") {
            for (const auto& other : others)
                QCOMPARE(other->received(), QByteArray());
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void TestPortOne::deniedRadioIsTakenOnceAllowed()
{
    // udev gives a new node its group a moment after the kernel made it; until then the user may
    // not open it, and the silent device behind it is polled meanwhile.
    if (::geteuid() == 0)
        QSKIP("root opens a device whatever its permissions say");
    OtherDevice gps(path(gpsBehind));
    QVERIFY(m_radio.start(path(radioById), 5ms));
    const QByteArray node = QFile::encodeName(QFile::symLinkTarget(path(radioById)));
    QCOMPARE(::chmod(node.constData(), 0), 0);
    startDisplay();
    QByteArray polled;
    QTRY_VERIFY_WITH_TIMEOUT(!(polled += gps.received()).isEmpty(), settleLimitMs);
    QTRY_VERIFY2(m_display->window.portSummary().contains(errorText(EACCES)),
                 qPrintable(m_display->window.portSummary()));
    QTest::qWait(1500); // looked at again, and still not the user's

    QCOMPARE(::chmod(node.constData(), 0600), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_display->window.portSummary(), answering(path(radioById)), 2000);
}

void TestPortOne::namedRadioOffAtStartIsWaitedForAlone()
{
    // The operator named the radio with a udev rule, but it is off: udev has made no /dev/ttyCAT.
    QVERIFY(QDir().mkpath(path("etc/udev/rules.d")));
    QFile rule(path("etc/udev/rules.d/99-radio-cat.rules"));
    QVERIFY(rule.open(QIODevice::WriteOnly));
    rule.write("SUBSYSTEM==\"tty\", ENV{ID_SERIAL}==\"Radio_CAT\", SYMLINK+=\"ttyCAT\"\n");
    rule.close();
    OtherDevice keyer(path(keyerAhead));
    const QString before = keyer.settings();

    startDisplay();
    QPointer<QMessageBox> message;
    QTRY_VERIFY_WITH_TIMEOUT((message = visibleMessage()) != nullptr, settleLimitMs);
    QVERIFY2(message->text().contains(path(radioNamed)), qPrintable(message->text()));
    QVERIFY2(message->text().contains("opens no other device"), qPrintable(message->text()));
    QTest::qWait(2000); // two looks or more
    QCOMPARE(keyer.received(), QByteArray());

    switchRadioOn(path(radioNamed), takeOverLimit);
    QTRY_VERIFY(visibleMessage().isNull());
    QCOMPARE(keyer.received(), QByteArray());
    QCOMPARE(keyer.settings(), before);
}

QTEST_MAIN(TestPortOne)
#include "tst_portone.moc"
