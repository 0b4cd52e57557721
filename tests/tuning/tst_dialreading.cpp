// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The dial read back from the elements the marker and notes steps wrote, and put into words.
#include "dialreading.h"
#include "element.h"
#include "notefixture.h"

#include <QList>
#include <QString>
#include <QTest>

namespace {

// The marker and the 160 m dots where the face puts them before the first tick (the marker on
// the 30 m row), with the 49 notes hidden.
struct DialFixture : NoteFixture
{
    Line line12{"Line12", {1200, 2160, 1200, 2640}, colours::red, 2};
    Shape shape27{"Shape27", {}, Figure::Circle, colours::green};
    Shape shape28{"Shape28", {}, Figure::Circle, colours::magenta};

    // The marker and notes steps of one tick that reached them.
    void tune(qint64 hertz)
    {
        PlaceTuningMarker(mhz(hertz), "CW", 1, {line12, shape27, shape28});
        UpdateBandPlanNotes(mhz(hertz), notes);
    }
    QString said(const QString& readout) const
    {
        return QString::fromStdString(dialText(readDial(line12, readout.toStdString(), notes)));
    }
};

} // namespace

class TestDialReading : public QObject
{
    Q_OBJECT

private slots:
    void saysWhatTheDialShows_data();
    void saysWhatTheDialShows();
};

void TestDialReading::saysWhatTheDialShows_data()
{
    QTest::addColumn<QList<qint64>>("tunings"); // ticks that reached the dial, in order
    QTest::addColumn<QString>("readout");       // what the frequency readout holds
    QTest::addColumn<QString>("expected");

    QTest::newRow("before the first tick") << QList<qint64>{} << "10.14000"
                                           << "30 metre band";
    QTest::newRow("on a row, in a note window") << QList<qint64>{14'070'000} << "14.07000"
                                                << "20 metre band. 14.070-14.095: Data";
    QTest::newRow("on a row, no note") << QList<qint64>{14'150'000} << "14.15000"
                                       << "20 metre band";
    // Both leave the marker at the left end of the 20 m row; only the readout tells them apart.
    QTest::newRow("lowest frequency of a row")
        << QList<qint64>{14'070'000, 14'000'000} << "14.00000"
        << "20 metre band";
    QTest::newRow("off every row after 20 m") << QList<qint64>{14'070'000, 5'000'000} << "5.00000"
                                              << "On no band";
    QTest::newRow("excluded upper bound") << QList<qint64>{14'070'000, 14'350'000} << "14.35000"
                                          << "On no band";
    QTest::newRow("first tick off every row") << QList<qint64>{500'000} << "0.50000"
                                              << "On no band";
    QTest::newRow("included upper bound of 160 m")
        << QList<qint64>{2'000'000} << "2.00000"
        << "160 metre band. 1.850-2.000: CW, phone, SSTV, WB modes";
    QTest::newRow("second 10 m row") << QList<qint64>{28'500'000, 29'000'000} << "29.00000"
                                     << "10 metre band. 29.000-29.200: AM";
    QTest::newRow("6 m, compressed scale") << QList<qint64>{50'125'000} << "50.12500"
                                           << "6 metre band";
    // A tick cut short after the frequency exchange leaves the dial as it was.
    QTest::newRow("readout ahead of the dial")
        << QList<qint64>{7'040'000} << "14.07000"
        << "40 metre band. 7.040: RTTY DX and QRP CW Calling";
}

void TestDialReading::saysWhatTheDialShows()
{
    QFETCH(QList<qint64>, tunings);
    QFETCH(QString, readout);
    QFETCH(QString, expected);
    DialFixture dial;
    for (qint64 hertz : tunings)
        dial.tune(hertz);
    QCOMPARE(dial.said(readout), expected);
}

QTEST_MAIN(TestDialReading)
#include "tst_dialreading.moc"
