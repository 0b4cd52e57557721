// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// An ordinary day at the station, with the whole display on its own polling thread: the radio
// switched off, another program opening its port, a rig server closed. Each is told on the status
// line, goes on being told for a second and more, and opens no window.
#include "otherprogram.h"
#include "radiosimprocess.h"
#include "rundisplay.h"
#include "standinserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Generous, for what has no limit of its own: CI machines are slow and shared.
constexpr int settleLimitMs = 5000;

// Whether a message window is on the screen, whichever widget it belongs to.
bool messageWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return qobject_cast<const QMessageBox*>(window) && window->isVisible();
    });
}

} // namespace

class TestOrdinaryDay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void radioSwitchedOff();
    void portOpenedByAnotherProgram();
    void rigServerClosed();

private:
    // The display with port 1 pinned to `device`, reading a rig server at `server` first if
    // given; otherwise at a loopback port nothing listens on.
    void startDisplay(const QString& device, std::optional<ServerAddress> server = {});
    // The radio simulator at the link, and the display hearing it there.
    void startWithTheRadio();
    // Waits for the status line to say `words`, then watches it for a second: it says them at
    // every look, and no window opens.
    void toldSteadily(const QString& words, const QElapsedTimer& sinceEvent);
    QString statusLine() const;

    QTemporaryDir m_dir;
    RadioSimProcess m_radio;
    std::unique_ptr<DisplayProgram> m_display;
};

void TestOrdinaryDay::initTestCase()
{
    loadFaceResources();
    QVERIFY(m_dir.isValid());
}

void TestOrdinaryDay::cleanup()
{
    m_display.reset();
    m_radio.stop();
}

void TestOrdinaryDay::startDisplay(const QString& device, std::optional<ServerAddress> server)
{
    m_display = std::make_unique<DisplayProgram>(
        PortSearch::pinned(QFile::encodeName(device).toStdString()),
        std::vector<ServerAddress>{server.value_or(
            ServerAddress{ServerProtocol::Rigctld, "127.0.0.1", freeLoopbackPort()})});
    m_display->window.load();
    m_display->window.show();
}

void TestOrdinaryDay::startWithTheRadio()
{
    const QString link = m_dir.filePath("radio");
    QVERIFY(m_radio.start(link, 5ms));
    startDisplay(link);
    QTRY_VERIFY_WITH_TIMEOUT(statusLine().startsWith("radio answering"), settleLimitMs);
}

QString TestOrdinaryDay::statusLine() const
{
    return m_display->window.findChild<QLineEdit*>("StatusLine")->text();
}

void TestOrdinaryDay::toldSteadily(const QString& words, const QElapsedTimer& sinceEvent)
{
    QTRY_VERIFY2_WITH_TIMEOUT(statusLine().contains(words), qPrintable(statusLine()),
                              settleLimitMs);
    qInfo("\"%s\" told %lld ms after the event", qPrintable(statusLine()),
          qlonglong(sinceEvent.elapsed()));
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 1000) {
        QVERIFY2(statusLine().contains(words), qPrintable(statusLine()));
        QVERIFY(!messageWindowShown());
        QTest::qWait(10);
    }
}

void TestOrdinaryDay::radioSwitchedOff()
{
    startWithTheRadio();
    QElapsedTimer sinceOff;
    sinceOff.start();
    QVERIFY(m_radio.send("hangup"));
    QVERIFY(m_radio.waitForExit());
    toldSteadily("lost; waiting for it to come back", sinceOff);
}

void TestOrdinaryDay::portOpenedByAnotherProgram()
{
    startWithTheRadio();
    QElapsedTimer sinceOpened;
    sinceOpened.start();
    OtherProgram program(QFile::encodeName(m_dir.filePath("radio")).constData(), "wsjtx");
    QVERIFY(program.opened());
    toldSteadily("in use by wsjtx", sinceOpened);
}

void TestOrdinaryDay::rigServerClosed()
{
    // flrig's documented methods, as flrig answers them; no radio on the serial port behind it.
    StandInServer flrig(StandInServer::Framing::Http, [](const std::string& request) {
        if (request.find("rig.get_AB") != std::string::npos)
            return xmlRpcResponse("A");
        if (request.find("rig.get_vfo") != std::string::npos)
            return xmlRpcResponse("14070000");
        if (request.find("rig.get_mode") != std::string::npos)
            return xmlRpcResponse("CW");
        return xmlRpcResponse("");
    });
    startDisplay(m_dir.filePath("no-radio"), flrig.address(ServerProtocol::Flrig));
    QTRY_VERIFY_WITH_TIMEOUT(statusLine().startsWith("radio answering"), settleLimitMs);
    QElapsedTimer sinceClosed;
    sinceClosed.start();
    flrig.stop();
    toldSteadily(QStringLiteral("flrig at localhost:%1 went away").arg(flrig.port()), sinceClosed);
}

QTEST_MAIN(TestOrdinaryDay)
#include "tst_ordinaryday.moc"
