// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The poller without threads, on a fake clock: which device is port 1 as devices come and go,
// what reaches the display and when, and what the operator is told.
#include "poller.h"
#include "pollrecorder.h"
#include "scriptedline.h"
#include "station.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = Poller::Clock;

// A poller on a scripted line whose one device the search always finds.
struct ScriptedPoller
{
    // Declared ahead of poller, so the line, the clock and the recorder are built before the
    // poller's initializer takes them and calls clock.clocks().
    ScriptedLine line;
    SteppedClock clock;
    PollRecorder recorder;
    Poller poller{line,
                  [] {
                      // Every look lists the one device "/dev/fake", so the poller's first step
                      // opens it, as the tests below expect from their first step.
                      return PortLook{{"/dev/fake"}, {}, false, {}};
                  },
                  recorder, 100ms, clock.clocks()};
};

} // namespace

// Each slot ending in _data fills a table that QtTest runs its namesake against once per row; the
// rest run once.
class TestPoller : public QObject
{
    Q_OBJECT

private slots:
    void portOneFollowsTheRadio_data();
    void portOneFollowsTheRadio();
    void answersAreShownAnewAfterAReopen();
    void frequencyGoesOverBeforeTheModeAnswers();
    void hearingIsToldAfterAGrace_data();
    void hearingIsToldAfterAGrace();
    void stopEndsAtOnceAndTellsNothing();
};

