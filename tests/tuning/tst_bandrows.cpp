// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "bandrows.h"
#include "element.h"
#include "elementchanges.h"
#include "tickelements.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The marker where the face puts it before the first tick (on the 30 m row), both 160 m dots
// hidden as the window opens; every change recorded.
struct MarkerFixture
{
    ElementChanges recorder;
    TickElements elements{&recorder};
    Line& line = elements.marker;
    Shape& cwDot = elements.cwDot;
    Shape& otherDot = elements.otherDot;

    void place(qint64 hertz, std::string_view modeClass = "not cw")
    {
        PlaceTuningMarker(mhz(hertz), modeClass, 1, elements.tuningMarker());
    }
};

constexpr qint64 noPrevious = -1;

} // namespace

class TestBandRows : public QObject
{
    Q_OBJECT

private slots:
    void markerPlacement_data();
    void markerPlacement();
    void faceScalePointsAreWholeTwips_data();
    void faceScalePointsAreWholeTwips();
    void everyWholeKilohertzIsAWholeTwip();
    void dotsFollowModeClassOn160m_data();
    void dotsFollowModeClassOn160m();
    void dotsKeep160mStateElsewhere();
    void otherRowsNeverTouchTheDots();
};

void TestBandRows::markerPlacement_data()
{
    QTest::addColumn<qint64>("previous"); // an earlier tick's frequency, or noPrevious
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("bottom");

    // Rows: each lower bound, a point inside, the last hertz before each exclusive upper bound.
    // Expected X is the float nearest the exact 360 + s x (f - f0) x 20000.
    QTest::newRow("160 lower 1.8") << noPrevious << 1'800'000LL << 360.0f << 360.0f << 840.0f;
    QTest::newRow("160 upper 2.0 included")
        << noPrevious << 2'000'000LL << 4360.0f << 360.0f << 840.0f;
    // A single rounding to float: rounding the scaled offset to float first, then adding 360,
    // lands one float off here.
    QTest::newRow("160 1.801604 rounded once")
        << noPrevious << 1'801'604LL << 392.08f << 360.0f << 840.0f;
    QTest::newRow("80 lower 3.5") << noPrevious << 3'500'000LL << 360.0f << 960.0f << 1440.0f;
    QTest::newRow("80 3.999999") << noPrevious << 3'999'999LL << 10359.98f << 960.0f << 1440.0f;
    QTest::newRow("40 lower 7.0") << noPrevious << 7'000'000LL << 360.0f << 1560.0f << 2040.0f;
    QTest::newRow("40 7.04") << noPrevious << 7'040'000LL << 1160.0f << 1560.0f << 2040.0f;
    QTest::newRow("40 7.299999") << noPrevious << 7'299'999LL << 6359.98f << 1560.0f << 2040.0f;
    QTest::newRow("30 lower 10.1") << 1'800'000LL << 10'100'000LL << 360.0f << 2160.0f << 2640.0f;
    QTest::newRow("30 10.149999") << 1'800'000LL << 10'149'999LL << 1359.98f << 2160.0f << 2640.0f;
    QTest::newRow("20 lower 14.0") << noPrevious << 14'000'000LL << 360.0f << 2760.0f << 3240.0f;
    QTest::newRow("20 14.15") << noPrevious << 14'150'000LL << 3360.0f << 2760.0f << 3240.0f;
    QTest::newRow("20 14.349999") << noPrevious << 14'349'999LL << 7359.98f << 2760.0f << 3240.0f;
    QTest::newRow("17 lower 18.068") << noPrevious << 18'068'000LL << 360.0f << 3360.0f << 3840.0f;
    QTest::newRow("17 18.167999") << noPrevious << 18'167'999LL << 2359.98f << 3360.0f << 3840.0f;
    QTest::newRow("15 lower 21.0") << noPrevious << 21'000'000LL << 360.0f << 3960.0f << 4440.0f;
    QTest::newRow("15 21.449999") << noPrevious << 21'449'999LL << 9359.98f << 3960.0f << 4440.0f;
    QTest::newRow("12 lower 24.89") << noPrevious << 24'890'000LL << 360.0f << 4560.0f << 5040.0f;
    QTest::newRow("12 24.989999") << noPrevious << 24'989'999LL << 2359.98f << 4560.0f << 5040.0f;
    QTest::newRow("10a lower 28.0") << noPrevious << 28'000'000LL << 360.0f << 5160.0f << 5640.0f;
    QTest::newRow("10a 28.5") << noPrevious << 28'500'000LL << 5360.0f << 5160.0f << 5640.0f;
    QTest::newRow("10a 28.999999") << noPrevious << 28'999'999LL << 10359.99f << 5160.0f << 5640.0f;
    QTest::newRow("10b 29.0 not 10a") << noPrevious << 29'000'000LL << 360.0f << 5760.0f << 6240.0f;
    QTest::newRow("10b 29.6") << noPrevious << 29'600'000LL << 6360.0f << 5760.0f << 6240.0f;
    QTest::newRow("10b 29.699999") << noPrevious << 29'699'999LL << 7359.99f << 5760.0f << 6240.0f;
    QTest::newRow("6 lower 50.0") << noPrevious << 50'000'000LL << 360.0f << 6230.0f << 6730.0f;
    QTest::newRow("6 50.125") << noPrevious << 50'125'000LL << 541.25f << 6230.0f << 6730.0f;
    QTest::newRow("6 53.999999") << noPrevious << 53'999'999LL << 6159.99855f << 6230.0f << 6730.0f;

    // No row: X goes to 360 and the marker keeps the top and bottom it had.
    QTest::newRow("none 2.000001 first tick")
        << noPrevious << 2'000'001LL << 360.0f << 2160.0f << 2640.0f;
    QTest::newRow("none 1.799999") << 14'070'000LL << 1'799'999LL << 360.0f << 2760.0f << 3240.0f;
    QTest::newRow("none 0") << 7'040'000LL << 0LL << 360.0f << 1560.0f << 2040.0f;
    QTest::newRow("none 4.0") << 3'999'999LL << 4'000'000LL << 360.0f << 960.0f << 1440.0f;
    QTest::newRow("none 7.3") << 7'040'000LL << 7'300'000LL << 360.0f << 1560.0f << 2040.0f;
    QTest::newRow("none 10.15") << 1'800'000LL << 10'150'000LL << 360.0f << 360.0f << 840.0f;
    QTest::newRow("none 14.35") << 14'070'000LL << 14'350'000LL << 360.0f << 2760.0f << 3240.0f;
    QTest::newRow("none 18.168") << 18'100'000LL << 18'168'000LL << 360.0f << 3360.0f << 3840.0f;
    QTest::newRow("none 21.45") << 21'200'000LL << 21'450'000LL << 360.0f << 3960.0f << 4440.0f;
    QTest::newRow("none 24.99") << 24'900'000LL << 24'990'000LL << 360.0f << 4560.0f << 5040.0f;
    QTest::newRow("none 29.7") << 29'600'000LL << 29'700'000LL << 360.0f << 5760.0f << 6240.0f;
    QTest::newRow("none 54") << 50'125'000LL << 54'000'000LL << 360.0f << 6230.0f << 6730.0f;
    QTest::newRow("none 99.999999") << 28'500'000LL << 99'999'999LL << 360.0f << 5160.0f << 5640.0f;
    QTest::newRow("none 5.0 after 14.07")
        << 14'070'000LL << 5'000'000LL << 360.0f << 2760.0f << 3240.0f;

    // A row after another row: the marker jumps, top and bottom with it.
    QTest::newRow("14.15 after 7.04")
        << 7'040'000LL << 14'150'000LL << 3360.0f << 2760.0f << 3240.0f;
    QTest::newRow("1.8 after 50.125") << 50'125'000LL << 1'800'000LL << 360.0f << 360.0f << 840.0f;
}

