// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The poller with rig servers on this machine, played by the test on ephemeral loopback ports,
// beside a scripted serial line on a fake clock: which is port 1, what is told, and that the
// serial port is polled exactly as before when no server answers.
#include "poller.h"
#include "pollrecorder.h"
#include "portsearch.h"
#include "scriptedline.h"
#include "standinserver.h"
#include "steppedclock.h"

#include <QTest>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using Clock = Poller::Clock;

// A poller on a scripted serial line whose one device the search finds, and the servers given.
struct ServedPoller
{
    // `realClocks`: the poller reads the real clocks, as in the program. `alone`: the servers
    // only, as named on the command line.
    explicit ServedPoller(std::vector<ServerAddress> servers, bool realClocks = false,
                          bool alone = false)
        : poller(
              line,
              [] {
                  return PortLook{{"/dev/fake"}, {}, false, {}};
              },
              recorder, 100ms, realClocks ? PollClocks{} : clock.clocks(), std::move(servers),
              alone)
    {}
    void runFor(std::chrono::milliseconds span) { ::runFor(poller, clock, span); }
    // On the real clocks, as the worker runs it: until `done` or `span` has passed.
    void runUntil(const std::function<bool()>& done, std::chrono::milliseconds span)
    {
        const Clock::time_point end = Clock::now() + span;
        while (Clock::now() < end) {
            const Clock::time_point next = poller.step();
            if (done())
                return;
            std::this_thread::sleep_until(std::min(next, end));
        }
    }

    ScriptedLine line;
    SteppedClock clock;
    PollRecorder recorder;
    Poller poller;
};

// A loopback address nothing listens on: a refused connection.
ServerAddress nobodyThere()
{
    return ServerAddress{ServerProtocol::Rigctld, "127.0.0.1", freeLoopbackPort()};
}

// A Kenwood radio on the serial line answering every tick for `ticks` ticks.
void scriptRadio(ScriptedLine& line, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        line.answer("FR0;");
        line.answer("FA00014070000;");
        line.answer("MD3;");
    }
}

QString serverName(const StandInServer& server)
{
    return QStringLiteral("rigctld at localhost:%1").arg(server.port());
}

// Whether the server is port 1, and the serial line left alone: a loaded machine may let the
// first step open the serial device before the server's answer comes, and the device is then
// closed, with nothing more sent to it.
bool servedAlone(const ServedPoller& served, const QString& name)
{
    const std::vector<std::string>& log = served.line.log();
    return served.recorder.events().contains("opened " + name + " server") &&
           !served.line.isOpen() && (log.empty() || log.back() == "close");
}

// rigctld serving Hamlib's model `model` named `name` at 7.100 MHz LSB.
StandInServer::Answer rigctldServing(int model, const std::string& name)
{
    return [model, name](const std::string& question) -> std::optional<std::string> {
        if (question == "+\\dump_caps")
            return "dump_caps:\nCaps dump for model: " + std::to_string(model) + "\nModel name:\t" +
                   name + "\nMfg name:\tHamlib\nRPRT 0\n";
        return rigctldAnswer(question, 7'100'000, "LSB");
    };
}

// Real milliseconds until the scripted serial line was first asked "FR;", the first step run at
// once and each later one when it falls due.
qint64 msUntilFirstSerialTick(ServedPoller& served)
{
    QElapsedTimer timer;
    timer.start();
    served.runUntil([&served] { return !served.line.commands().empty(); }, 5000ms);
    return timer.elapsed();
}

} // namespace

class TestServerSearch : public QObject
{
    Q_OBJECT

private slots:
    void answeringServerIsPortOne();
    void withNoServerTheSerialPortIsPolledAsBefore();
    void serverThatGoesAwayIsToldAndTheSerialSearchRuns();
    void serverWhoseRadioIsOffIsPassedOverOrTold();
    void serverThatDoesNotAnswerIsPassedOver();
    void serversThatNeverAnswerHoldUpNothing();
    void standInIsPassedOverAndTold_data();
    void standInIsPassedOverAndTold();
    void serverThatFallsSilentIsLeft();
    void namedServerAloneOpensNoSerialDevice();
};

