// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Yaesu's five-byte set on a scripted line: the answer taken apart, the look that takes a device
// for such a radio only on two answers alike, and the tick.
#include "fivebyteset.h"
#include "radioprobe.h"
#include "scriptedline.h"
#include "tickwords.h"

#include <QTest>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Bytes from their hexadecimal: "01 40 74 00 01".
std::string bytes(const QString& hex)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the spaces between pairs
    // drop out and "01 40 74 00 01" becomes five bytes.
    return QByteArray::fromHex(hex.toLatin1()).toStdString();
}

// The five bytes the set writes for every read, held as a std::string so they compare directly
// with what the scripted line logged as commands.
const std::string theRead = std::string(fiveByteRead);
// 14.074 MHz USB, as an FT-817 answers it.
const QString at14074 = QStringLiteral("01 40 74 00 01");

} // namespace

// Each _data slot adds one row per case; Qt then runs the slot of the same name once for each row,
// and that slot fetches the row's columns with QFETCH.
class TestFiveByteSet : public QObject
{
    Q_OBJECT

private slots:
    void answerIsTakenApart_data();
    void answerIsTakenApart();
    void lookTakesOnlyARadio_data();
    void lookTakesOnlyARadio();
    void tickReadsFrequencyAndMode_data();
    void tickReadsFrequencyAndMode();
};

void TestFiveByteSet::answerIsTakenApart_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("taken"); // "hertz mode", "hertz ?" for an unknown mode byte

    // The first four bytes are BCD digits counting tens of hertz: 01 40 74 00 gives 01407400,
    // times ten 14074000. The fifth byte picks the mode.
    QTest::newRow("14.074 MHz USB") << at14074 << "14074000 USB";
    QTest::newRow("432.1 MHz FM-N, the 100 MHz digit first") << "43 21 00 00 88"
                                                             << "432100000 FM-N";
    QTest::newRow("1.8 MHz CW-R") << "00 18 00 00 03"
                                  << "1800000 CW-R";
    QTest::newRow("DIG") << "00 70 74 00 0A"
                         << "7074000 DIG";
    QTest::newRow("mode byte no table knows") << "01 40 74 00 7F"
                                              << "14074000 ?";
    // The low nibble of 4A is no decimal digit, so the whole answer is refused rather than read in
    // part.
    QTest::newRow("a nibble that is no digit") << "01 4A 74 00 01"
                                               << "none";
    // No radio answers so: the read's padding is no BCD digit.
    QTest::newRow("the read itself, from a line that echoes") << "F7 F7 F7 F7 03"
                                                              << "none";
    // Only exactly five bytes are taken apart; four or six give nothing.
    QTest::newRow("four bytes") << "01 40 74 00"
                                << "none";
    QTest::newRow("six bytes") << "01 40 74 00 01 01"
                               << "none";
}

void TestFiveByteSet::answerIsTakenApart()
{
    QFETCH(QString, answer);
    QFETCH(QString, taken);
    const auto result = takeFiveByteAnswer(bytes(answer));
    // One string covers all three outcomes: "none" when nothing was taken, "?" when the frequency
    // was read but no mode matched the byte.
    QString said = "none";
    if (result) {
        said = QString::number(result->hertz) + ' ' +
               (result->mode ? QString::fromLatin1(result->mode->modeText) : QString("?"));
    }
    QCOMPARE(said, taken);
}

void TestFiveByteSet::lookTakesOnlyARadio_data()
{
    QTest::addColumn<QStringList>("answers"); // to each read in turn; "-" for none
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("reads"); // how many reads the look sent

    // The second read is sent only after the first answer was taken apart, which is why that row
    // needs two reads.
    QTest::newRow("radio: the same answer twice")
        << QStringList{at14074, at14074} << true << true << 2;
    // A device that sends five random bytes to everything: valid BCD by chance, not twice alike.
    QTest::newRow("random bytes") << QStringList{"01 40 74 00 01", "52 19 80 33 04"} << true
                                  << false << 2;
    QTest::newRow("second answer missing") << QStringList{at14074, "-"} << true << false << 2;
    // When the first answer cannot be taken apart, the look stops after one read.
    QTest::newRow("no BCD: not asked again")
        << QStringList{"9F 40 74 00 01", "9F 40 74 00 01"} << true << false << 1;
    QTest::newRow("unknown mode byte: not asked again")
        << QStringList{"01 40 74 00 55", "01 40 74 00 55"} << true << false << 1;
    // The line's own read coming back counts as no answer at all, so answered is false.
    QTest::newRow("echo of the read")
        << QStringList{"F7 F7 F7 F7 03", "F7 F7 F7 F7 03"} << false << false << 1;
    QTest::newRow("more than five bytes")
        << QStringList{"01 40 74 00 01 3F 3B", at14074} << false << false << 1;
    QTest::newRow("silent") << QStringList{"-", "-"} << false << false << 1;
}