void TestBandRows::markerPlacement()
{
    QFETCH(qint64, previous);
    QFETCH(qint64, hertz);
    QFETCH(float, x);
    QFETCH(float, top);
    QFETCH(float, bottom);

    MarkerFixture fixture;
    if (previous != noPrevious)
        fixture.place(previous);
    fixture.place(hertz);

    const Line& line = fixture.line;
    VERIFY_EXACTLY(line.x1(), x);
    VERIFY_EXACTLY(line.x2(), x);
    VERIFY_EXACTLY(line.y1(), top);
    VERIFY_EXACTLY(line.y2(), bottom);
}

void TestBandRows::faceScalePointsAreWholeTwips_data()
{
    // The dial face places segment ends and ticks with the same rule, from the decimals of its
    // own tables; they must come out as whole twips or the face's lines would not meet.
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("scale");
    QTest::addColumn<float>("x");

    QTest::newRow("80 3.525") << 3.525 << 3.5 << 1.0 << 860.0f;
    QTest::newRow("17 18.110") << 18.110 << 18.068 << 1.0 << 1200.0f;
    QTest::newRow("12 24.930") << 24.930 << 24.89 << 1.0 << 1160.0f;
    QTest::newRow("10a 28.5") << 28.5 << 28.0 << 0.5 << 5360.0f;
    QTest::newRow("10b 29.52") << 29.52 << 29.0 << 0.5 << 5560.0f;
    QTest::newRow("6 54") << 54.0 << 50.0 << 0.0725 << 6160.0f;
    QTest::newRow("6 50.1") << 50.1 << 50.0 << 0.0725 << 505.0f;
}

