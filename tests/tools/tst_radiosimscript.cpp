// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The simulator's script language, the runner that paces it and the command line.
#include "options.h"
#include "scriptcommand.h"
#include "scriptrunner.h"

#include <QTest>

#include <array>
#include <utility>
#include <vector>

namespace {

using Clock = ScriptRunner::Clock;
using std::chrono::milliseconds;
// A fixed start time one hour after the clock's epoch, so every pacing test works from the same
// instant and offsets such as t0 + 3000 ms are exact rather than depending on the real clock.
const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours{1};

// Renders an optional command as its script line through describe, or as "(none)" when it is
// empty, so that results from the parser and from next() can be compared as plain strings,
// including the case where nothing comes back.
QString text(const std::optional<ScriptCommand>& command)
{
    return command ? QString::fromStdString(describe(*command)) : QStringLiteral("(none)");
}

// Parses a whole script and keeps only its commands, dropping any errors; the scripts passed in by
// the runner tests are all valid, so nothing is lost.
std::vector<ScriptCommand> commandsOf(std::string_view script)
{
    ParsedScript parsed = parseScript(script);
    return parsed.commands;
}

} // namespace

// Each slot ending in _data fills a QtTest table, and QtTest runs the slot of the same name once
// for every row, reading the columns with QFETCH.
class TestRadioSimScript : public QObject
{
    Q_OBJECT

private slots:
    void goodLines_data();
    void goodLines();
    void megahertzAreExact_data();
    void megahertzAreExact();
    void badLines_data();
    void badLines();
    void scriptReportsEveryBadLineByNumber();
    void waitHoldsBackTheLinesAfterIt();
    void loopStartsOverButNeverWithoutAWait();
    void stdinLinesArriveInPieces();
    void options_data();
    void options();
    void radioOptions_data();
    void radioOptions();
    void usageNamesEveryRadio();
};

void TestRadioSimScript::goodLines_data()
{
    // Each line against the command it makes, written back as its plain script line.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("command");

    // Frequencies come back with exactly six decimals, so 14.07 is written as 14.070000.
    QTest::newRow("freq") << "freq 14.07"
                          << "freq 14.070000";
    // Leading space, capitals and a trailing # comment are all dropped; the command name is
    // matched without regard to case.
    QTest::newRow("capitals and comment") << "  FREQ 14.070000   # 20 m data"
                                          << "freq 14.070000";
    QTest::newRow("freqa") << "freqa 1.8"
                           << "freqa 1.800000";
    QTest::newRow("freqb above 100 MHz") << "freqb 144.2"
                                         << "freqb 144.200000";
    QTest::newRow("vfo b") << "vfo b"
                           << "vfo B";
    // A single digit after mode stays a raw mode code, and a known name such as usb is
    // upper-cased; a code with no name, such as 8 or Z, is still accepted.
    QTest::newRow("mode digit stays a code") << "mode 3"
                                             << "mode 3";
    QTest::newRow("mode name") << "mode usb"
                               << "mode USB";
    QTest::newRow("mode CR-R") << "mode cr-r"
                               << "mode CR-R";
    QTest::newRow("mode FSK-R") << "mode FSK-R"
                                << "mode FSK-R";
    QTest::newRow("mode without name") << "mode 8"
                                       << "mode 8";
    QTest::newRow("mode letter stays a code") << "mode d"
                                              << "mode D";
    QTest::newRow("mode data name") << "mode psk-r"
                                    << "mode PSK-R";
    QTest::newRow("mode letter without name") << "mode Z"
                                              << "mode Z";
    QTest::newRow("freq 23 cm") << "freq 1296.2"
                                << "freq 1296.200000";
    QTest::newRow("ignore") << "ignore md"
                            << "ignore MD";
    // The commands named after refuse or ignore come back in table order, FR FA FB MD, not in the
    // order typed, and in upper case.
    QTest::newRow("refuse two, in table order") << "refuse MD fr"
                                                << "refuse FR MD";
    QTest::newRow("answer all") << "answer all"
                                << "answer all";
    // Naming all four commands collapses to "all", so describe never lists the whole set.
    QTest::newRow("all four named") << "ignore FR FA FB MD"
                                    << "ignore all";
    QTest::newRow("silent on") << "silent on"
                               << "silent on";
    // On and off are matched without regard to case and always written back in lower case.
    QTest::newRow("silent OFF") << "silent OFF"
                                << "silent off";
    QTest::newRow("delay") << "delay 250"
                           << "delay 250";
    QTest::newRow("delay range") << "delay 5-260"
                                 << "delay 5-260";
    // A delay range whose two ends are equal is written back as a single delay.
    QTest::newRow("delay range of one value") << "delay 7-7"
                                              << "delay 7";
    QTest::newRow("garbage") << "garbage"
                             << "garbage";
    QTest::newRow("partial") << "partial"
                             << "partial";
    QTest::newRow("partial count") << "partial 5"
                                   << "partial 5";
    QTest::newRow("wait whole") << "wait 3"
                                << "wait 3";
    QTest::newRow("wait fraction") << "wait 0.25"
                                   << "wait 0.25";
    QTest::newRow("hangup") << "hangup"
                            << "hangup";
    QTest::newRow("quit") << "quit\t"
                          << "quit";
    // Blank lines and comment-only lines give no command and also no error, which goodLines checks
    // through the empty error.
    QTest::newRow("blank") << "   "
                           << "(none)";
    QTest::newRow("comment only") << "# the 160 m row"
                                  << "(none)";
}