// Each row is a script that portOneFollowsTheRadio plays in order on one fake clock, so a check
// holds at that point of fake time and "quiet", "polled" and "told" count only from the latest
// "mark".
void TestPoller::portOneFollowsTheRadio_data()
{
    // Steps, in order: "plug NAME radio|silent|refusing [ahead] [id=BYID] [socket=BYPATH]" (a new
    // device, with udev's names for it if given), "named NAME id=BYID socket=BYPATH" (udev names
    // it now), "renamed NAME NEW [id=BYID]" (the search lists it under another name), "unplug
    // NAME", "busy NAME", "free NAME", "taken NAME PROGRAM" (another program opens it, without a
    // lock), "released NAME" (and closes it), "denied NAME" (not the user's to open), "allowed
    // NAME", "exclusive NAME" (its open fails, as held by another user's program with the
    // terminal's exclusive flag, which nothing shows without opening it), "run MS", "mark" (counts
    // commands from here), and checks: "open NAME", "closed",
    // "opens NAME N" (times it was opened in all), "quiet NAME" (no command to the device now so
    // named since the mark), "polled NAME", "told TEXT" (an event since the mark, as PollRecorder
    // words it).
    QTest::addColumn<QStringList>("steps");

    // The gps stays unopened for 5 s after the radio is lost, and the radio replugged ahead of it
    // is open and polled within 1.5 s.
    QTest::newRow("heard, lost: no other device is opened; back: polled within 1.5 s")
        << QStringList{"plug radio radio",
                       "plug gps silent",
                       "run 1000",
                       "open radio",
                       "unplug radio",
                       "mark",
                       "run 5000",
                       "closed",
                       "quiet gps",
                       "told lost radio waiting",
                       "plug radio radio ahead",
                       "mark",
                       "run 1500",
                       "open radio",
                       "polled radio",
                       "told opened radio"};
    // The told texts carry the open error as its errno number, here 16, which is EBUSY on Linux,
    // with the program that has the device.
    QTest::newRow("the radio's port opened by another program: closed at once, no other device "
                  "polled; closed again: polled within 1 s")
        << QStringList{"plug radio radio",
                       "plug gps silent",
                       "run 1000",
                       "open radio",
                       "taken radio wsjtx",
                       "mark",
                       "run 150",
                       "closed",
                       "told lost radio waiting",
                       "told failed radio 16 by wsjtx",
                       "run 5000",
                       "closed",
                       "opens gps 0",
                       "released radio",
                       "run 1000",
                       "open radio",
                       "polled radio",
                       "told opened radio"};
    // An exclusive device's open fails with nothing shown beforehand, so each round tries it and
    // then reopens the gps: two opens of each after 5 s.
    QTest::newRow("a device ahead that looks free but does not open: the silent device behind "
                  "it is opened again once a round at most")
        << QStringList{"plug held silent", "exclusive held", "plug gps silent", "run 1000",
                       "open gps",         "opens gps 1",    "run 4000",        "open gps",
                       "opens gps 2",      "opens held 2"};
    // The mark before the first run makes "quiet radio" cover everything since start, so not one
    // command reached the taken device.
    QTest::newRow("started beside a program that has the radio's port: nothing sent, it is named")
        << QStringList{"plug radio radio",
                       "taken radio wsjtx",
                       "mark",
                       "run 3000",
                       "closed",
                       "quiet radio",
                       "told failed radio 16 by wsjtx",
                       "released radio",
                       "run 1000",
                       "open radio",
                       "polled radio"};
    // The keyer was opened first, being first and never heard; once taken it is passed over, and
    // the opened event names it with 16.
    QTest::newRow("a device not heard yet, opened by another program: passed over for the next")
        << QStringList{"plug keyer silent",
                       "plug radio radio",
                       "run 500",
                       "open keyer",
                       "taken keyer minicom",
                       "mark",
                       "run 2500",
                       "open radio",
                       "polled radio",
                       "told opened radio passed keyer 16"};
    // A radio once heard is waited for, so the silent keyer plugged ahead stays quiet before and
    // after the radio returns.
    QTest::newRow("heard, lost with another device ahead of it: still only the radio")
        << QStringList{"plug radio radio",
                       "run 1000",
                       "unplug radio",
                       "plug keyer silent ahead",
                       "mark",
                       "run 3000",
                       "quiet keyer",
                       "plug radio radio",
                       "run 1500",
                       "open radio",
                       "quiet keyer"};
    // With nothing heard yet, a device appearing ahead of the open silent one takes over within
    // 1.1 s, and the gps gets no command after.
    QTest::newRow("never heard, a device appears ahead: the display switches to it")
        << QStringList{"plug gps silent", "run 1000",    "open gps", "plug radio radio ahead",
                       "run 1100",        "open radio",  "mark",     "run 3000",
                       "quiet gps",       "polled radio"};
    // A device appearing behind an open one that was never heard gets no command in 5 s, while the
    // keyer's silence is told.
    QTest::newRow("never heard, a device appears behind: the silent one is kept") << QStringList{
        "plug keyer silent", "run 1000",   "mark",        "plug radio radio",
        "run 5000",          "open keyer", "quiet radio", "told heard no-speed several"};
    // The busy gps is passed over and told with 16; the mark before the first run proves it got no
    // command at all.
    QTest::newRow("busy first entry: passed over for the radio behind it") << QStringList{
        "plug gps silent", "busy gps",   "plug radio radio", "mark",
        "run 1000",        "open radio", "quiet gps",        "told opened radio passed gps 16"};
    // Once the busy entry ahead is freed it is opened within 1.1 s and the gps gets nothing in the
    // second after.
    QTest::newRow("busy entry let go while the open device is silent: it is tried")
        << QStringList{"plug radio radio", "busy radio", "plug gps silent", "run 1000", "open gps",
                       "free radio",       "run 1100",   "open radio",      "mark",     "run 1000",
                       "quiet gps"};
    // Unlike the exclusive row, a busy entry ahead shows its state without an open, so the gps is
    // opened once in 5 s.
    QTest::newRow("busy entry ahead that stays busy: the silent device is left open")
        << QStringList{"plug radio radio", "busy radio", "plug gps silent",
                       "run 5000",         "open gps",   "opens gps 1"};
    // Denied is told with 13, EACCES on Linux, and once allowed the radio takes port 1 within 2 s.
    QTest::newRow("permission denied ahead of a silent device, then given: taken within 2 s")
        << QStringList{"plug radio radio", "denied radio",
                       "plug gps silent",  "run 1000",
                       "open gps",         "told opened gps passed radio 13",
                       "allowed radio",    "run 2000",
                       "open radio",       "mark",
                       "run 1000",         "quiet gps"};
    // Over 5 s the denied radio is opened once and the gps once, so neither is reopened round
    // after round.
    QTest::newRow("permission denied ahead, never given: asked without opening it")
        << QStringList{"plug radio radio", "denied radio", "plug gps silent", "run 5000",
                       "open gps",         "opens gps 1",  "opens radio 1"};
    // A device that refuses every command still answers, so it stays open and the radio behind it
    // gets nothing in 6 s.
    QTest::newRow("a device ahead refuses every command: told, the radio behind is not polled")
        << QStringList{"plug keyer refusing",
                       "plug radio radio",
                       "mark",
                       "run 6000",
                       "open keyer",
                       "quiet radio",
                       "told heard refusing FR; several"};

    // The radio is known by what identifies its device, not by the name it had.
    QTest::newRow(
        "heard before udev named it; its kernel name goes to a GPS, it back under another")
        << QStringList{"plug ttyUSB0 radio",
                       "run 1000",
                       "named ttyUSB0 id=usb-Radio socket=usb-0:1",
                       "run 1100",
                       "unplug ttyUSB0",
                       "plug ttyUSB0 silent id=usb-GPS socket=usb-0:2",
                       "mark",
                       "run 3000",
                       "quiet ttyUSB0",
                       "closed",
                       "told lost ttyUSB0 waiting",
                       "plug ttyUSB2 radio id=usb-Radio socket=usb-0:1",
                       "run 1500",
                       "open ttyUSB2",
                       "polled ttyUSB2",
                       "quiet ttyUSB0",
                       "told opened ttyUSB2"};
    // The keyer takes udev's by-id name after the radio goes, yet gets nothing; "id=" with nothing
    // after clears it again.
    QTest::newRow("two adapters share a by-id name: the other one gets nothing, the radio is "
                  "found in its socket")
        << QStringList{"plug usb-CH340 radio id=usb-CH340 socket=usb-0:1",
                       "plug keyer silent socket=usb-0:2",
                       "run 1000",
                       "open usb-CH340",
                       "unplug usb-CH340",
                       "renamed keyer usb-CH340 id=usb-CH340", // udev's name leads to it now
                       "mark",
                       "run 3000",
                       "quiet usb-CH340",
                       "closed",
                       "renamed usb-CH340 keyer id=", // the radio back takes the name again
                       "plug usb-CH340 radio id=usb-CH340 socket=usb-0:1 ahead",
                       "run 1500",
                       "open usb-CH340",
                       "polled usb-CH340",
                       "quiet keyer"};
    // The check compares step.mid(5) with a whole event, so the doubled space in "failed  0" must
    // stay as PollRecorder words it.
    QTest::newRow("no device, then a silent one, then lost: looked for again")
        << QStringList{"mark",     "run 1000", "told failed  0", "plug gps silent",
                       "run 1100", "open gps", "unplug gps",     "plug keyer silent",
                       "mark",     "run 2100", "told lost gps",  "open keyer"};
}

