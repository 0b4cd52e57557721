// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "bandplannotes.h"
#include "bandrows.h"
#include "element.h"
#include "notefixture.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace {

QString noteText(const BandPlanNote& note)
{
    return QStringLiteral("%1 [%2 %3, %4 %5]")
        .arg(QString::fromUtf8(note.element.data(), qsizetype(note.element.size())))
        .arg(note.lowerKind == Bound::Inclusive ? ">=" : ">")
        .arg(note.lowerBound, 0, 'g', 17)
        .arg(note.upperKind == Bound::Inclusive ? "<=" : "<")
        .arg(note.upperBound, 0, 'g', 17);
}

} // namespace

class TestBandPlanNotes : public QObject
{
    Q_OBJECT

private slots:
    void singleNoteShown_data();
    void singleNoteShown();
    void everyLabelIsWrittenOnEveryCall();
    void windowsNeverOverlap();
    void everyWindowLiesOnOneBandRow();
    void captionsAreExact_data();
    void captionsAreExact();
};

void TestBandPlanNotes::singleNoteShown_data()
{
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<QString>("note"); // the one label shown, or empty for none

    // Mostly where two windows meet: the shared bound belongs to exactly one of them.
    QTest::newRow("1.8") << 1'800'000LL << "lblCWDataNB1";
    QTest::newRow("1.84") << 1'840'000LL << "lblCWDataNB1";
    QTest::newRow("1.840001") << 1'840'001LL << "lblCWPHWB1";
    QTest::newRow("1.85") << 1'850'000LL << "lblCWPHWB1";
    QTest::newRow("1.850001") << 1'850'001LL << "lblCWPHWB2";
    QTest::newRow("2.0") << 2'000'000LL << "lblCWPHWB2";
    QTest::newRow("2.000001") << 2'000'001LL << "";
    QTest::newRow("3.51") << 3'510'000LL << "lblCWDX1";
    QTest::newRow("3.62") << 3'620'000LL << "lblData1";
    QTest::newRow("3.635") << 3'635'000LL << "lblAutoData1";
    QTest::newRow("3.635001") << 3'635'001LL << "";
    QTest::newRow("3.709") << 3'709'000LL << "lblQRPNov1";
    QTest::newRow("3.711") << 3'711'000LL << "";
    QTest::newRow("3.8") << 3'800'000LL << "lblPHDXWin1";
    QTest::newRow("7.1") << 7'100'000LL << "lblData2";
    QTest::newRow("7.100001") << 7'100'001LL << "lblAutoData2";
    QTest::newRow("7.105") << 7'105'000LL << "";
    QTest::newRow("10.14") << 10'140'000LL << "lblAutoData3";
    QTest::newRow("10.15") << 10'150'000LL << "";
    QTest::newRow("14.07") << 14'070'000LL << "lblData4";
    QTest::newRow("14.095") << 14'095'000LL << "lblAutodata4";
    QTest::newRow("14.0995") << 14'099'500LL << "lblBeacon1";
    QTest::newRow("14.1005") << 14'100'500LL << "lblAutoData5";
    QTest::newRow("14.112") << 14'112'000LL << "";
    QTest::newRow("14.285") << 14'285'000LL << "lblQRPSSB3";
    QTest::newRow("14.286") << 14'286'000LL << "lblAM3";
    QTest::newRow("14.287") << 14'287'000LL << "";
    QTest::newRow("18.105") << 18'105'000LL << "lblAutoData6";
    QTest::newRow("21.09") << 21'090'000LL << "lblAutoData7";
    QTest::newRow("21.386") << 21'386'000LL << "";
    QTest::newRow("24.925") << 24'925'000LL << "lblAutoData8";
    QTest::newRow("28.12") << 28'120'000LL << "lblAutoData9";
    QTest::newRow("28.189") << 28'189'000LL << "";
    QTest::newRow("28.19") << 28'190'000LL << "lblBeacon2";
    QTest::newRow("28.386") << 28'386'000LL << "lblQRPSSB5";
    QTest::newRow("29.0") << 29'000'000LL << "lblAM4";
    QTest::newRow("29.2") << 29'200'000LL << "";
    QTest::newRow("29.601") << 29'601'000LL << "";
    QTest::newRow("29.62") << 29'620'000LL << "lblRepeaterOut1";
    QTest::newRow("6 m 50.125") << 50'125'000LL << "";
    QTest::newRow("6 m 52.0") << 52'000'000LL << "";
    QTest::newRow("between rows 5.0") << 5'000'000LL << "";
    QTest::newRow("0") << 0LL << "";
}