// Checks three things: there is no error, the command reads back as the expected line, and that
// line, parsed again, gives an equal command, so verbose output can be pasted back into a script.
void TestRadioSimScript::goodLines()
{
    QFETCH(QString, line);
    QFETCH(QString, command);
    const ParsedLine parsed = parseScriptLine(line.toStdString());
    QCOMPARE(QString::fromStdString(parsed.error), QString());
    QCOMPARE(text(parsed.command), command);
    if (parsed.command) // what --verbose prints reads back as the same command
        QVERIFY(parseScriptLine(describe(*parsed.command)).command == parsed.command);
}

// Decimal megahertz must turn into whole hertz with no rounding. For example, "144.2" is 144 whole
// megahertz, or 144,000,000 Hz, plus .2 MHz, or 200,000 Hz, which gives 144,200,000. Six decimals
// is the finest step, one hertz. Eleven digits is the largest value accepted, since twelve digits
// fail in badLines.
void TestRadioSimScript::megahertzAreExact_data()
{
    QTest::addColumn<QString>("megahertz");
    QTest::addColumn<qulonglong>("hertz");
    QTest::newRow("band edge") << "1.8" << 1'800'000ULL;
    QTest::newRow("six decimals") << "3.999999" << 3'999'999ULL;
    QTest::newRow("one hertz") << "0.000001" << 1ULL;
    QTest::newRow("no whole part") << ".5" << 500'000ULL;
    QTest::newRow("above 100 MHz") << "144.2" << 144'200'000ULL;
    QTest::newRow("eleven digits") << "99999.999999" << 99'999'999'999ULL;
}

void TestRadioSimScript::megahertzAreExact()
{
    QFETCH(QString, megahertz);
    QFETCH(qulonglong, hertz);
    // value_or(0) turns a failed parse into 0, which no row expects, so a rejection shows up as a
    // mismatch instead of a crash.
    QCOMPARE(parseMegahertz(megahertz.toStdString()).value_or(0), hertz);
}

