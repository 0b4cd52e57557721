// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The search for a radio's speed and command set, on the poller with a fake clock: radios of
// several makers at the speeds they are left at, a silent device, and a radio that comes back.
#include "fivebyteset.h"
#include "poller.h"
#include "pollrecorder.h"
#include "station.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = Poller::Clock;

// A station, a poller on it and the fake clock, run step by step as each falls due.
struct Fixture
{
    SteppedClock clock;
    Station station{clock};
    PollRecorder recorder;
    Poller poller{station, [this] { return station.look(); }, recorder, 100ms, clock.clocks()};

    // Plugged in behind the devices already there.
    void plug(const std::string& name, std::optional<Radio> radio)
    {
        station.plug(name, std::move(radio), false);
    }
    void runFor(std::chrono::milliseconds span) { ::runFor(poller, clock, span); }
    // Runs until the display shows a frequency; how long that took, or nothing within `limit`.
    std::optional<std::chrono::milliseconds> runUntilShown(std::chrono::milliseconds limit)
    {
        const Clock::time_point start = clock.now;
        ::runFor(poller, clock, limit, [this] { return shown(); });
        if (!shown())
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now - start);
    }
    bool shown() const
    {
        return std::ranges::any_of(recorder.handedOver(), [](const TickAnswers& answers) {
            return answers.mode.has_value();
        });
    }
};

} // namespace

class TestRadioSearch : public QObject
{
    Q_OBJECT

private slots:
    void radioIsFoundByWhatItAnswers_data();
    void radioIsFoundByWhatItAnswers();
    void radioAtNineSixHundredGetsOnlyTheTick();
    void foundSpeedIsTriedFirstWhenTheRadioComesBack();
    void silentDeviceCostsNoMoreThanTheTick();
    void busyRadioDoesNotRestartTheSearch();
    void busyRadioKeepsItsVfoRead();
    void radioWithoutVfoReadFallsSilent();
    void fiveByteReadWaitsForQuietAfterNoAnswer();
    void radioIgnoringItsVfoReadIsShown_data();
    void radioIgnoringItsVfoReadIsShown();
    void searchSendsToNoOtherDevice();
};

void TestRadioSearch::radioIsFoundByWhatItAnswers_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("needsRts");
    QTest::addColumn<bool>("refusesVfo");
    QTest::addColumn<QString>("told");       // the hearing once found
    QTest::addColumn<QString>("mode");       // as the display shows it
    QTest::addColumn<QString>("polledWith"); // how every command starts once the radio is found

    const int kenwood = int(CatSet::Kenwood);
    const int yaesu = int(CatSet::Yaesu);
    QTest::newRow("FT-991A at 38400: Yaesu's set, two stop bits, VS refused")
        << yaesu << 38400 << "0670" << false << true << "heard answering FT-991A at 38400"
        << "DATA-U"
        << "38400 2 ";
    QTest::newRow("TS-590SG at 115200")
        << kenwood << 115200 << "023" << false << false << "heard answering TS-590SG at 115200"
        << "USB"
        << "115200 1 ";
    QTest::newRow("(tr)uSDX at 38400: no FR, polled with RTS low")
        << kenwood << 38400 << "020" << false << true << "heard answering TS-480 at 38400"
        << "USB"
        << "38400 1 ";
    QTest::newRow("Kenwood at 4800: two stop bits")
        << kenwood << 4800 << "019" << false << false << "heard answering TS-2000 at 4800"
        << "USB"
        << "4800 2 ";
    QTest::newRow("RS-232 radio at 19200 that sends only with RTS raised")
        << kenwood << 19200 << "019" << true << false << "heard answering TS-2000 at 19200"
        << "USB"
        << "rts 19200 1 ";
    QTest::newRow("Yaesu at 9600: \"?;\" to FR, found at that speed")
        << yaesu << 9600 << "0650" << false << true << "heard answering FT-891 at 9600"
        << "DATA-U"
        << "9600 2 ";
    const int fiveByte = int(CatSet::FiveByte);
    const QString fiveByteRead =
        QString::fromLatin1(QByteArray(::fiveByteRead.data(), ::fiveByteRead.size()));
    QTest::newRow("FT-817 at 4800: five-byte read, two stop bits")
        << fiveByte << 4800 << "" << false << false
        << "heard answering Yaesu FT-817/857/897 at 4800"
        << "USB"
        << "4800 2 " + fiveByteRead;
    QTest::newRow("FT-857 at 9600") << fiveByte << 9600 << "" << false << false
                                    << "heard answering Yaesu FT-817/857/897 at 9600"
                                    << "USB"
                                    << "9600 2 " + fiveByteRead;
    QTest::newRow("FT-897 at 38400") << fiveByte << 38400 << "" << false << false
                                     << "heard answering Yaesu FT-817/857/897 at 38400"
                                     << "USB"
                                     << "38400 2 " + fiveByteRead;
    QTest::newRow("IC-7300 at 19200: CI-V after the ASCII speeds")
        << int(CatSet::Civ) << 19200 << "" << false << false << "heard answering IC-7300 at 19200"
        << "USB-D" << QString::fromLatin1("19200 1 \xFE\xFE\x94\xE0");
}

