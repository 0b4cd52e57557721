// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "scriptedline.h"
#include "tickwords.h"
#include "yaesuset.h"

#include <QTest>

#include <string>
#include <vector>

// Yaesu's set against a scripted radio: what a tick reads from the radio's answers, where it
// stops, and when it stops asking for the VFO.
class TestYaesuSet : public QObject
{
    Q_OBJECT

private slots:
    void tick_data();
    void tick();
    void frequencyShape_data();
    void frequencyShape();
    void vfoRefusal_data();
    void vfoRefusal();
    void answeredSeesEachExchange_data();
    void answeredSeesEachExchange();
};

namespace {

// Scripts one reply per command in turn; "-" stays quiet.
void script(ScriptedLine& line, const QStringList& replies)
{
    for (const QString& reply : replies) {
        if (reply == "-")
            line.stayQuiet();
        else
            line.answer(reply.toStdString());
    }
}

// "VFO B, 7.074000, CW-L/CW" for a whole tick; one that stopped ends with the command that went
// unanswered: "VFO A, time-out at FA; refused".
QString heard(const TickAnswers& answers, const CommandSet& set)
{
    QStringList parts = tickWords(answers);
    if (!answers.mode) {
        parts << "time-out at " + text(set.unansweredCommand(answers)) +
                     (answers.refused ? " refused" : "");
    }
    return parts.join(", ");
}

FoundRadio yaesu(const QString& model)
{
    return FoundRadio{CatSet::Yaesu, {38400, 2, false}, model.toStdString()};
}

} // namespace

void TestYaesuSet::tick_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("replies"); // to "VS;", the frequency command, "MD0;"
    QTest::addColumn<QString>("heard");
    QTest::addColumn<double>("megahertz"); // exact, where the frequency was answered

    const auto row = [](const char* name, const char* model, const QStringList& replies,
                        const QString& result, double megahertz = 0) {
        QTest::newRow(name) << model << replies << result << megahertz;
    };

    row("VFO A", "FTDX10", {"VS0;", "FA014074000;", "MD02;"}, "VFO A, 14.074000, USB/not cw",
        14.074);
    row("VFO B", "FTDX10", {"VS1;", "FB007030000;", "MD03;"}, "VFO B, 7.030000, CW-U/CW", 7.03);
    row("nine digits to the hertz", "FT-710", {"VS0;", "FA014074123;", "MD01;"},
        "VFO A, 14.074123, LSB/not cw", 14074123 / 1e6);
    row("70 cm", "FT-991A", {"?;", "FA430100000;", "MD04;"}, "VFO A, 430.100000, FM/not cw", 430.1);
    row("eight digits on the older radios", "FT-950", {"VS1;", "FB14074000;", "MD0C;"},
        "VFO B, 14.074000, DATA-U/not cw", 14.074);
    row("eight digits to the hertz", "FT-450D", {"VS0;", "FA03573500;", "MD07;"},
        "VFO A, 3.573500, CW-L/CW", 3.5735);

    // Kenwood's eleven digits are another set's answer, never this set's frequency.
    row("eleven digits", "FTDX10", {"VS0;", "FA00014074000;"}, "VFO A, time-out at FA;");
    row("ten digits", "FTDX10", {"VS0;", "FA0014074000;"}, "VFO A, time-out at FA;");
    row("seven digits", "FTDX10", {"VS0;", "FA1407400;"}, "VFO A, time-out at FA;");
    row("answer to the other VFO", "FTDX10", {"VS1;", "FA014074000;"}, "VFO B, time-out at FB;");
    row("Kenwood's VFO answer", "FTDX10", {"FR0;"}, "time-out at VS;");
    row("Kenwood's mode answer", "FTDX10", {"VS0;", "FA014074000;", "MD2;"},
        "VFO A, 14.074000, time-out at MD0;", 14.074);

    // Each code as the radios' references name it.
    struct Mode
    {
        const char* code;
        const char* heard;
    };
    for (const Mode& mode :
         {Mode{"1", "LSB/not cw"}, Mode{"2", "USB/not cw"}, Mode{"3", "CW-U/CW"},
          Mode{"4", "FM/not cw"}, Mode{"5", "AM/not cw"}, Mode{"6", "RTTY-L/not cw"},
          Mode{"7", "CW-L/CW"}, Mode{"8", "DATA-L/not cw"}, Mode{"9", "RTTY-U/not cw"},
          Mode{"A", "DATA-FM/not cw"}, Mode{"B", "FM-N/not cw"}, Mode{"C", "DATA-U/not cw"},
          Mode{"D", "AM-N/not cw"}, Mode{"F", "DATA-FM-N/not cw"}, Mode{"0", "/"}, Mode{"G", "/"},
          Mode{"e", "/"}, Mode{"?", "/"}}) {
        QTest::addRow("mode %s", mode.code)
            << "FTDX101D" << QStringList{"VS0;", "FA021074000;", QString("MD0%1;").arg(mode.code)}
            << QString("VFO A, 21.074000, ") + mode.heard << 21.074;
    }
    row("mode control character", "FTDX101D", {"VS0;", "FA021074000;", "MD0\t;"},
        "VFO A, 21.074000, time-out at MD0;", 21.074);

    // "E" is Yaesu's digital voice on the radios that have it, PSK on the others.
    for (const char* model : {"FT-991", "FT-991A"}) {
        QTest::addRow("mode E on the %s", model)
            << model << QStringList{"?;", "FA145500000;", "MD0E;"}
            << "VFO A, 145.500000, C4FM/not cw" << 145.5;
    }
    for (const char* model : {"FT-891", "FTDX10", "FT-710", ""}) {
        QTest::addRow("mode E on the '%s'", model)
            << model << QStringList{"VS0;", "FA014070000;", "MD0E;"}
            << "VFO A, 14.070000, PSK/not cw" << 14.07;
    }

    // The tick stops at the first time-out with what it has, and says why.
    row("silent", "FTDX10", {"-"}, "time-out at VS;");
    row("no frequency", "FTDX10", {"VS1;", "-"}, "VFO B, time-out at FB;");
    row("no mode", "FTDX10", {"VS0;", "FA014074000;", "-"}, "VFO A, 14.074000, time-out at MD0;",
        14.074);
    row("frequency refused", "FTDX10", {"VS0;", "?;"}, "VFO A, time-out at FA; refused");
    row("mode refused", "FTDX10", {"VS0;", "FA014074000;", "?;"},
        "VFO A, 14.074000, time-out at MD0; refused", 14.074);
}

