// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "catexchanges.h"
#include "element.h"
#include "elementchanges.h"
#include "polltick.h"
#include "scriptedline.h"
#include "steppedtick.h"
#include "tickelements.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

const QString silent = QStringLiteral("<silent>");

QString frequencyReply(qint64 hertz)
{
    return QStringLiteral("FA%1;").arg(hertz, 11, 10, QLatin1Char('0'));
}

// The tick's elements on a scripted radio line, every change recorded.
struct TickFixture
{
    ElementChanges counter;
    TickElements elements{&counter};
    ScriptedLine line;
    SteppedTick tick{line, elements.display()};

    void script(const QStringList& replies)
    {
        for (const QString& reply : replies) {
            if (reply == silent)
                line.stayQuiet();
            else
                line.answer(reply.toStdString());
        }
    }
    QStringList commands() const
    {
        QStringList written;
        for (const std::string& command : line.commands())
            written << QString::fromStdString(command);
        return written;
    }
    QString shownNote() const { return elements.notes.shown().join(QLatin1Char(' ')); }
};

} // namespace

class TestPollTick : public QObject
{
    Q_OBJECT

private slots:
    void tickScenarios_data();
    void tickScenarios();
    void readoutWidth_data();
    void readoutWidth();
    void repeatedTickChangesNothingButTheReadoutPadding_data();
    void repeatedTickChangesNothingButTheReadoutPadding();
    void jitteryRadioShowsOnlyWhatItHolds();
};