void TestRadioSearch::radioIsFoundByWhatItAnswers()
{
    QFETCH(int, set);
    QFETCH(int, speed);
    QFETCH(QString, id);
    QFETCH(bool, needsRts);
    QFETCH(bool, refusesVfo);
    QFETCH(QString, told);
    QFETCH(QString, mode);
    QFETCH(QString, polledWith);

    Fixture fixture;
    fixture.plug("radio", Radio{CatSet(set), speed, id.toStdString(), needsRts, refusesVfo, false});
    // Within three seconds, but for the radio that sends only with RTS raised: that is asked of
    // the ASCII speeds last, after a whole round with RTS low has heard nothing, each look after
    // a quiet line.
    const auto shownAfter = fixture.runUntilShown(needsRts ? 6s : 3s);
    QVERIFY2(shownAfter.has_value(), qPrintable(fixture.recorder.events().join(" | ")));
    QVERIFY2(fixture.recorder.events().contains(told),
             qPrintable(fixture.recorder.events().join(" | ")));
    // Once found, the radio hears only its own set at its own settings.
    fixture.station.at("radio").heard.clear();
    fixture.runFor(1s);
    const TickAnswers last = fixture.recorder.handedOver().back();
    QCOMPARE(QString::fromLatin1(last.mode->modeText.data(), last.mode->modeText.size()), mode);
    QCOMPARE(*last.frequency, 14.074);
    const std::string settings = polledWith.toLatin1().toStdString();
    const std::vector<std::string>& heard = fixture.station.at("radio").heard;
    QVERIFY(heard.size() >= 10);
    for (const std::string& entry : heard)
        QVERIFY2(entry.rfind(settings, 0) == 0 && entry.find("ID;") == std::string::npos,
                 qPrintable(QString::fromLatin1(entry).toLatin1().toHex(' ')));
}

void TestRadioSearch::radioAtNineSixHundredGetsOnlyTheTick()
{
    Fixture fixture;
    fixture.plug("radio", Radio{CatSet::Kenwood, 9600, "023", false, false, false});
    fixture.runFor(2s);
    const std::vector<std::string>& heard = fixture.station.at("radio").heard;
    QVERIFY(heard.size() >= 30);
    // The first tick exactly, with RTS low all along.
    const std::vector<std::string> tick{"9600 1 FR;", "9600 1 FA;", "9600 1 MD;"};
    for (std::size_t i = 0; i < heard.size(); ++i)
        QCOMPARE(heard[i], tick[i % tick.size()]);
    QVERIFY(fixture.recorder.events().contains("heard answering"));
}

void TestRadioSearch::foundSpeedIsTriedFirstWhenTheRadioComesBack()
{
    Fixture fixture;
    fixture.plug("radio", Radio{CatSet::Yaesu, 38400, "0670", false, true, false});
    QVERIFY(fixture.runUntilShown(3s));
    const Radio radio = *fixture.station.at("radio").radio;
    fixture.station.unplug("radio");
    fixture.runFor(2s);
    fixture.plug("radio", radio);
    fixture.recorder.clear();
    const auto back = fixture.runUntilShown(2s);
    QVERIFY(back.has_value());
    QVERIFY2(*back <= 600ms, qPrintable(QString::number(back->count())));
    // Its own settings and set from the first command on: no search, no 9600.
    const std::vector<std::string>& heard = fixture.station.at("radio").heard;
    QCOMPARE(heard.front(), std::string("38400 2 VS;"));
    QCOMPARE(std::count_if(heard.begin(), heard.end(),
                           [](const std::string& entry) { return entry.find("38400") != 0; }),
             0);
}