// Plays one row's steps: plug and state steps change the Station, "run" advances the fake clock,
// and checks read the Station and the recorder.
void TestPoller::portOneFollowsTheRadio()
{
    QFETCH(QStringList, steps);
    SteppedClock clock;
    Station station{clock, Station::Speed::Fixed};
    PollRecorder recorder;
    // The poller talks to the Station as its line and each look asks the Station, so every search
    // sees the devices plugged at that moment.
    Poller poller(
        station, [&station] { return station.look(); }, recorder, 100ms, clock.clocks());
    // Keyed by instance, not name: a device plugged after the mark has no entry and counts from 0,
    // so a replugged "radio" counts all its commands as new.
    std::map<int, int> marked; // commands by device
    int eventsAtMark = 0;
    // Sets the by-id and by-path names from id= and socket= words on the device so named now;
    // "id=" alone sets an empty one.
    const auto udevNames = [&station](const std::string& name, const QStringList& words) {
        for (const QString& word : words) {
            if (word.startsWith("id="))
                station.find(name)->byId = word.mid(3).toStdString();
            else if (word.startsWith("socket="))
                station.find(name)->byPath = word.mid(7).toStdString();
        }
    };
    for (const QString& step : steps) {
        // words.value(1) gives an empty name for one-word steps such as "mark" or "closed" instead
        // of reading past the list.
        const QStringList words = step.split(' ');
        const std::string name = words.value(1).toStdString();
        const QString what = words.front();
        // A kind other than radio or refusing, such as silent, plugs a device with no answers;
        // "ahead" may be any later word.
        if (what == "plug") {
            const QString kind = words.at(2);
            station.plug(name,
                         kind == "radio"      ? std::optional(Station::answering())
                         : kind == "refusing" ? std::optional(Station::refusing())
                                              : std::nullopt,
                         words.contains("ahead"));
            udevNames(name, words);
        } else if (what == "named") {
            udevNames(name, words);
        } else if (what == "renamed") {
            // After renaming, the udev words go to the new name, since find on the old one no
            // longer reaches the device.
            station.find(name)->name = words.at(2).toStdString();
            udevNames(words.at(2).toStdString(), words);
        } else if (what == "unplug") {
            station.unplug(name);
        } else if (what == "busy" || what == "free") {
            // Busy, free, denied and allowed all set the same openError, so "free" also clears a
            // denial and "allowed" also clears a busy state.
            station.find(name)->openError = what == "busy" ? EBUSY : 0;
        } else if (what == "taken") {
            station.find(name)->user = DeviceUser{words.at(2).toStdString(), 4242};
        } else if (what == "released") {
            station.find(name)->user.reset();
        } else if (what == "exclusive") {
            // Exclusive sets unseenError rather than openError, so the failure shows only when the
            // poller opens the device.
            station.find(name)->unseenError = EBUSY;
        } else if (what == "denied" || what == "allowed") {
            station.find(name)->openError = what == "denied" ? EACCES : 0;
        } else if (what == "run") {
            runFor(poller, clock, std::chrono::milliseconds(words.at(1).toInt()));
        } else if (what == "mark") {
            // Snapshots each present device's command count and the number of events, the
            // baselines for later quiet, polled and told checks.
            for (const Station::Device& device : station.devices())
                marked[device.instance] = int(device.heard.size());
            eventsAtMark = int(recorder.events().size());
        } else if (what == "open") {
            QVERIFY2(station.isOpen() && station.device() == name, qPrintable(step));
        } else if (what == "opens") {
            QCOMPARE(station.opensOf(name), words.at(2).toInt());
        } else if (what == "closed") {
            QVERIFY2(!station.isOpen(), qPrintable(step));
        } else if (what == "quiet" || what == "polled") {
            const Station::Device* device = station.find(name);
            // A name no device has counts as 0 commands, so "quiet" passes for it and "polled"
            // fails.
            const int since = device ? int(device->heard.size()) - marked[device->instance] : 0;
            QVERIFY2(what == "quiet" ? since == 0 : since > 0,
                     qPrintable(step + QStringLiteral(": %1 commands").arg(since)));
        } else if (what == "told") {
            // contains matches a whole event, not part of one, among only the events since the
            // mark.
            const QStringList told = recorder.events().mid(eventsAtMark);
            QVERIFY2(told.contains(step.mid(5)),
                     qPrintable(step + QStringLiteral(" in ") + told.join(" | ")));
        } else {
            // A misspelt step fails the row rather than being skipped, so no check silently goes
            // unrun.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void TestPoller::answersAreShownAnewAfterAReopen()
{
    SteppedClock clock;
    Station station{clock, Station::Speed::Fixed};
    station.plug("radio", Station::answering(), false);
    PollRecorder recorder;
    Poller poller(
        station, [&station] { return station.look(); }, recorder, 100ms, clock.clocks());
    runFor(poller, clock, 1000ms);
    station.unplug("radio");
    runFor(poller, clock, 1000ms);
    // Cleared after the loss, so the checks below see only what follows the reopen.
    recorder.clear();
    station.plug("radio", Station::answering(), false);
    runFor(poller, clock, 1500ms);
    // The display may have been changed meanwhile, or be another radio's: the same answers go
    // over again, each step once.
    QCOMPARE(recorder.events().mid(0, 4),
             (QStringList{"opened radio", "answers VFO A", "answers VFO A 14.07",
                          "answers VFO A 14.07 CW"}));
    // Three hand-overs, as many as the answers events above, one per step.
    QCOMPARE(recorder.handedOver().size(), std::size_t(3));
}

void TestPoller::frequencyGoesOverBeforeTheModeAnswers()
{
    ScriptedPoller scripted;
    ScriptedLine& line = scripted.line;
    PollRecorder& recorder = scripted.recorder;
    Poller& poller = scripted.poller;
    line.answer("FR0;");
    line.answer("FA00014070000;");
    // The second argument slows only this answer, so the frequency exchange finishes well before
    // the mode arrives.
    line.answer("MD3;", 15000); // a radio slow to give its mode
    QStringList toldBeforeMode;
    // The hook fires as MD; is written, before any mode reply can be read, so the snapshot shows
    // what had reached the display by then.
    line.onCall = [&](const std::string& call) {
        if (call == "write MD;")
            toldBeforeMode = recorder.events();
    };
    poller.step(); // opens
    poller.step(); // ticks
    QCOMPARE(toldBeforeMode,
             (QStringList{"opened /dev/fake", "answers VFO A", "answers VFO A 14.07"}));
    QVERIFY(recorder.events().contains(QStringLiteral("answers VFO A 14.07 CW")));
}

// Every tick asks FR;, FA; then MD;, and each tick's replies are taken in that order.
void TestPoller::hearingIsToldAfterAGrace_data()
{
    QTest::addColumn<QStringList>("ticks"); // each tick's replies joined by '|', "-" for none
    QTest::addColumn<QStringList>("told");  // the hearing news, in order

    const QString whole = "FR0;|FA00014070000;|MD3;";
    QTest::newRow("answering") << QStringList{whole, whole} << QStringList{"heard answering"};
    // Twelve ticks, 1.2 s on the 100 ms ticks, with MD unanswered each time, give one verdict and
    // no news before it.
    QTest::newRow("MD never answered: not answering MD, never answering")
        << QStringList(12, "FR0;|FA00014070000;|-") << QStringList{"heard not-answering MD;"};
    QTest::newRow("MD refused, with stray characters: refusing MD")
        << QStringList(12, "FR0;|FA00014070000;|?;\r\n") << QStringList{"heard refusing MD;"};
    // Six pairs of a refused and an unanswered MD, twelve ticks in all.
    QStringList nowAndThen;
    for (int i = 0; i < 6; ++i)
        nowAndThen << "FR0;|FA00014070000;|?;"
                   << "FR0;|FA00014070000;|-";
    QTest::newRow("MD refused now and then, unanswered in between: refusing MD throughout")
        << nowAndThen << QStringList{"heard refusing MD;"};
    QTest::newRow("one refusal among answers changes nothing")
        << QStringList{whole, "FR0;|?;", whole, whole} << QStringList{"heard answering"};
    // Silent at 9600: the radio's speed is looked for, and nothing answers at any. The round
    // keeps the line quiet before every look, so it takes a few seconds even here.
    QTest::newRow("silent") << QStringList(60, "-")
                            << QStringList{"heard searching", "heard no-speed"};
}

void TestPoller::hearingIsToldAfterAGrace()
{
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, told);
    ScriptedPoller scripted;
    ScriptedLine& line = scripted.line;
    PollRecorder& recorder = scripted.recorder;
    Poller& poller = scripted.poller;
    // All replies are queued before the poller runs, so the line hands them out in order, tick
    // after tick.
    for (const QString& tick : ticks) {
        for (const QString& reply : tick.split('|')) {
            if (reply == "-")
                line.stayQuiet();
            else
                line.answer(reply.toStdString());
        }
    }
    // At 100 ms a tick this runs exactly the scripted ticks, e.g. 12 ticks for 1200 ms.
    runFor(poller, scripted.clock, std::chrono::milliseconds(100 * ticks.size()));
    // Only the hearing news is compared, in the order it was told.
    QStringList heard = recorder.events().filter(QRegularExpression("^heard"));
    QCOMPARE(heard, told);
}

void TestPoller::stopEndsAtOnceAndTellsNothing()
{
    ScriptedPoller scripted;
    ScriptedLine& line = scripted.line;
    PollRecorder& recorder = scripted.recorder;
    Poller& poller = scripted.poller;
    line.answer("FR0;");
    // Stopping as FA; goes out leaves the frequency exchange unfinished.
    line.onCall = [&](const std::string& call) {
        if (call == "write FA;")
            poller.requestStop(); // as the window closes during the frequency exchange
    };
    poller.step();
    poller.step();
    // The VFO answer from FR0; is told, but nothing after the stop, neither a frequency nor a
    // failure.
    QCOMPARE(recorder.events(), (QStringList{"opened /dev/fake", "answers VFO A"}));
    poller.step();
    // The stopped poller's third step sends nothing: the only commands are FR; and FA; from the
    // tick.
    QCOMPARE(line.commands().size(), std::size_t(2));
    poller.close();
    // close is the last thing done on the line, after every command.
    QCOMPARE(line.log().back(), std::string("close"));
}

QTEST_GUILESS_MAIN(TestPoller)
#include "tst_poller.moc"