void TestPollTick::tickScenarios_data()
{
    QTest::addColumn<bool>("timerEnabled");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("vfo");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("bottom");
    QTest::addColumn<bool>("cwDot");
    QTest::addColumn<bool>("otherDot");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("changed"); // elements that reported a change, sorted

    const QStringList full{"FR;", "FA;", "MD;"};

    QTest::newRow("full answer") << true << QStringList{"FR0;", "FA00014070000;", "MD3;"} << full
                                 << "14.07000"
                                 << "VFO A"
                                 << "CW" << 1760.0f << 2760.0f << 3240.0f << false << false
                                 << "lblData4"
                                 << QStringList{"Line12", "Text1", "Text2", "Text3", "lblData4"};
    QTest::newRow("six decimals drive the dial, not the text")
        << true << QStringList{"FR0;", "FA00014070125;", "MD3;"} << full << "14.070125"
        << "VFO A"
        << "CW" << 1762.5f << 2760.0f << 3240.0f << false << false << "lblData4"
        << QStringList{"Line12", "Text1", "Text2", "Text3", "lblData4"};
    QTest::newRow("VFO B reads FB") << true << QStringList{"FR1;", "FB00007025000;", "MD2;"}
                                    << QStringList{"FR;", "FB;", "MD;"} << "7.02500"
                                    << "VFO B"
                                    << "USB" << 860.0f << 1560.0f << 2040.0f << false << false << ""
                                    << QStringList{"Line12", "Text1", "Text2", "Text3"};
    QTest::newRow("VFO time-out") << true << QStringList{silent} << QStringList{"FR;"} << "10.14000"
                                  << "Text2"
                                  << "Text3" << 1200.0f << 2160.0f << 2640.0f << false << false
                                  << "" << QStringList{};
    QTest::newRow("frequency time-out")
        << true << QStringList{"FR0;", silent} << QStringList{"FR;", "FA;"} << "10.14000"
        << "VFO A"
        << "Text3" << 1200.0f << 2160.0f << 2640.0f << false << false << "" << QStringList{"Text2"};
    QTest::newRow("mode time-out")
        << true << QStringList{"FR0;", "FA00001820000;", silent} << full << "1.82000"
        << "VFO A"
        << "Text3" << 1200.0f << 2160.0f << 2640.0f << false << false << ""
        << QStringList{"Text1", "Text2"};
    QTest::newRow("timer disabled")
        << false << QStringList{"FR0;", "FA00014070000;", "MD3;"} << QStringList{} << "10.14000"
        << "Text2"
        << "Text3" << 1200.0f << 2160.0f << 2640.0f << false << false << "" << QStringList{};
    QTest::newRow("mode code 8 on 160 m")
        << true << QStringList{"FR0;", "FA00001820000;", "MD8;"} << full << "1.82000"
        << "VFO A"
        << "" << 760.0f << 360.0f << 840.0f << false << true << "lblCWDataNB1"
        << QStringList{"Line12", "Shape28", "Text1", "Text2", "Text3", "lblCWDataNB1"};
    QTest::newRow("CW on 160 m") << true << QStringList{"FR0;", "FA00001820000;", "MD3;"} << full
                                 << "1.82000"
                                 << "VFO A"
                                 << "CW" << 760.0f << 360.0f << 840.0f << true << false
                                 << "lblCWDataNB1"
                                 << QStringList{"Line12", "Shape27", "Text1",
                                                "Text2",  "Text3",   "lblCWDataNB1"};
    QTest::newRow("no row keeps the face's top and bottom")
        << true << QStringList{"FR0;", "FA00005000000;", "MD1;"} << full << "5.00000"
        << "VFO A"
        << "LSB" << 360.0f << 2160.0f << 2640.0f << false << false << ""
        << QStringList{"Line12", "Text1", "Text2", "Text3"};
    // Newer radios give their data modes as letters; the dial follows them like any other.
    QTest::newRow("mode letter D: USB-D on 40 m")
        << true << QStringList{"FR0;", "FA00007074000;", "MDD;"} << full << "7.07400"
        << "VFO A"
        << "USB-D" << 1840.0f << 1560.0f << 2040.0f << false << false << ""
        << QStringList{"Line12", "Text1", "Text2", "Text3"};
    QTest::newRow("mode letter A: PSK on 20 m")
        << true << QStringList{"FR0;", "FA00014070000;", "MDA;"} << full << "14.07000"
        << "VFO A"
        << "PSK" << 1760.0f << 2760.0f << 3240.0f << false << false << "lblData4"
        << QStringList{"Line12", "Text1", "Text2", "Text3", "lblData4"};
    QTest::newRow("unknown mode letter: no mode, the dial still follows")
        << true << QStringList{"FR0;", "FA00014070000;", "MDZ;"} << full << "14.07000"
        << "VFO A"
        << "" << 1760.0f << 2760.0f << 3240.0f << false << false << "lblData4"
        << QStringList{"Line12", "Text1", "Text2", "Text3", "lblData4"};
    QTest::newRow("2 m reads all eleven digits and stands on no row")
        << true << QStringList{"FR0;", "FA00144200000;", "MD2;"} << full << "144.20000"
        << "VFO A"
        << "USB" << 360.0f << 2160.0f << 2640.0f << false << false << ""
        << QStringList{"Line12", "Text1", "Text2", "Text3"};
    QTest::newRow("23 cm reads all eleven digits and stands on no row")
        << true << QStringList{"FR0;", "FA01296200000;", "MD4;"} << full << "1296.20000"
        << "VFO A"
        << "FM" << 360.0f << 2160.0f << 2640.0f << false << false << ""
        << QStringList{"Line12", "Text1", "Text2", "Text3"};
}