void TestServerSearch::answeringServerIsPortOne()
{
    StandInServer server(StandInServer::Framing::Lines, [](const std::string& question) {
        return rigctldAnswer(question, 14'074'000, "PKTUSB");
    });
    ServedPoller served({nobodyThere(), server.address(ServerProtocol::Rigctld)});
    served.runFor(1000ms);
    // The radio read through the server, the serial line left alone.
    QVERIFY(servedAlone(served, serverName(server)));
    const QStringList events = served.recorder.events();
    QVERIFY2(events.contains("answers VFO A 14.074 USB-D"), qPrintable(events.join('\n')));
    QVERIFY2(events.contains("heard answering TS-590SG at 0"), qPrintable(events.join('\n')));
    // One connection, kept open, and ten ticks a second through it.
    const auto questions = server.questions();
    QString asked;
    for (const std::string& question : questions)
        asked += QString::fromStdString(question) + ' ';
    QVERIFY2(server.connections() == 1, qPrintable(asked));
    QVERIFY(std::count(questions.begin(), questions.end(), "+f") >= 9);
    for (const std::string& question : questions)
        QVERIFY2(question == "+v" || question == "+f" || question == "+m" ||
                     question == "+\\dump_caps",
                 question.c_str());
}

void TestServerSearch::withNoServerTheSerialPortIsPolledAsBefore()
{
    // Refused connections cost nothing: the serial line sees exactly what it sees with no server
    // search at all, from the first tick on.
    ServedPoller withSearch({nobodyThere(), nobodyThere()});
    ServedPoller without({});
    scriptRadio(withSearch.line, 30);
    scriptRadio(without.line, 30);
    withSearch.runFor(2000ms);
    without.runFor(2000ms);
    QCOMPARE(withSearch.line.log(), without.line.log());
    QCOMPARE(withSearch.recorder.events(), without.recorder.events());
    QCOMPARE(withSearch.line.commands().at(0), std::string("FR;"));
}

void TestServerSearch::serverThatGoesAwayIsToldAndTheSerialSearchRuns()
{
    StandInServer server(StandInServer::Framing::Lines, [](const std::string& question) {
        return rigctldAnswer(question, 7'074'000);
    });
    ServedPoller served({server.address(ServerProtocol::Rigctld)});
    scriptRadio(served.line, 30);
    served.runFor(500ms);
    QVERIFY(servedAlone(served, serverName(server)));
    served.recorder.clear();
    server.stop();
    served.runFor(1000ms);
    const QStringList events = served.recorder.events();
    QCOMPARE(events.value(0), "lost " + serverName(server));
    QCOMPARE(events.value(1), QString("opened /dev/fake"));
    QVERIFY2(events.contains("answers VFO A 14.07 CW"), qPrintable(events.join('\n')));
}

void TestServerSearch::serverWhoseRadioIsOffIsPassedOverOrTold()
{
    std::atomic<bool> radioOn = false;
    StandInServer server(StandInServer::Framing::Lines, [&radioOn](const std::string& question) {
        return rigctldAnswer(question, 14'074'000, "USB", "VFOA", radioOn);
    });
    // At the look: no frequency through it, so it is not port 1, and the serial search runs.
    ServedPoller served({server.address(ServerProtocol::Rigctld)});
    served.runFor(300ms);
    QCOMPARE(served.recorder.events().value(0), QString("opened /dev/fake"));
    // The radio on: the server answers a frequency at the next look and becomes port 1.
    radioOn = true;
    served.runFor(1000ms);
    QVERIFY(!served.line.isOpen());
    QVERIFY(served.recorder.events().contains("opened " + serverName(server) + " server"));
    // Off again while the server serves: after a second, told as the server answering and its
    // radio not.
    served.recorder.clear();
    radioOn = false;
    served.runFor(1500ms);
    QVERIFY2(served.recorder.events().contains("heard refusing v TS-590SG at 0"),
             qPrintable(served.recorder.events().join('\n')));
    QVERIFY(!served.line.isOpen());
}