void TestYaesuSet::tick()
{
    QFETCH(QString, model);
    QFETCH(QStringList, replies);
    QFETCH(QString, heard);
    QFETCH(double, megahertz);

    ScriptedLine line;
    script(line, replies);
    YaesuSet set(yaesu(model));
    const TickAnswers answers = set.tick(line);
    QCOMPARE(::heard(answers, set), heard);
    // Exact: the dial compares frequencies with band edges as doubles.
    if (answers.frequency)
        QVERIFY2(*answers.frequency == megahertz,
                 qPrintable(QString::number(*answers.frequency, 'g', 17)));
    // Nothing is asked past the first time-out, but "FA;" after a "VS;" left unanswered, to learn
    // whether the radio is there at all.
    const bool vfoUnanswered = !answers.vfo && !answers.refused;
    QCOMPARE(line.commands().size(), static_cast<std::size_t>(replies.size() + vfoUnanswered));
}

void TestYaesuSet::frequencyShape_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("answer"); // empty: none

    QTest::newRow("nine digits") << "FA;"
                                 << "FA014074000;"
                                 << "FA014074000;";
    QTest::newRow("eight digits") << "FB;"
                                  << "FB14074000;"
                                  << "FB14074000;";
    QTest::newRow("eleven digits") << "FA;"
                                   << "FA00014074000;"
                                   << "";
    QTest::newRow("eleven digits after a Yaesu answer") << "FA;"
                                                        << "FA014074000;FA00014074000;"
                                                        << "FA014074000;";
    QTest::newRow("the other VFO's") << "FB;"
                                     << "FA014074000;"
                                     << "";
}

void TestYaesuSet::frequencyShape()
{
    QFETCH(QString, command);
    QFETCH(QString, received);
    QFETCH(QString, answer);

    const std::string commandText = command.toStdString();
    const std::string receivedText = received.toStdString();
    const auto found = findAnswer(receivedText, yaesuFrequencyShape(commandText));
    QCOMPARE(found ? text(*found) : QString(), answer);
}