void TestBandPlanNotes::singleNoteShown()
{
    QFETCH(qint64, hertz);
    QFETCH(QString, note);

    NoteFixture fixture;
    UpdateBandPlanNotes(mhz(hertz), fixture.notes);

    QCOMPARE(fixture.shown(), note.isEmpty() ? QStringList{} : QStringList{note});
}

void TestBandPlanNotes::everyLabelIsWrittenOnEveryCall()
{
    // Labels left shown by anything before the call are hidden by it.
    NoteFixture fixture;
    for (const auto& label : fixture.labels)
        label->setVisible(true);
    UpdateBandPlanNotes(mhz(14'070'000), fixture.notes);
    QCOMPARE(fixture.shown(), QStringList{"lblData4"});

    UpdateBandPlanNotes(mhz(14'060'000), fixture.notes);
    QCOMPARE(fixture.shown(), QStringList{"lblQRPCW2"});
    UpdateBandPlanNotes(mhz(50'125'000), fixture.notes);
    QCOMPARE(fixture.shown(), QStringList{});
}

void TestBandPlanNotes::windowsNeverOverlap()
{
    for (std::size_t i = 0; i < noteCount; ++i) {
        const BandPlanNote& a = bandPlanNotes[i];
        QVERIFY2(a.lowerBound <= a.upperBound, qPrintable(noteText(a)));
        for (std::size_t j = i + 1; j < noteCount; ++j) {
            const BandPlanNote& b = bandPlanNotes[j];
            // Two windows that overlap share a bound of one of them, or the point halfway
            // through their common stretch when both ends of it are exclusive.
            const double commonLow = std::max(a.lowerBound, b.lowerBound);
            const double commonHigh = std::min(a.upperBound, b.upperBound);
            for (double f : {a.lowerBound, a.upperBound, b.lowerBound, b.upperBound,
                             (commonLow + commonHigh) / 2}) {
                QVERIFY2(!(a.holds(f) && b.holds(f)),
                         qPrintable(noteText(a) + " and " + noteText(b) +
                                    QStringLiteral(" both hold %1").arg(f, 0, 'g', 17)));
            }
        }
    }
}

void TestBandPlanNotes::everyWindowLiesOnOneBandRow()
{
    // A note on no row, or on 6 m, could never be seen with the marker next to it. Rows are
    // intervals: a window lies on a row when the row holds the window's lowest and highest
    // frequency, the bound itself or the next double inside it.
    constexpr std::size_t rowsWithNotes = 10;
    for (const BandPlanNote& note : bandPlanNotes) {
        const double lowest = note.lowerKind == Bound::Inclusive
                                  ? note.lowerBound
                                  : std::nextafter(note.lowerBound, note.upperBound);
        const double highest = note.upperKind == Bound::Inclusive
                                   ? note.upperBound
                                   : std::nextafter(note.upperBound, note.lowerBound);
        const auto rows = std::span(bandRows).first(rowsWithNotes);
        QVERIFY2(std::any_of(
                     rows.begin(), rows.end(),
                     [&](const BandRow& row) { return row.holds(lowest) && row.holds(highest); }),
                 qPrintable(noteText(note)));
    }
}

void TestBandPlanNotes::captionsAreExact_data()
{
    QTest::addColumn<int>("number"); // counted from 1, as the band plan numbers them
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("caption");

    QTest::newRow("1") << 1 << "lblCWDataNB1"
                       << "1.800-1.830: CW, Data, NB modes (1.830-1.840: intercontinental QSOs "
                          "only); 1.810: QRP CW Calling";
    QTest::newRow("24 small d") << 24 << "lblAutodata4"
                                << "14.095-14.0995: Automatically controlled data stations";
    QTest::newRow("29") << 29 << "lblAM3"
                        << "14.286: AM Calling";
    QTest::newRow("43 two blanks") << 43 << "lblQRPSSB5"
                                   << "28.385:  QRP SSB Calling Frequency";
    QTest::newRow("48 no colon") << 48 << "lblFMSimplex1"
                                 << "29.600 FM Simplex";
    QTest::newRow("49 last") << 49 << "lblRepeaterOut1"
                             << "29.620-29.680: Repeater outputs";
}

void TestBandPlanNotes::captionsAreExact()
{
    QFETCH(int, number);
    QFETCH(QString, element);
    QFETCH(QString, caption);

    const BandPlanNote& note = bandPlanNotes.at(static_cast<std::size_t>(number - 1));
    QCOMPARE(QString::fromUtf8(note.element.data(), qsizetype(note.element.size())), element);
    QCOMPARE(QString::fromUtf8(note.caption.data(), qsizetype(note.caption.size())), caption);
}

QTEST_APPLESS_MAIN(TestBandPlanNotes)
#include "tst_bandplannotes.moc"