void TestFiveByteSet::lookTakesOnlyARadio()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, answered);
    QFETCH(bool, found);
    QFETCH(int, reads);
    ScriptedLine line;
    // The line must open before answers are queued; a false value from open() means it did.
    QVERIFY(!line.open());
    for (const QString& answer : answers)
        answer == "-" ? line.stayQuiet() : line.answer(bytes(answer));
    const ProbeResult result =
        probe(line, ProbeStep{settingsFor(CatSet::FiveByte, 4800, false), ProbeKind::FiveByte});
    QCOMPARE(result.answered, answered);
    QCOMPARE(result.found.has_value(), found);
    QCOMPARE(line.commands(), (std::vector<std::string>(std::size_t(reads), theRead)));
    // No "rts" entry in the log means the look never raised RTS.
    QVERIFY(std::ranges::find(line.log(), "rts") == line.log().end());
    if (found) {
        QCOMPARE(result.found->set, CatSet::FiveByte);
        // The found line keeps the two stop bits the look ran with.
        QCOMPARE(result.found->line, (LineSettings{4800, 2, false}));
        QCOMPARE(radioName(*result.found), std::string("Yaesu FT-817/857/897"));
    }
}

void TestFiveByteSet::tickReadsFrequencyAndMode_data()
{
    QTest::addColumn<QString>("answer"); // "-" for none
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<int>("quietMs"); // before the next tick
    // The expected wait after a tick that got no whole answer, as whole milliseconds.
    const int quietMs = static_cast<int>(probeQuiet.count());

    // The frequency is shown in MHz with six decimals: 14074000 Hz becomes 14.074000.
    QTest::newRow("14.074 MHz USB") << at14074 << "VFO 14.074000 USB/not cw"
                                    << "" << 0;
    QTest::newRow("CW-N") << "00 70 30 00 82"
                          << "VFO 7.030000 CW-N/CW"
                          << "" << 0;
    // A mode byte that matches nothing still gives the frequency; the mode is left empty and named
    // as unreadable.
    QTest::newRow("unknown mode byte: the frequency, no mode, and said") << "01 40 74 00 7F"
                                                                         << "VFO 14.074000 /"
                                                                         << "the mode" << 0;
    // An unanswered read may have left the radio holding part of a block: quiet first.
    QTest::newRow("silent") << "-"
                            << ""
                            << "" << quietMs;
    // Two bytes of five are treated as silence, quiet wait included.
    QTest::newRow("half an answer") << "01 40"
                                    << ""
                                    << "" << quietMs;
}

void TestFiveByteSet::tickReadsFrequencyAndMode()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(QString, unreadable);
    QFETCH(int, quietMs);
    ScriptedLine line;
    QVERIFY(!line.open());
    // The line is set up the way the found radio's settings leave it.
    line.configure(LineSettings{4800, 2, false});
    answer == "-" ? line.stayQuiet() : line.answer(bytes(answer));
    FiveByteSet set;
    std::vector<TickAnswers> early;
    const TickAnswers answers =
        set.tick(line, [&early](const TickAnswers& told) { early.push_back(told); });
    QCOMPARE(tickWords(answers).join(' '), shown);
    QCOMPARE(QString::fromLatin1(answers.unreadable), unreadable);
    // No row here refuses; refused stays false throughout.
    QVERIFY(!answers.refused);
    QCOMPARE(set.quietBeforeNextTick(), std::chrono::milliseconds(quietMs));
    // The read and nothing else, RTS left low.
    QCOMPARE(line.commands(), (std::vector<std::string>{theRead}));
    QVERIFY(std::ranges::find(line.log(), "rts") == line.log().end());
    if (answers.frequency)
        QCOMPARE(early.size(), std::size_t(1));
}

// QTEST_GUILESS_MAIN needs only a QCoreApplication. The .moc include holds the meta-object code
// for a Q_OBJECT class declared inside a .cpp.
QTEST_GUILESS_MAIN(TestFiveByteSet)
#include "tst_fivebyteset.moc"