void TestServerSearch::serverThatDoesNotAnswerIsPassedOver()
{
    StandInServer server(StandInServer::Framing::Lines, [](const std::string&) {
        return std::string(); // accepts, never answers
    });
    ServedPoller served({server.address(ServerProtocol::Rigctld)});
    scriptRadio(served.line, 30);
    served.runFor(200ms);
    // Passed over in the first step: the serial port was opened and polled in it.
    QCOMPARE(served.recorder.events().value(0), QString("opened /dev/fake"));
    QVERIFY(served.recorder.events().contains("answers VFO A 14.07 CW"));
    // A radio read on the serial port: no more looks.
    const int connections = server.connections();
    served.runFor(2000ms);
    QCOMPARE(server.connections(), connections);
}

void TestServerSearch::serversThatNeverAnswerHoldUpNothing()
{
    // Servers that accept and never answer, on every kind of address looked at: the serial port's
    // first tick comes as soon as without them, as a look never waits for their answers.
    std::vector<std::unique_ptr<StandInServer>> hanging;
    std::vector<ServerAddress> addresses;
    for (const auto protocol : {ServerProtocol::Rigctld, ServerProtocol::Rigctld,
                                ServerProtocol::Flrig, ServerProtocol::Rigctld}) {
        hanging.push_back(std::make_unique<StandInServer>(
            protocol == ServerProtocol::Flrig ? StandInServer::Framing::Http
                                              : StandInServer::Framing::Lines,
            [](const std::string&) { return std::string(); }));
        addresses.push_back(hanging.back()->address(protocol));
    }
    // The least of a few tries: a loaded machine can only make one later, never earlier.
    qint64 delay = std::numeric_limits<qint64>::max();
    std::unique_ptr<ServedPoller> beside;
    for (int attempt = 0; attempt < 3 && delay > 50; ++attempt) {
        ServedPoller without({}, true);
        beside = std::make_unique<ServedPoller>(addresses, true);
        scriptRadio(without.line, 30);
        scriptRadio(beside->line, 30);
        const qint64 alone = msUntilFirstSerialTick(without);
        const qint64 withThem = msUntilFirstSerialTick(*beside);
        qInfo("first serial tick: %lld ms alone, %lld ms beside servers that never answer", alone,
              withThem);
        delay = std::min(delay, withThem - alone);
    }
    QVERIFY2(delay <= 50, qPrintable(QString::number(delay)));
    // The serial radio is read while the look runs out, and nothing is made of the servers.
    beside->runUntil([] { return false; }, 700ms);
    QVERIFY2(beside->recorder.events().contains("answers VFO A 14.07 CW"),
             qPrintable(beside->recorder.events().join('\n')));
    for (const QString& event : beside->recorder.events())
        QVERIFY2(!event.contains("rigctld") && !event.contains("flrig"), qPrintable(event));
}

void TestServerSearch::standInIsPassedOverAndTold_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("servesARadio");
    QTest::newRow("Hamlib's dummy rig") << 1 << "Dummy" << false;
    // rigctld reading another rigctld: a radio at the end of the chain.
    QTest::newRow("Hamlib's network rig") << 2 << "NET rigctl" << true;
    QTest::newRow("a radio") << 2037 << "TS-590SG" << true;
}

