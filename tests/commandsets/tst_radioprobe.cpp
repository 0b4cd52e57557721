// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radioprobe.h"
#include "scriptedline.h"

#include <QTest>

#include <optional>
#include <string>

// Telling an ASCII radio's set and model from its answers to "ID;" and "FA;", and the look that
// asks them on a scripted line.
class TestRadioProbe : public QObject
{
    Q_OBJECT

private slots:
    void recogniseAscii_data();
    void recogniseAscii();
    void probeAsks_data();
    void probeAsks();
};

namespace {

// "Yaesu CAT radio, FT-991A, 38400 8N2, RTS low", or "none".
QString describe(const std::optional<FoundRadio>& radio)
{
    if (!radio)
        return "none";
    const std::string_view set = catSetName(radio->set);
    return QStringList{QString::fromUtf8(set.data(), static_cast<qsizetype>(set.size())),
                       radio->model.empty() ? "no model" : QString::fromStdString(radio->model),
                       QString("%1 8N%2").arg(radio->line.bitsPerSecond).arg(radio->line.stopBits),
                       radio->line.raiseRts ? "RTS raised" : "RTS low"}
        .join(", ");
}

} // namespace

void TestRadioProbe::recogniseAscii_data()
{
    QTest::addColumn<QString>("id"); // "-": the radio gave no ID
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<int>("bitsPerSecond");
    QTest::addColumn<bool>("raiseRts");
    QTest::addColumn<QString>("found");

    QTest::newRow("FT-991A") << "ID0670;"
                             << "FA014074000;" << 38400 << false
                             << "Yaesu CAT radio, FT-991A, 38400 8N2, RTS low";
    QTest::newRow("FT-450, eight digits")
        << "ID0241;"
        << "FA14074000;" << 4800 << true << "Yaesu CAT radio, FT-450, 4800 8N2, RTS raised";
    QTest::newRow("TS-590SG") << "ID023;"
                              << "FA00014074000;" << 115200 << false
                              << "Kenwood CAT radio, TS-590SG, 115200 8N1, RTS low";
    QTest::newRow("Kenwood at 4800")
        << "ID024;"
        << "FA00014074000;" << 4800 << false << "Kenwood CAT radio, TS-890S, 4800 8N2, RTS low";
    QTest::newRow("Kenwood with RTS raised")
        << "ID019;"
        << "FA00014074000;" << 19200 << true << "Kenwood CAT radio, TS-2000, 19200 8N1, RTS raised";

    // An ID is only a model within the set the frequency answer shows: a radio copying another
    // maker's ID is still read by its own set.
    QTest::newRow("Kenwood's ID, Yaesu's frequency")
        << "ID020;"
        << "FA014074000;" << 38400 << false << "Yaesu CAT radio, no model, 38400 8N2, RTS low";
    QTest::newRow("Yaesu's ID, Kenwood's frequency")
        << "ID0670;"
        << "FA00014074000;" << 38400 << false << "Kenwood CAT radio, no model, 38400 8N1, RTS low";
    QTest::newRow("unknown ID") << "ID9999;"
                                << "FA014074000;" << 38400 << false
                                << "Yaesu CAT radio, no model, 38400 8N2, RTS low";
    QTest::newRow("no ID, Yaesu") << "-"
                                  << "FA014074000;" << 19200 << false
                                  << "Yaesu CAT radio, no model, 19200 8N2, RTS low";
    QTest::newRow("no ID, Kenwood")
        << "-"
        << "FA00014074000;" << 19200 << false << "Kenwood CAT radio, no model, 19200 8N1, RTS low";

    QTest::newRow("ten digits") << "ID0670;"
                                << "FA0014074000;" << 38400 << false << "none";
    QTest::newRow("twelve digits") << "ID023;"
                                   << "FA000014074000;" << 38400 << false << "none";
}

void TestRadioProbe::recogniseAscii()
{
    QFETCH(QString, id);
    QFETCH(QString, frequency);
    QFETCH(int, bitsPerSecond);
    QFETCH(bool, raiseRts);
    QFETCH(QString, found);

    const std::optional<std::string> idAnswer =
        id == "-" ? std::nullopt : std::optional(id.toStdString());
    // The look runs with two stop bits whatever the set; the radio found keeps its own.
    const LineSettings probedAt{bitsPerSecond, 2, raiseRts};
    QCOMPARE(describe(::recogniseAscii(idAnswer, frequency.toStdString(), probedAt)), found);
}

void TestRadioProbe::probeAsks_data()
{
    QTest::addColumn<QStringList>("replies"); // to "ID;" and "FA;"; "-" stays quiet
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("found");

    const QString ft991a = "Yaesu CAT radio, FT-991A, 38400 8N2, RTS low";
    QTest::newRow("Yaesu") << QStringList{"ID0670;", "FA014074000;"} << QStringList{"ID;", "FA;"}
                           << true << ft991a;
    // Nothing at this speed: the frequency is not worth a second wait.
    QTest::newRow("silent") << QStringList{} << QStringList{"ID;"} << false << "none";
    // "?;" is an answer at the right speed from a radio without "ID;".
    QTest::newRow("ID refused") << QStringList{"?;", "FA00014074000;"} << QStringList{"ID;", "FA;"}
                                << true << "Kenwood CAT radio, no model, 38400 8N1, RTS low";
    QTest::newRow("no frequency") << QStringList{"ID0670;", "-"} << QStringList{"ID;", "FA;"}
                                  << true << "none";
    QTest::newRow("frequency refused")
        << QStringList{"ID0670;", "?;"} << QStringList{"ID;", "FA;"} << true << "none";
}

void TestRadioProbe::probeAsks()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, commands);
    QFETCH(bool, answered);
    QFETCH(QString, found);

    ScriptedLine line;
    QVERIFY(!line.open());
    for (const QString& reply : replies) {
        if (reply == "-")
            line.stayQuiet();
        else
            line.answer(reply.toStdString());
    }
    const ProbeResult result = probe(line, ProbeStep{{38400, 2, false}});
    QCOMPARE(line.log().at(1), std::string("settings 38400 2 rts-low"));
    QStringList written;
    for (const std::string& command : line.commands())
        written << QString::fromStdString(command);
    QCOMPARE(written, commands);
    QCOMPARE(result.answered, answered);
    QCOMPARE(describe(result.found), found);
}

QTEST_GUILESS_MAIN(TestRadioProbe)
#include "tst_radioprobe.moc"