// The complaint column is only a prefix of the error text, so each row pins down which command
// complained without fixing the rest of the wording.
void TestRadioSimScript::badLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("complaint");

    QTest::newRow("unknown") << "frequency 14.07"
                             << "unknown command \"frequency\"";
    QTest::newRow("freq bare") << "freq"
                               << "freq needs";
    // Seven decimals would ask for a step finer than one hertz, so the line is refused instead of
    // rounded.
    QTest::newRow("freq seven decimals") << "freq 14.0700001"
                                         << "freq needs";
    QTest::newRow("freq word") << "freq abc"
                               << "freq needs";
    QTest::newRow("freq negative") << "freq -1"
                                   << "freq needs";
    QTest::newRow("freq twelve digits") << "freqa 100000"
                                        << "freqa needs";
    QTest::newRow("freq two values") << "freqb 14.07 7.04"
                                     << "freqb needs";
    QTest::newRow("vfo C") << "vfo C"
                           << "vfo needs";
    // A mode code is a single digit or letter, and names must be known ones, so "10", "SSB" and
    // "DD" all fail.
    QTest::newRow("mode 10") << "mode 10"
                             << "mode needs";
    QTest::newRow("mode SSB") << "mode SSB"
                              << "mode needs";
    QTest::newRow("mode two letters") << "mode DD"
                                      << "mode needs";
    QTest::newRow("ignore bare") << "ignore"
                                 << "ignore needs";
    QTest::newRow("refuse a command the display never sends") << "refuse IF"
                                                              << "refuse needs";
    QTest::newRow("answer with a semicolon") << "answer MD;"
                                             << "answer needs";
    QTest::newRow("silent maybe") << "silent maybe"
                                  << "silent needs";
    QTest::newRow("delay fraction") << "delay 2.5"
                                    << "delay needs";
    // 60000 ms is the largest delay, matching the bound that --delay reports; ranges must run
    // upward and have both ends.
    QTest::newRow("delay too long") << "delay 60001"
                                    << "delay needs";
    QTest::newRow("delay range backwards") << "delay 260-5"
                                           << "delay needs";
    QTest::newRow("delay range open") << "delay 5-"
                                      << "delay needs";
    QTest::newRow("partial word") << "partial x"
                                  << "partial takes";
    QTest::newRow("partial too many") << "partial 100"
                                      << "partial takes";
    QTest::newRow("wait bare") << "wait"
                               << "wait needs";
    QTest::newRow("wait negative") << "wait -1"
                                   << "wait needs";
    // A wait finer than a whole millisecond, such as 1.0001 s, is refused.
    QTest::newRow("wait below a millisecond") << "wait 1.0001"
                                              << "wait needs";
    QTest::newRow("garbage argument") << "garbage now"
                                      << "garbage takes no argument";
    QTest::newRow("quit argument") << "quit 1"
                                   << "quit takes no argument";
}

void TestRadioSimScript::badLines()
{
    QFETCH(QString, line);
    QFETCH(QString, complaint);
    const ParsedLine parsed = parseScriptLine(line.toStdString());
    // A bad line must give no command at all, not a partial one.
    QVERIFY(!parsed.command);
    // QVERIFY2 prints the actual error text when the prefix does not match.
    QVERIFY2(QString::fromStdString(parsed.error).startsWith(complaint), parsed.error.c_str());
}

void TestRadioSimScript::scriptReportsEveryBadLineByNumber()
{
    const ParsedScript script = parseScript("# tune\nfreq 7.04\n\nvfo C\nmode CW\nsing\n");
    QCOMPARE(script.commands.size(), std::size_t{2});
    QCOMPARE(describe(script.commands[1]), std::string("mode CW"));
    QCOMPARE(script.errors.size(), std::size_t{2});
    QCOMPARE(script.errors[0], std::string("line 4: vfo needs A or B"));
    QCOMPARE(script.errors[1], std::string("line 6: unknown command \"sing\""));
}