void TestPollTick::tickScenarios()
{
    QFETCH(bool, timerEnabled);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, commands);
    QFETCH(QString, frequency);
    QFETCH(QString, vfo);
    QFETCH(QString, mode);
    QFETCH(float, x);
    QFETCH(float, top);
    QFETCH(float, bottom);
    QFETCH(bool, cwDot);
    QFETCH(bool, otherDot);
    QFETCH(QString, note);
    QFETCH(QStringList, changed);

    TickFixture fixture;
    fixture.elements.pollTimer.setEnabled(timerEnabled);
    fixture.script(replies);
    fixture.counter.reset();

    fixture.tick.run();

    QCOMPARE(fixture.commands(), commands);
    if (!timerEnabled)
        QVERIFY(fixture.line.log().empty()); // not even RTS or a discard
    QCOMPARE(QString::fromStdString(fixture.elements.frequencyReadout.text()), frequency);
    QCOMPARE(QString::fromStdString(fixture.elements.vfoReadout.text()), vfo);
    QCOMPARE(QString::fromStdString(fixture.elements.modeReadout.text()), mode);
    VERIFY_EXACTLY(fixture.elements.marker.x1(), x);
    VERIFY_EXACTLY(fixture.elements.marker.x2(), x);
    VERIFY_EXACTLY(fixture.elements.marker.y1(), top);
    VERIFY_EXACTLY(fixture.elements.marker.y2(), bottom);
    QCOMPARE(fixture.elements.cwDot.visible(), cwDot);
    QCOMPARE(fixture.elements.otherDot.visible(), otherDot);
    QCOMPARE(fixture.shownNote(), note);
    QCOMPARE(fixture.counter.changed(), changed);
}

void TestPollTick::readoutWidth_data()
{
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<QString>("firstText"); // written before the padding
    QTest::addColumn<QString>("readout");

    QTest::newRow("9.99999 width 7") << 9'999'990LL << "9.99999"
                                     << "9.99999";
    QTest::newRow("10.0 width 8") << 10'000'000LL << "10."
                                  << "10.00000";
    QTest::newRow("7.0") << 7'000'000LL << "7."
                         << "7.00000";
    QTest::newRow("0.5") << 500'000LL << "0.5"
                         << "0.50000";
    QTest::newRow("28.0") << 28'000'000LL << "28."
                          << "28.00000";
    QTest::newRow("14.070125 never cut") << 14'070'125LL << "14.070125"
                                         << "14.070125";
    QTest::newRow("14.07") << 14'070'000LL << "14.07"
                           << "14.07000";
    QTest::newRow("7.025") << 7'025'000LL << "7.025"
                           << "7.02500";
    QTest::newRow("0") << 0LL << "0."
                       << "0.00000";
    QTest::newRow("0.000001 no exponent") << 1LL << "0.000001"
                                          << "0.000001";
    QTest::newRow("99.999999") << 99'999'999LL << "99.999999"
                               << "99.999999";
    // Radios that also cover 2 m and up: one more character for each further digit.
    QTest::newRow("144.2 width 9") << 144'200'000LL << "144.2"
                                   << "144.20000";
    QTest::newRow("1296.2 width 10") << 1'296'200'000LL << "1296.2"
                                     << "1296.20000";
    QTest::newRow("eleven digits of hertz") << 99'999'999'999LL << "99999.999999"
                                            << "99999.999999";
}

void TestPollTick::readoutWidth()
{
    QFETCH(qint64, hertz);
    QFETCH(QString, firstText);
    QFETCH(QString, readout);

    const double frequency = static_cast<double>(hertz) / 1e6;
    QCOMPARE(QString::fromStdString(frequencyText(frequency)), firstText);

    TickFixture fixture;
    fixture.script({"FR0;", frequencyReply(hertz), "MD3;"});
    fixture.counter.reset();
    fixture.tick.run();

    QCOMPARE(QString::fromStdString(fixture.elements.frequencyReadout.text()), readout);
    // The readout is padded in place: the first text, then one write per appended zero.
    QCOMPARE(fixture.counter.count("Text1"), 1 + int(readout.size() - firstText.size()));
}

void TestPollTick::repeatedTickChangesNothingButTheReadoutPadding_data()
{
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<QString>("mode");

    QTest::newRow("20 m CW") << 14'070'000LL << "MD3;";
    QTest::newRow("160 m CW") << 1'820'000LL << "MD3;";
    QTest::newRow("160 m LSB") << 1'820'000LL << "MD1;";
    QTest::newRow("10 m USB") << 28'500'000LL << "MD2;";
}