void TestBandRows::faceScalePointsAreWholeTwips()
{
    QFETCH(double, frequency);
    QFETCH(double, base);
    QFETCH(double, scale);
    QFETCH(float, x);

    VERIFY_EXACTLY(dialX(frequency - base, scale), x);
}

void TestBandRows::everyWholeKilohertzIsAWholeTwip()
{
    // 20 twips per kHz on the full scale, 10 on the 10 m rows: every whole kHz from each row's
    // base to its upper bound, written as a decimal, must land exactly.
    for (const BandRow& row : bandRows) {
        if (row.markerScale != 1 && row.markerScale != 0.5)
            continue;
        const int twipsPerKhz = row.markerScale == 1 ? 20 : 10;
        const long first = std::lround(row.baseFrequency * 1000);
        const long last = std::lround(row.upperBound * 1000);
        for (long khz = first; khz <= last; ++khz) {
            const float expected = static_cast<float>(360 + (khz - first) * twipsPerKhz);
            const float actual =
                dialX(static_cast<double>(khz) / 1000 - row.baseFrequency, row.markerScale);
            QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1 kHz: ").arg(khz) +
                                                    describeFloats(actual, expected)));
        }
    }
}

void TestBandRows::dotsFollowModeClassOn160m_data()
{
    QTest::addColumn<QString>("modeClass");
    QTest::addColumn<bool>("cwDotShown");

    // Only "CW" exactly, capitals and length alike, lights the CW dot.
    QTest::newRow("CW") << QStringLiteral("CW") << true;
    QTest::newRow("not cw") << QStringLiteral("not cw") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("small letters cw") << QStringLiteral("cw") << false;
    QTest::newRow("CW with trailing blank") << QStringLiteral("CW ") << false;
}

void TestBandRows::dotsFollowModeClassOn160m()
{
    QFETCH(QString, modeClass);
    QFETCH(bool, cwDotShown);

    // Start from the opposite state so that both writes are seen, and in which order.
    MarkerFixture fixture;
    fixture.cwDot.setVisible(!cwDotShown);
    fixture.otherDot.setVisible(cwDotShown);
    fixture.recorder.sequence.clear();

    const std::string modeText = modeClass.toStdString();
    fixture.place(1'820'000, modeText);

    QCOMPARE(fixture.cwDot.visible(), cwDotShown);
    QCOMPARE(fixture.otherDot.visible(), !cwDotShown);
    fixture.recorder.sequence.removeAll(QStringLiteral("Line12"));
    QCOMPARE(fixture.recorder.sequence, (QStringList{"Shape27", "Shape28"}));
}

void TestBandRows::dotsKeep160mStateElsewhere()
{
    MarkerFixture fixture;
    fixture.place(1'820'000, "CW");
    fixture.place(14'070'000, "not cw");
    QVERIFY(fixture.cwDot.visible());
    QVERIFY(!fixture.otherDot.visible());

    fixture.place(2'000'000, "not cw");
    fixture.place(5'000'000, "CW"); // no row
    fixture.place(50'125'000, "CW");
    QVERIFY(!fixture.cwDot.visible());
    QVERIFY(fixture.otherDot.visible());
}

void TestBandRows::otherRowsNeverTouchTheDots()
{
    // One frequency on each of rows 2 to 11 and a few on no row, in every kind of mode class.
    const std::vector<qint64> elsewhere{3'550'000,  7'040'000,  10'120'000, 14'070'000, 18'100'000,
                                        21'050'000, 24'900'000, 28'500'000, 29'600'000, 50'125'000,
                                        1'799'999,  2'000'001,  54'000'000};
    for (bool dotsShown : {false, true}) {
        MarkerFixture fixture;
        fixture.cwDot.setVisible(dotsShown);
        fixture.otherDot.setVisible(dotsShown);
        fixture.recorder.sequence.clear();
        for (qint64 hertz : elsewhere) {
            for (std::string_view modeClass : {"CW", "not cw", ""})
                fixture.place(hertz, modeClass);
        }
        fixture.recorder.sequence.removeAll(QStringLiteral("Line12"));
        QVERIFY2(fixture.recorder.sequence.isEmpty(),
                 qPrintable(fixture.recorder.sequence.join(QLatin1Char(' '))));
        QCOMPARE(fixture.cwDot.visible(), dotsShown);
        QCOMPARE(fixture.otherDot.visible(), dotsShown);
    }
}

QTEST_APPLESS_MAIN(TestBandRows)
#include "tst_bandrows.moc"
