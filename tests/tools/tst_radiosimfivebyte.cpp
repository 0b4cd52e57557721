// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The simulated five-byte radio without a pseudo-terminal: every five bytes heard at its settings
// are one command, a block left incomplete for 200 ms is dropped unless --keep-incomplete, and
// only the read of frequency and mode is answered.
#include "options.h"
#include "radiooptions.h"
#include "scriptcommand.h"
#include "transceiver.h"

#include <QTest>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

QString hex(const std::string& bytes)
{
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex(' ').toUpper());
}

} // namespace

class TestRadioSimFiveByte : public QObject
{
    Q_OBJECT

private slots:
    void blocksAreCutAndTheReadAnswered_data();
    void blocksAreCutAndTheReadAnswered();
    void optionsForOtherRadiosAreRefused();
};

void TestRadioSimFiveByte::blocksAreCutAndTheReadAnswered_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("script");
    // Pieces heard at the radio's settings, "+MS " before one that comes so many milliseconds
    // after the piece before it.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("heard"); // each block as heard, then its answer or "-"

    // The display's read, padded with bytes that are reads too.
    const QString read = "F7 F7 F7 F7 03";
    QTest::newRow("the read: BCD in tens of hertz, then the mode")
        << "--radio ft817" << QStringList{"freq 14.074", "mode USB"} << QStringList{read}
        << QStringList{"F7 F7 F7 F7 03 > 01 40 74 00 01"};
    QTest::newRow("above 100 MHz, FM")
        << "--radio ft897" << QStringList{"freq 145.5", "mode FM"} << QStringList{read}
        << QStringList{"F7 F7 F7 F7 03 > 14 55 00 00 08"};
    QTest::newRow("data modes read as DIG")
        << "--radio ft857" << QStringList{"mode USB-D"} << QStringList{read}
        << QStringList{"F7 F7 F7 F7 03 > 01 40 70 00 0A"};
    QTest::newRow("a block in pieces, and two in one")
        << "--radio ft817" << QStringList{} << QStringList{"F7 F7", "F7 F7 03 F7 F7", "F7 F7 03"}
        << QStringList{"F7 F7 F7 F7 03 > 01 40 70 00 02", "F7 F7 F7 F7 03 > 01 40 70 00 02"};
    QTest::newRow("any other opcode: carried out or not, never answered")
        << "--radio ft817" << QStringList{} << QStringList{"00 00 00 00 00 00 00 00 00 88"}
        << QStringList{"00 00 00 00 00 > -", "00 00 00 00 88 > -"};
    // The manuals allow up to 200 ms between the bytes of a block.
    QTest::newRow("a block left incomplete for 200 ms is dropped")
        << "--radio ft817" << QStringList{} << QStringList{"3B 46 52", "+250 " + read}
        << QStringList{"F7 F7 F7 F7 03 > 01 40 70 00 02"};
    QTest::newRow("one whose bytes come within 200 ms is not")
        << "--radio ft817" << QStringList{} << QStringList{"3B 46 52", "+150 " + read}
        << QStringList{"3B 46 52 F7 F7 > -"};
    QTest::newRow("--keep-incomplete: kept however long it waits")
        << "--radio ft817 --keep-incomplete" << QStringList{}
        << QStringList{"3B 46 52", "+5000 " + read} << QStringList{"3B 46 52 F7 F7 > -"};
    QTest::newRow("ignore FA: the read goes unanswered")
        << "--radio ft817" << QStringList{"ignore FA"} << QStringList{read}
        << QStringList{"F7 F7 F7 F7 03 > -"};
}

void TestRadioSimFiveByte::blocksAreCutAndTheReadAnswered()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, script);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, heard);
    Transceiver transceiver = radioOf(radio);
    for (const QString& line : script) {
        const ParsedLine parsed = parseScriptLine(line.toStdString());
        QVERIFY2(parsed.command, qPrintable(line));
        transceiver.apply(*parsed.command);
    }
    const LineSettings line = transceiver.preset().line;
    Clock::time_point at = Clock::time_point{} + 1h;
    QStringList got;
    for (QString piece : pieces) {
        if (piece.startsWith('+')) {
            const qsizetype space = piece.indexOf(' ');
            at += std::chrono::milliseconds(piece.mid(1, space - 1).toInt());
            piece = piece.mid(space + 1);
        }
        const std::string bytes = QByteArray::fromHex(piece.toLatin1()).toStdString();
        for (const Exchange& exchange : transceiver.hearLine(bytes, line, at).exchanges)
            got << hex(exchange.command) + " > " + (exchange.reply ? hex(*exchange.reply) : "-");
    }
    QCOMPARE(got, heard);
}

void TestRadioSimFiveByte::optionsForOtherRadiosAreRefused()
{
    const auto error = [](std::vector<std::string_view> arguments) {
        arguments.insert(arguments.begin(), {"--link", "r"});
        return QString::fromStdString(parseOptions(arguments).error);
    };
    QVERIFY(error({"--radio", "ic7300", "--keep-incomplete"}).contains("five-byte radios"));
    QVERIFY(error({"--radio", "ft817", "--ok-main-sub"}).contains("CI-V radios"));
    QVERIFY(error({"--radio", "ft857", "--speed", "9600", "--keep-incomplete"}).isEmpty());
}

QTEST_GUILESS_MAIN(TestRadioSimFiveByte)
#include "tst_radiosimfivebyte.moc"