void TestRadioSearch::silentDeviceCostsNoMoreThanTheTick()
{
    Fixture fixture;
    fixture.plug("gps", std::nullopt);
    fixture.runFor(60s);
    const std::vector<std::string>& heard = fixture.station.at("gps").heard;
    // Every command waits for a quiet line after the last, the reply wait included: fewer than
    // four a second, and the search and the ticks between rounds go on all the same.
    QVERIFY2(heard.size() <= 60 * 4, qPrintable(QString::number(heard.size())));
    QVERIFY2(heard.size() >= 60 * 2, qPrintable(QString::number(heard.size())));
    // A round goes over each speed once, and a round starts no sooner than five seconds after
    // the last: a dozen rounds a minute at the most.
    const auto rounds = std::count(heard.begin(), heard.end(), std::string("38400 2 ID;"));
    QVERIFY2(rounds >= 4 && rounds <= 12, qPrintable(QString::number(rounds)));
    // Told once, and not again with every later round, so the message does not come and go.
    QCOMPARE(fixture.recorder.events().filter("heard").size(), 2);
    QCOMPARE(fixture.recorder.events().filter("heard").back(), QString("heard no-speed"));
    // Between rounds the device is polled as at first sight, for a radio switched on at 9600.
    QVERIFY(std::count(heard.begin(), heard.end(), std::string("9600 1 FR;")) > 20);
    // A device that shows no CTS never has RTS raised, in a round or between rounds.
    QCOMPARE(std::count_if(heard.begin(), heard.end(),
                           [](const std::string& entry) { return entry.starts_with("rts "); }),
             0);
}

void TestRadioSearch::busyRadioDoesNotRestartTheSearch()
{
    Fixture fixture;
    fixture.plug("radio", Radio{CatSet::Yaesu, 38400, "0670", false, true, false});
    QVERIFY(fixture.runUntilShown(3s));
    fixture.station.at("radio").radio->busy = true;
    fixture.station.at("radio").heard.clear();
    fixture.recorder.clear();
    fixture.runFor(3s);
    fixture.station.at("radio").radio->busy = false;
    fixture.runFor(1s);
    for (const std::string& entry : fixture.station.at("radio").heard) {
        QVERIFY2(entry.find("38400 2 ") == 0, entry.c_str());
        QVERIFY2(entry.find("ID;") == std::string::npos, entry.c_str());
    }
    QVERIFY(!fixture.recorder.events().contains("heard searching"));
    // Told as a refusal for the moment, then as answering again.
    QVERIFY2(fixture.recorder.events().contains("heard refusing FA; FT-991A at 38400"),
             qPrintable(fixture.recorder.events().join(" | ")));
}

void TestRadioSearch::busyRadioKeepsItsVfoRead()
{
    // A Kenwood radio found at 115200 answers "?;" to everything for a moment after a band
    // change: its "FR;" is not given up, or VFO B would be read as VFO A for the rest of the run.
    Fixture fixture;
    fixture.plug("radio", Radio{CatSet::Kenwood, 115200, "023", false, false, false});
    QVERIFY(fixture.runUntilShown(3s));
    fixture.station.at("radio").radio->busy = true;
    fixture.runFor(300ms);
    fixture.station.at("radio").radio->busy = false;
    fixture.station.at("radio").heard.clear();
    fixture.runFor(1s);
    const std::vector<std::string>& heard = fixture.station.at("radio").heard;
    QVERIFY(std::count(heard.begin(), heard.end(), std::string("115200 1 FR;")) >= 5);
}

void TestRadioSearch::radioWithoutVfoReadFallsSilent()
{
    // An FT-991A has no "VS;": "VFO A" is the display's word, not the radio's, and a radio that
    // stops answering is told silent, not as one that answers its VFO and leaves "FA;" open.
    Fixture fixture;
    fixture.plug("radio", Radio{CatSet::Yaesu, 38400, "0670", false, true, false});
    QVERIFY(fixture.runUntilShown(3s));
    fixture.recorder.clear();
    fixture.station.at("radio").radio->speed = 0; // off, its USB chip still powered
    fixture.runFor(2s);
    QVERIFY2(fixture.recorder.events().contains("heard silent FT-991A at 38400"),
             qPrintable(fixture.recorder.events().join(" | ")));
    QVERIFY(fixture.recorder.handedOver().empty());
}