void TestRadioSimScript::waitHoldsBackTheLinesAfterIt()
{
    // Commands due at the same instant come out one per next() call. The wait itself is handed
    // out, and then nothing follows until its full length has passed, measured from the time the
    // wait was taken.
    ScriptRunner runner;
    runner.load(commandsOf("freq 7.04\nwait 3\nmode CW\n"), false);
    QCOMPARE(text(runner.next(t0)), QStringLiteral("freq 7.040000"));
    QCOMPARE(text(runner.next(t0)), QStringLiteral("wait 3"));
    QCOMPARE(text(runner.next(t0)), QStringLiteral("(none)"));
    // wakeAt gives the instant the running wait ends, so a caller can sleep until then instead of
    // polling.
    QVERIFY(runner.wakeAt(t0) == t0 + milliseconds{3000});
    // One millisecond early still gives nothing; the deadline is inclusive at exactly 3000 ms.
    QCOMPARE(text(runner.next(t0 + milliseconds{2999})), QStringLiteral("(none)"));
    QCOMPARE(text(runner.next(t0 + milliseconds{3000})), QStringLiteral("mode CW"));
    QCOMPARE(text(runner.next(t0 + milliseconds{3000})), QStringLiteral("(none)"));
    // With the script used up and no loop, wakeAt is empty.
    QVERIFY(!runner.wakeAt(t0 + milliseconds{3000})); // nothing left: sleep until input
}

void TestRadioSimScript::loopStartsOverButNeverWithoutAWait()
{
    ScriptRunner tour;
    // With looping on, once the last wait has run out, the next call starts again from the first
    // line.
    tour.load(commandsOf("freq 7.04\nwait 1\n"), true);
    QCOMPARE(text(tour.next(t0)), QStringLiteral("freq 7.040000"));
    QCOMPARE(text(tour.next(t0)), QStringLiteral("wait 1"));
    QCOMPARE(text(tour.next(t0 + milliseconds{1000})), QStringLiteral("freq 7.040000"));

    // Looping a script that never waits would keep the radio from answering for ever.
    ScriptRunner busy;
    // A wait of 0 counts as no wait. The runner hands out one pass, then stops the loop and
    // reports nothing to wake for, instead of spinning.
    busy.load(commandsOf("freq 7.04\nwait 0\n"), true);
    QVERIFY(busy.next(t0));
    QVERIFY(busy.next(t0));
    QCOMPARE(text(busy.next(t0)), QStringLiteral("(none)"));
    QVERIFY(!busy.wakeAt(t0));
}

void TestRadioSimScript::stdinLinesArriveInPieces()
{
    ScriptRunner runner;
    QVERIFY(runner.feed("fre").empty());
    QVERIFY(!runner.wakeAt(t0)); // half a line is nothing to do yet
    QVERIFY(runner.feed("q 7.04\nwait 2\nmo").empty());
    const std::vector<std::string> errors = runner.feed("de CW\nbogus\n");
    QCOMPARE(errors, std::vector<std::string>{"line 4: unknown command \"bogus\""});
    QCOMPARE(text(runner.next(t0)), QStringLiteral("freq 7.040000"));
    QCOMPARE(text(runner.next(t0)), QStringLiteral("wait 2"));
    // Lines fed while a wait is running join the queue behind it instead of jumping ahead.
    QVERIFY(runner.feed("vfo B\n").empty()); // queued behind the running wait
    QCOMPARE(text(runner.next(t0)), QStringLiteral("(none)"));
    QVERIFY(runner.feed("quit").empty());
    // finish parses any text still left without a line end, here "quit", and returns that text's
    // errors.
    QVERIFY(runner.finish().empty()); // the last line needs no line end
    const Clock::time_point later = t0 + milliseconds{2000};
    QCOMPARE(text(runner.next(later)), QStringLiteral("mode CW"));
    QCOMPARE(text(runner.next(later)), QStringLiteral("vfo B"));
    QCOMPARE(text(runner.next(later)), QStringLiteral("quit"));
    QCOMPARE(text(runner.next(later)), QStringLiteral("(none)"));
}

