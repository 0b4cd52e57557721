// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The built-in tour against the dial's own band rows and band-plan notes: a person watching it
// must see every row, the note windows, both 160 m dots, VFO B and a frequency on no row.
#include "bandplannotes.h"
#include "bandrows.h"
#include "scriptrunner.h"
#include "tour.h"
#include "transceiver.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// What the display reads at one stop of the tour.
struct Stop
{
    double megahertz; // as the display takes it: all eleven digits of hertz
    char mode;
    Vfo vfo;
    std::chrono::milliseconds length;
};

std::vector<Stop> tourStops()
{
    Transceiver radio;
    std::vector<Stop> stops;
    for (const ScriptCommand& command : parseScript(tourScript()).commands) {
        radio.apply(command);
        if (command.kind != ScriptCommand::Kind::Wait)
            continue;
        const RadioState& state = radio.state();
        const std::uint64_t hertz = state.frequency(state.receiveVfo());
        stops.push_back(Stop{static_cast<double>(hertz) / 1e6, state.mode(), state.receiveVfo(),
                             command.duration});
    }
    return stops;
}

} // namespace

class TestRadioSimTour : public QObject
{
    Q_OBJECT

private slots:
    void tourIsValidAndPaced();
    void visitsEveryBandRow_data();
    void visitsEveryBandRow();
    void visitsBothDotsVfoBNoRowDataModeAnd2m();
    void visitsNoteWindows();
};

void TestRadioSimTour::tourIsValidAndPaced()
{
    const ParsedScript script = parseScript(tourScript());
    QVERIFY(script.errors.empty());
    const std::vector<Stop> stops = tourStops();
    QVERIFY(stops.size() >= 12);
    for (const Stop& stop : stops) // a few seconds a stop, so a person can follow
        QVERIFY(stop.length >= std::chrono::seconds{2} && stop.length <= std::chrono::seconds{5});
    // The tour loops, so it must not end on a stop that hangs up or quits.
    QVERIFY(std::none_of(script.commands.begin(), script.commands.end(), [](const auto& c) {
        return c.kind == ScriptCommand::Kind::Hangup || c.kind == ScriptCommand::Kind::Quit;
    }));
}

void TestRadioSimTour::visitsEveryBandRow_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t row = 0; row < bandRows.size(); ++row) {
        const BandRow& band = bandRows[row];
        QTest::addRow("%s m from %g MHz", std::string(band.rowLabel).c_str(), band.lowerBound)
            << int(row);
    }
}

void TestRadioSimTour::visitsEveryBandRow()
{
    QFETCH(int, row);
    const std::vector<Stop> stops = tourStops();
    QVERIFY(std::any_of(stops.begin(), stops.end(),
                        [&](const Stop& stop) { return bandRows[row].holds(stop.megahertz); }));
}

void TestRadioSimTour::visitsBothDotsVfoBNoRowDataModeAnd2m()
{
    const std::vector<Stop> stops = tourStops();
    const auto on160 = [](const Stop& stop) { return bandRows[0].holds(stop.megahertz); };
    QVERIFY(std::any_of(stops.begin(), stops.end(),
                        [&](const Stop& s) { return on160(s) && s.mode == '3'; }));
    QVERIFY(std::any_of(stops.begin(), stops.end(),
                        [&](const Stop& s) { return on160(s) && s.mode != '3'; }));
    QVERIFY(std::any_of(stops.begin(), stops.end(), [](const Stop& s) { return s.vfo == Vfo::B; }));
    QVERIFY(std::any_of(stops.begin(), stops.end(), [](const Stop& s) {
        return std::none_of(bandRows.begin(), bandRows.end(),
                            [&](const BandRow& row) { return row.holds(s.megahertz); });
    }));
    // A newer radio's data mode, answered as a letter, on a band row; and 2 m, above every row.
    QVERIFY(std::any_of(stops.begin(), stops.end(), [](const Stop& s) {
        return s.mode >= 'A' && s.mode <= 'F' &&
               std::any_of(bandRows.begin(), bandRows.end(),
                           [&](const BandRow& row) { return row.holds(s.megahertz); });
    }));
    QVERIFY(std::any_of(stops.begin(), stops.end(),
                        [](const Stop& s) { return s.megahertz >= 144 && s.megahertz <= 146; }));
}

void TestRadioSimTour::visitsNoteWindows()
{
    QSet<QString> shown;
    for (const Stop& stop : tourStops()) {
        for (const BandPlanNote& note : bandPlanNotes) {
            if (note.holds(stop.megahertz))
                shown << QString::fromUtf8(note.element.data(), int(note.element.size()));
        }
    }
    // 1.810 CW, 3.590, 7.040, 14.070, 14.100, 28.385 and 29.600 at least.
    for (const char* note : {"lblCWDataNB1", "lblData1", "lblQRPCWRTTYDX1", "lblData4",
                             "lblBeacon1", "lblQRPSSB5", "lblFMSimplex1"})
        QVERIFY2(shown.contains(note), note);
}

QTEST_GUILESS_MAIN(TestRadioSimTour)
#include "tst_radiosimtour.moc"