void TestServerSearch::standInIsPassedOverAndTold()
{
    QFETCH(int, model);
    QFETCH(QString, name);
    QFETCH(bool, servesARadio);
    StandInServer server(StandInServer::Framing::Lines, rigctldServing(model, name.toStdString()));
    ServedPoller served({server.address(ServerProtocol::Rigctld)});
    scriptRadio(served.line, 30);
    served.runFor(1500ms);
    const QStringList events = served.recorder.events();
    if (servesARadio) {
        QVERIFY2(servedAlone(served, serverName(server)), qPrintable(events.join('\n')));
        QVERIFY2(events.contains("answers VFO A 7.1 LSB"), qPrintable(events.join('\n')));
        return;
    }
    // The serial radio is port 1, and the operator hears why the server is not.
    // Told with the serial port's opening, or again as soon as the look has ended.
    const QString passed = QStringLiteral("opened /dev/fake passed %1 %2")
                               .arg(serverName(server))
                               .arg(passedOverAsNotARadio);
    QVERIFY2(events.contains(passed), qPrintable(events.join('\n')));
    QVERIFY(served.line.isOpen());
    QVERIFY2(events.contains("answers VFO A 14.07 CW"), qPrintable(events.join('\n')));
    QVERIFY(!events.join('\n').contains("7.1"));
}

void TestServerSearch::serverThatFallsSilentIsLeft()
{
    // A server that answers the look and then nothing at all, not even an error: after a few
    // seconds it is left, and the radio on the serial port is read.
    std::atomic<int> answered = 0;
    StandInServer server(StandInServer::Framing::Lines,
                         [&answered](const std::string& question) -> std::optional<std::string> {
                             if (++answered > 2)
                                 return std::string();
                             return rigctldAnswer(question, 7'074'000);
                         });
    ServedPoller served({server.address(ServerProtocol::Rigctld)}, true);
    scriptRadio(served.line, 30);
    const QString lost = "lost " + serverName(server);
    const QString serialRead = "answers VFO A 14.07 CW";
    // On a loaded machine the serial radio may be read before the server's answer comes: it is
    // the reading after the server was left that counts.
    const auto readAfterLeaving = [&served, &lost, &serialRead] {
        const QStringList events = served.recorder.events();
        return events.contains(lost) && events.lastIndexOf(serialRead) > events.indexOf(lost);
    };
    QElapsedTimer timer;
    timer.start();
    served.runUntil(readAfterLeaving, 8000ms);
    const QStringList events = served.recorder.events();
    QVERIFY2(readAfterLeaving(), qPrintable(events.join('\n')));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(events.indexOf("opened " + serverName(server) + " server") < events.indexOf(lost));
    QVERIFY2(events.contains("heard silent TS-590SG at 0"), qPrintable(events.join('\n')));
}

void TestServerSearch::namedServerAloneOpensNoSerialDevice()
{
    // Named on the command line: nothing there yet is told once, and no serial device is
    // opened meanwhile, radio or not; the server is read once it is there, and when it goes it
    // is told lost and looked for again, still with no serial device.
    const ServerAddress later = nobodyThere();
    ServedPoller served({later}, false, true);
    scriptRadio(served.line, 30);
    served.runFor(3000ms);
    QCOMPARE(
        served.recorder.events(),
        QStringList{
            QStringLiteral("failed rigctld at localhost:%1 %2").arg(later.port).arg(ECONNREFUSED)});
    auto server = std::make_unique<StandInServer>(
        StandInServer::Framing::Lines,
        [](const std::string& question) { return rigctldAnswer(question, 10'136'000, "USB"); });
    ServedPoller found({server->address(ServerProtocol::Rigctld)}, false, true);
    scriptRadio(found.line, 30);
    found.runFor(500ms);
    const QString name = serverName(*server);
    QVERIFY2(found.recorder.events().contains("answers VFO A 10.136 USB"),
             qPrintable(found.recorder.events().join('\n')));
    found.recorder.clear();
    server.reset();
    found.runFor(3000ms);
    QCOMPARE(found.recorder.events(), QStringList{"lost " + name});
    QVERIFY(served.line.log().empty());
    QVERIFY(found.line.log().empty());
}

QTEST_GUILESS_MAIN(TestServerSearch)
#include "tst_serversearch.moc"