void TestRadioSimScript::options_data()
{
    // An empty error marks a row that must parse. Failing rows fill the remaining columns with
    // zeros and empty text, which options() never checks.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("driver");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("link");
    // The refuse and ignore options turn into script commands that run at power-on; the column
    // holds their described lines, joined by "; ".
    QTest::addColumn<QString>("powerOn"); // the script commands, one "; " apart

    // The Driver values are stored as int because the QTest columns are declared as int.
    const int tour = int(Driver::Tour), stdinDriver = int(Driver::Stdin);
    const int script = int(Driver::Script);
    // With no driver option, the tour runs and the delay is 5 ms.
    QTest::newRow("tour by default")
        << QStringList{"--link", "/tmp/radio"} << "" << tour << 5 << "/tmp/radio"
        << "";
    QTest::newRow("stdin, slow") << QStringList{"--link", "r", "--delay", "40", "--stdin"} << ""
                                 << stdinDriver << 40 << "r"
                                 << "";
    // For a delay range, options.delay holds the low end, 5 ms here.
    QTest::newRow("stdin, each answer 5 to 260 ms late")
        << QStringList{"--link", "r", "--delay", "5-260", "--stdin"} << "" << stdinDriver << 5
        << "r"
        << "";
    QTest::newRow("script") << QStringList{"--script", "s.txt", "-v", "--link", "r"} << "" << script
                            << 5 << "r"
                            << "";
    QTest::newRow("explicit tour") << QStringList{"--tour", "--link", "r"} << "" << tour << 5 << "r"
                                   << "";
    // Options are matched without regard to case and accept comma lists. The refuse command comes
    // before the ignore command, which is the order they were given here.
    QTest::newRow("a radio without MD, and one that leaves FB unanswered")
        << QStringList{"--link", "r", "--refuse", "md", "--ignore", "FB,MD"} << "" << tour << 5
        << "r"
        << "refuse MD; ignore FB MD";
    QTest::newRow("modem lines, a radio that needs RTS and keys on the lines")
        << QStringList{"--link", "r", "--modem-lines", "/tmp/l", "--needs-rts", "--keys-on-lines"}
        << "" << tour << 5 << "r"
        << "";
    // --needs-rts and --keys-on-lines are refused unless --modem-lines names a folder.
    QTest::newRow("needs RTS without modem lines")
        << QStringList{"--link", "r", "--needs-rts"} << "--needs-rts needs --modem-lines DIR" << 0
        << 0 << ""
        << "";
    QTest::newRow("keys on lines without modem lines")
        << QStringList{"--link", "r", "--keys-on-lines"}
        << "--keys-on-lines needs --modem-lines DIR" << 0 << 0 << ""
        << "";
    QTest::newRow("modem lines without a folder") << QStringList{"--link", "r", "--modem-lines"}
                                                  << "--modem-lines needs a value" << 0 << 0 << ""
                                                  << "";
    QTest::newRow("no link") << QStringList{"--stdin"} << "--link PATH is required" << 0 << 0 << ""
                             << "";
    QTest::newRow("link without path")
        << QStringList{"--link"} << "--link needs a value" << 0 << 0 << ""
        << "";
    QTest::newRow("bad delay") << QStringList{"--link", "r", "--delay", "soon"}
                               << "--delay needs whole milliseconds, 0 to 60000, or a range" << 0
                               << 0 << ""
                               << "";
    QTest::newRow("refuse without a command")
        << QStringList{"--link", "r", "--refuse"} << "--refuse needs a value" << 0 << 0 << ""
        << "";
    QTest::newRow("ignore a command the display never sends")
        << QStringList{"--link", "r", "--ignore", "IF"}
        << "--ignore needs FR, FA, FB or MD, or several with commas, or all" << 0 << 0 << ""
        << "";
    // Only one driver may be chosen, whichever two are given.
    QTest::newRow("two drivers") << QStringList{"--link", "r", "--stdin", "--tour"}
                                 << "choose one of --tour, --stdin and --script" << 0 << 0 << ""
                                 << "";
    QTest::newRow("unknown") << QStringList{"--link", "r", "--baud", "4800"}
                             << "unknown argument \"--baud\"" << 0 << 0 << ""
                             << "";
}