void TestRadioSearch::fiveByteReadWaitsForQuietAfterNoAnswer()
{
    // A read that went unanswered may have left the radio holding part of a block: the next goes
    // out once the radio has dropped it. Answered reads follow each other at the tick's pace.
    Fixture fixture;
    fixture.plug("radio", Radio{CatSet::FiveByte, 4800, "", false, false, false});
    QVERIFY(fixture.runUntilShown(3s));
    Station::Device& radio = fixture.station.at("radio");
    const auto gaps = [&radio] {
        std::vector<Clock::duration> between;
        for (std::size_t i = 1; i < radio.heardAt.size(); ++i)
            between.push_back(radio.heardAt[i] - radio.heardAt[i - 1]);
        return between;
    };
    radio.heard.clear();
    radio.heardAt.clear();
    fixture.runFor(1s);
    for (const Clock::duration gap : gaps())
        QVERIFY(gap <= 100ms);
    radio.radio->speed = 0; // switched off, its cable still powered
    radio.heard.clear();
    radio.heardAt.clear();
    fixture.runFor(3s);
    QVERIFY(gaps().size() >= 4);
    // The reply wait, then the quiet before every look.
    for (const Clock::duration gap : gaps())
        QVERIFY2(gap >= 200ms + probeQuiet, qPrintable(QString::number(gap / 1ms)));
}

void TestRadioSearch::radioIgnoringItsVfoReadIsShown_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("vfoRead");
    QTest::addColumn<QString>("frequencyRead");

    QTest::newRow("Kenwood set at 38400 without FR") << int(CatSet::Kenwood) << "020"
                                                     << "38400 1 FR;"
                                                     << "38400 1 FA;";
    QTest::newRow("Yaesu set at 38400 without VS") << int(CatSet::Yaesu) << "0650"
                                                   << "38400 2 VS;"
                                                   << "38400 2 FA;";
}

void TestRadioSearch::radioIgnoringItsVfoReadIsShown()
{
    // A radio found by "ID;" and "FA;" that never answers the VFO read, not even with "?;": its
    // frequency is shown all the same, as VFO A, and the read given up.
    QFETCH(int, set);
    QFETCH(QString, id);
    QFETCH(QString, vfoRead);
    QFETCH(QString, frequencyRead);
    Fixture fixture;
    Radio radio{CatSet(set), 38400, id.toStdString(), false, false, false};
    radio.ignoresVfo = true;
    fixture.plug("radio", radio);
    QVERIFY2(fixture.runUntilShown(3s), qPrintable(fixture.recorder.events().join(" | ")));
    QCOMPARE(QString::fromLatin1(fixture.recorder.handedOver().back().vfo->vfoText), "VFO A");
    // The tick that gives the read up hands the frequency over before its mode read, as every
    // tick does.
    QVERIFY(fixture.recorder.handedOver().front().frequency);
    QVERIFY(!fixture.recorder.handedOver().front().mode);
    fixture.station.at("radio").heard.clear();
    fixture.runFor(1s);
    const std::vector<std::string>& heard = fixture.station.at("radio").heard;
    QCOMPARE(std::count(heard.begin(), heard.end(), vfoRead.toStdString()), 0);
    QVERIFY(std::count(heard.begin(), heard.end(), frequencyRead.toStdString()) >= 5);
}

void TestRadioSearch::searchSendsToNoOtherDevice()
{
    Fixture fixture;
    fixture.plug("gps", std::nullopt);
    fixture.plug("radio", Radio{CatSet::Yaesu, 38400, "0670", false, true, false});
    // The silent device ahead is searched for a minute; the radio behind it waits its turn.
    fixture.runFor(60s);
    QVERIFY(fixture.station.at("radio").heard.empty());
    QCOMPARE(fixture.station.device(), std::string("gps"));
}

QTEST_GUILESS_MAIN(TestRadioSearch)
#include "tst_radiosearch.moc"