void TestYaesuSet::vfoRefusal_data()
{
    QTest::addColumn<QStringList>("replies"); // for every tick in turn
    QTest::addColumn<QStringList>("ticks");   // what each tick heard
    QTest::addColumn<QStringList>("commands");

    // The FT-891 and FT-991A have no "VS;": "FA;" reads their working VFO, and once it answers
    // after the refusal, no later tick spends a wait on "VS;".
    QTest::newRow("no VS") << QStringList{"?;", "FA014074000;", "MD02;", "FA014075000;", "MD02;"}
                           << QStringList{"VFO A, 14.074000, USB/not cw",
                                          "VFO A, 14.075000, USB/not cw"}
                           << QStringList{"VS;", "FA;", "MD0;", "FA;", "MD0;"};
    QTest::newRow("no VS, silent later")
        << QStringList{"?;", "FA014074000;", "MD02;", "-", "FA014074000;", "MD02;"}
        << QStringList{"VFO A, 14.074000, USB/not cw", "time-out at FA;",
                       "VFO A, 14.074000, USB/not cw"}
        << QStringList{"VS;", "FA;", "MD0;", "FA;", "FA;", "MD0;"};
    // A radio that answered "VS;" and refuses it now is busy after a band change, not without
    // it: the tick stops, and the next asks again.
    QTest::newRow("busy after answering VS")
        << QStringList{"VS1;", "FB007074000;", "MD0C;", "?;", "VS1;", "FB007075000;", "MD0C;"}
        << QStringList{"VFO B, 7.074000, DATA-U/not cw", "time-out at VS; refused",
                       "VFO B, 7.075000, DATA-U/not cw"}
        << QStringList{"VS;", "FB;", "MD0;", "VS;", "VS;", "FB;", "MD0;"};
    // Busy from the first tick: it refuses "FA;" too, so "VS;" is not given up.
    QTest::newRow("busy at the first tick")
        << QStringList{"?;", "?;", "VS1;", "FB007074000;", "MD0C;"}
        << QStringList{"time-out at VS; refused", "VFO B, 7.074000, DATA-U/not cw"}
        << QStringList{"VS;", "FA;", "VS;", "FB;", "MD0;"};
    // A "VS;" unanswered makes the tick ask "FA;" as well, only to learn whether the radio is
    // there; a silent radio answers neither.
    QTest::newRow("silent at first, then no VS")
        << QStringList{"-", "-", "?;", "FA014074000;", "MD02;", "FA014074000;", "MD02;"}
        << QStringList{"time-out at VS;", "VFO A, 14.074000, USB/not cw",
                       "VFO A, 14.074000, USB/not cw"}
        << QStringList{"VS;", "FA;", "VS;", "FA;", "MD0;", "FA;", "MD0;"};
    // A radio that ignores "VS;" and answers "FA;": nothing shown the first time, in case the
    // answer to "VS;" was only lost; given up the second, and its frequency shown.
    QTest::newRow("VS never answered, FA answered: given up after two ticks")
        << QStringList{"-",     "FA014074000;", "MD02;", "-", "FA014074000;",
                       "MD02;", "FA014075000;", "MD02;"}
        << QStringList{"time-out at VS;", "VFO A, 14.074000, USB/not cw",
                       "VFO A, 14.075000, USB/not cw"}
        << QStringList{"VS;", "FA;", "MD0;", "VS;", "FA;", "MD0;", "FA;", "MD0;"};
    // One that has answered "VS;" and goes silent is off or busy: nothing more is asked.
    QTest::newRow("silent after answering VS")
        << QStringList{"VS1;", "FB007074000;", "MD0C;", "-", "-"}
        << QStringList{"VFO B, 7.074000, DATA-U/not cw", "time-out at VS;", "time-out at VS;"}
        << QStringList{"VS;", "FB;", "MD0;", "VS;", "VS;"};
}

void TestYaesuSet::vfoRefusal()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, commands);

    ScriptedLine line;
    script(line, replies);
    YaesuSet set(yaesu("FT-991A"));
    QStringList got;
    for (qsizetype i = 0; i < ticks.size(); ++i)
        got << heard(set.tick(line), set);
    QCOMPARE(got, ticks);
    QStringList written;
    for (const std::string& command : line.commands())
        written << QString::fromStdString(command);
    QCOMPARE(written, commands);
}

void TestYaesuSet::answeredSeesEachExchange_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("seen");

    QTest::newRow("whole tick") << QStringList{"VS1;", "FB007074000;", "MD0C;"}
                                << QStringList{"VFO B, time-out at FB;",
                                               "VFO B, 7.074000, time-out at MD0;"};
    // "VFO A" is no answer of the radio's there: it goes over with the frequency alone.
    QTest::newRow("VS refused") << QStringList{"?;", "FA014074000;", "-"}
                                << QStringList{"VFO A, 14.074000, time-out at MD0;"};
    QTest::newRow("no frequency") << QStringList{"VS0;", "-"}
                                  << QStringList{"VFO A, time-out at FA;"};
    QTest::newRow("no VFO") << QStringList{"-"} << QStringList{};
    // Ignored "VS;": the second tick gives it up and shows its frequency, so tells it too.
    QTest::newRow("VS given up") << QStringList{"-", "FA014074000;", "MD02;",
                                                "-", "FA014074000;", "-"}
                                 << QStringList{"VFO A, 14.074000, time-out at MD0;"};
}

void TestYaesuSet::answeredSeesEachExchange()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, seen);

    ScriptedLine line;
    script(line, replies);
    YaesuSet set(yaesu("FT-991A"));
    QStringList got;
    // Two ticks: the second is told nothing unless the first left something to read.
    for (int tick = 0; tick < 2; ++tick)
        set.tick(line, [&](const TickAnswers& answers) { got << heard(answers, set); });
    QCOMPARE(got, seen);
}

QTEST_GUILESS_MAIN(TestYaesuSet)
#include "tst_yaesuset.moc"