void TestPollTick::repeatedTickChangesNothingButTheReadoutPadding()
{
    QFETCH(qint64, hertz);
    QFETCH(QString, mode);

    TickFixture fixture;
    const QStringList replies{"FR0;", frequencyReply(hertz), mode};
    fixture.script(replies);
    fixture.tick.run();
    const std::string readout = fixture.elements.frequencyReadout.text();
    const LineEnds ends = fixture.elements.marker.ends();
    const bool cwDot = fixture.elements.cwDot.visible();
    const bool otherDot = fixture.elements.otherDot.visible();
    const QString note = fixture.shownNote();

    fixture.script(replies);
    fixture.counter.reset();
    fixture.tick.run();

    QCOMPARE(fixture.elements.frequencyReadout.text(), readout);
    QVERIFY(fixture.elements.marker.ends() == ends);
    QCOMPARE(fixture.elements.cwDot.visible(), cwDot);
    QCOMPARE(fixture.elements.otherDot.visible(), otherDot);
    QCOMPARE(fixture.shownNote(), note);
    // The frequency readout is rewritten short and padded again within the tick; nothing else
    // moves.
    QStringList changed = fixture.counter.changed();
    changed.removeAll(QStringLiteral("Text1"));
    QCOMPARE(changed, QStringList{});
}

void TestPollTick::jitteryRadioShowsOnlyWhatItHolds()
{
    // A radio that holds VFO A on 7.040 MHz in CW and answers each command after a delay that
    // may run past the wait, in two pieces cut anywhere; a piece that misses the wait arrives
    // during the next exchange, on either side of its discard.
    TickFixture fixture;
    std::mt19937 random(20261213);
    const auto draw = [&random](long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(random);
    };
    const std::map<std::string, std::string> radio{
        {"FR;", "FR0;"}, {"FA;", "FA00007040000;"}, {"FB;", "FB00014070000;"}, {"MD;", "MD3;"}};
    fixture.line.onCall = [&](const std::string& entry) {
        if (entry.rfind("write ", 0) != 0)
            return;
        const std::string answer = radio.at(entry.substr(6));
        const int command = fixture.line.written();
        const auto cut = static_cast<std::size_t>(draw(0, long(answer.size())));
        const long first = draw(1, waitBound + 10000);
        const long second = first + draw(0, 3000);
        fixture.line.send(command, first, answer.substr(0, cut));
        if (second <= waitBound)
            fixture.line.send(command, second, answer.substr(cut));
        else // late: before or after the next exchange's discard
            fixture.line.send(command + int(draw(0, 1)), draw(0, 3), answer.substr(cut));
    };

    const QStringList vfo{"Text2", "VFO A"};
    const QStringList readout{"10.14000", "7.04000"};
    const QStringList mode{"Text3", "CW"};
    int wholeTicks = 0;
    for (int tick = 0; tick < 400; ++tick) {
        const int writtenBefore = fixture.line.written();
        fixture.tick.run();
        QVERIFY2(vfo.contains(QString::fromStdString(fixture.elements.vfoReadout.text())),
                 fixture.elements.vfoReadout.text().c_str());
        QVERIFY2(readout.contains(QString::fromStdString(fixture.elements.frequencyReadout.text())),
                 fixture.elements.frequencyReadout.text().c_str());
        QVERIFY2(mode.contains(QString::fromStdString(fixture.elements.modeReadout.text())),
                 fixture.elements.modeReadout.text().c_str());
        // The marker stays where the face put it or stands on 7.040 MHz of the 40 m row.
        QVERIFY(fixture.elements.marker.x1() == 1200.0f || fixture.elements.marker.x1() == 1160.0f);
        QVERIFY(!fixture.elements.cwDot.visible() && !fixture.elements.otherDot.visible());
        QVERIFY(fixture.shownNote().isEmpty() || fixture.shownNote() == "lblQRPCWRTTYDX1");
        if (fixture.line.written() == writtenBefore + 3 &&
            fixture.line.log().back().rfind("read", 0) == 0)
            ++wholeTicks;
    }
    QVERIFY2(wholeTicks > 20, qPrintable(QString::number(wholeTicks)));
}

QTEST_APPLESS_MAIN(TestPollTick)
#include "tst_polltick.moc"