void TestRadioSimScript::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, driver);
    QFETCH(int, delayMs);
    QFETCH(QString, link);
    QFETCH(QString, powerOn);

    // The std::string copies must outlive the string_views built over them, because parseOptions
    // reads only the views.
    std::vector<std::string> owned;
    for (const QString& argument : arguments)
        owned.push_back(argument.toStdString());
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    const ParsedOptions parsed = parseOptions(views);
    QCOMPARE(QString::fromStdString(parsed.error), error);
    // For failing rows, only the error text is checked.
    if (!error.isEmpty())
        return;
    QCOMPARE(int(parsed.options.driver), driver);
    QCOMPARE(int(parsed.options.delay.count()), delayMs);
    QCOMPARE(QString::fromStdString(parsed.options.linkPath), link);
    QCOMPARE(parsed.options.verbose, arguments.contains("-v"));
    // indexOf returns -1 when --modem-lines is absent, and then the folder must be empty;
    // otherwise the folder is the argument right after it.
    const qsizetype lines = arguments.indexOf("--modem-lines");
    QCOMPARE(QString::fromStdString(parsed.options.lines.folder),
             lines < 0 ? QString() : arguments.at(lines + 1));
    QCOMPARE(parsed.options.lines.needsRts, arguments.contains("--needs-rts"));
    QCOMPARE(parsed.options.lines.keysOnLines, arguments.contains("--keys-on-lines"));
    // Only the script driver reads a script path, so the path is checked only for that driver.
    if (parsed.options.driver == Driver::Script)
        QCOMPARE(parsed.options.scriptPath, std::string("s.txt"));
    QStringList commands;
    for (const ScriptCommand& command : parsed.options.powerOn)
        commands << QString::fromStdString(describe(command));
    QCOMPARE(commands.join("; "), powerOn);

    const std::vector<std::string_view> help{"--help"};
    // --help on its own parses with no error and sets help, even though --link is missing; this is
    // checked for every row.
    QVERIFY(parseOptions(help).error.empty() && parseOptions(help).options.help);
}

void TestRadioSimScript::radioOptions_data()
{
    // The radio as "name speed/stop bits", with the address and the CI-V options it has on.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("radio");

    // Without --radio, the preset is ts480 at 9600 bits per second with one stop bit.
    QTest::newRow("default") << QStringList{} << "ts480 9600/1";
    QTest::newRow("preset") << QStringList{"--radio", "ft991a"} << "ft991a 38400/2";
    QTest::newRow("older Yaesu") << QStringList{"--radio", "ft950"} << "ft950 4800/2";
    QTest::newRow("CI-V preset") << QStringList{"--radio", "ic7300"} << "ic7300 115200/1 94 echo";
    QTest::newRow("dual receiver") << QStringList{"--radio", "ic7610"} << "ic7610 19200/1 98 echo";
    // --speed and --stop-bits override the preset even when given before --radio.
    QTest::newRow("speed and stop bits override, given first")
        << QStringList{"--speed", "4800", "--stop-bits", "2", "--radio", "ts590sg"}
        << "ts590sg 4800/2";
    QTest::newRow("every CI-V option")
        << QStringList{"--radio", "ic705",        "--address",    "0x5E",          "--echo",
                       "on",      "--transceive", "--collisions", "--no-data-mode"}
        << "ic705 19200/1 5E echo transceive collisions no-data-mode";
    QTest::newRow("echo off") << QStringList{"--radio", "ic7300", "--echo", "off"}
                              << "ic7300 115200/1 94";
    QTest::newRow("unknown radio")
        << QStringList{"--radio", "ts2000"}
        << "--radio needs one of ts590sg ts480 trusdx ft991a ft710 ft950 ic7300 ic705 ic7610 ft817 "
           "ft857 ft897";
    QTest::newRow("speed no display sets")
        << QStringList{"--speed", "1200"}
        << "--speed needs one of 4800 9600 19200 38400 57600 115200";
    QTest::newRow("speed not a number")
        << QStringList{"--speed", "fast"}
        << "--speed needs one of 4800 9600 19200 38400 57600 115200";
    QTest::newRow("three stop bits")
        << QStringList{"--stop-bits", "3"} << "--stop-bits needs 1 or 2";
    // A CI-V address must lie in 01 to DF, so E0 and 00 are both refused.
    QTest::newRow("address of the controllers")
        << QStringList{"--radio", "ic7300", "--address", "E0"}
        << "--address needs a CI-V address in hexadecimal, 01 to DF";
    QTest::newRow("address of all radios")
        << QStringList{"--radio", "ic7300", "--address", "00"}
        << "--address needs a CI-V address in hexadecimal, 01 to DF";
    QTest::newRow("echo maybe") << QStringList{"--radio", "ic7300", "--echo", "maybe"}
                                << "--echo needs on or off";
    // Any CI-V-only option is refused on an ASCII radio, whether that radio is chosen by name or
    // by default, and whether the option comes before or after --radio.
    QTest::newRow("a CI-V option on an ASCII radio")
        << QStringList{"--transceive", "--radio", "ft710"}
        << "--transceive is for the CI-V radios: ic7300 ic705 ic7610";
    QTest::newRow("a CI-V option on the default radio")
        << QStringList{"--echo", "on"} << "--echo is for the CI-V radios: ic7300 ic705 ic7610";
}

void TestRadioSimScript::radioOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, radio);

    // --link r comes first because the link is required; without it, every row would fail on that
    // instead.
    std::vector<std::string> owned{"--link", "r"};
    for (const QString& argument : arguments)
        owned.push_back(argument.toStdString());
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    const ParsedOptions parsed = parseOptions(views);
    if (!parsed.error.empty()) {
        QCOMPARE(QString::fromStdString(parsed.error), radio);
        return;
    }
    const RadioPreset& preset = parsed.options.radio;
    // The description is the preset name, then speed/stop bits, built the same way as the expected
    // column.
    QString described = QStringLiteral("%1 %2/%3")
                            .arg(QString::fromLatin1(preset.name.data(), preset.name.size()))
                            .arg(preset.line.bitsPerSecond)
                            .arg(preset.line.stopBits);
    if (preset.dialect == Dialect::Civ) {
        // The address is written as two hexadecimal digits padded with a leading zero and
        // upper-cased, so 0x5E reads back as 5E.
        described += QStringLiteral(" %1").arg(preset.civAddress, 2, 16, QChar('0')).toUpper();
        // The flags are appended in a fixed order, and dataModes is inverted so that only its
        // absence shows, as no-data-mode.
        const std::array<std::pair<bool, const char*>, 4> flags{
            {{preset.echo, "echo"},
             {preset.transceive, "transceive"},
             {preset.collisions, "collisions"},
             {!preset.dataModes, "no-data-mode"}}};
        for (const auto& [on, name] : flags) {
            if (on)
                described += ' ' + QString::fromLatin1(name);
        }
    }
    QCOMPARE(described, radio);
}

void TestRadioSimScript::usageNamesEveryRadio()
{
    // Each preset name must start an indented line of the usage text ("\n  name "), so adding a
    // preset without documenting it fails here; QVERIFY2 names the missing radio.
    const QString usage = QString::fromLatin1(usageText().data(), usageText().size());
    for (const RadioPreset& preset : radioPresets) {
        const QString name = QString::fromLatin1(preset.name.data(), preset.name.size());
        QVERIFY2(usage.contains("\n  " + name + ' '), qPrintable(name));
    }
}

// The test runs without a GUI application object. The .moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRadioSimScript)
#include "tst_radiosimscript.moc"
