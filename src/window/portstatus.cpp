// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portstatus.h"

#include "openfailurewords.h"
#include "portsearch.h"
#include "rigserver.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString wallTime(RadioHearing::WallClock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count()).toString(QStringLiteral("HH:mm:ss"));
}

// A failure that only says the lost port has not come back yet.
bool stillGone(const OpenFailure& failure, const std::string& lostDevice)
{
    return failure.noPortFound() ||
           (failure.device == lostDevice && meansDeviceGone(failure.error));
}

// The user may not open the device: a reason the operator must act on (the dialout group).
bool noPermission(const OpenFailure& failure)
{
    return failure.error == EACCES || failure.error == EPERM;
}

// The tooltip names this many entries passed over, and counts the rest.
constexpr qsizetype passedOverNamed = 3;

// Whether a state's message opens a window: only where the operator must act. The events of an
// ordinary day have their message in the status line's tooltip alone.
enum class Opens {
    Never,
    Always,
    AtStart,     // while no port was open yet in this run: nothing could be opened at start
    AmongSeveral // the message is for a device that may not be the radio's, among several
};

// What the operator is told in each state of port 1: the status line's few words, whether the
// face then shows what the radio says now, the summary for the readouts' tooltip and the
// window's accessible description, the message in full (none where there is nothing to add),
// and whether that opens a window. The fields in braces are filled in from what the status
// knows (PortStatus::filled). While the port is open, the summary goes on with the devices
// passed over on the way and a rig server that went away.
struct StateRow
{
    PortStatus::Glance glance;
    const char* words;
    bool live;
    const char* summary;
    const char* message;
    Opens opens;
};

using enum PortStatus::Glance;
constexpr StateRow stateTable[] = {
    {Looking, QT_TRANSLATE_NOOP("PortStatus", "looking for the radio's port"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: looking for the radio's serial port"), nullptr,
     Opens::Never},
    {NoPort, QT_TRANSLATE_NOOP("PortStatus", "no serial port found"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: no serial port found"), "{failure}", Opens::Always},
    {NoPermission, QT_TRANSLATE_NOOP("PortStatus", "cannot open {device}: {error}"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, could not be opened: {error}"), "{failure}",
     Opens::Always},
    {Unopened, QT_TRANSLATE_NOOP("PortStatus", "cannot open {device}: {error}"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, could not be opened: {error}"), "{failure}",
     Opens::AtStart},
    {ServerUnreached, QT_TRANSLATE_NOOP("PortStatus", "cannot reach {device}: {error}"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, could not be reached: {error}"),
     QT_TRANSLATE_NOOP("PortStatus",
                       "The rig server {path} could not be reached: {error}.\n\nThe display "
                       "tries it again once a second and reads the radio as soon as it answers."),
     Opens::AtStart},
    {InUse, QT_TRANSLATE_NOOP("PortStatus", "{device} in use by {program}"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path} {reason}"), "{failure}", Opens::Never},
    {RadioInUse, QT_TRANSLATE_NOOP("PortStatus", "{device} in use by {program}"), false,
     QT_TRANSLATE_NOOP(
         "PortStatus",
         "Port 1: the radio on {path} is in use by {program}; it is read again when {closer} "
         "closes it"),
     "{failure}", Opens::Never},
    {Lost, QT_TRANSLATE_NOOP("PortStatus", "{device} lost"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, lost"),
     QT_TRANSLATE_NOOP(
         "PortStatus",
         "The serial port {path} was lost before the radio answered on it.\n\nThe display "
         "keeps looking for the port once a second and starts polling the radio as soon as it "
         "opens."),
     Opens::Never},
    {LostRadio, QT_TRANSLATE_NOOP("PortStatus", "{device} lost; waiting for it to come back"),
     false, QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, lost; waiting for it to come back"),
     QT_TRANSLATE_NOOP(
         "PortStatus",
         "The radio's serial port {path} was lost: its cable was pulled, or the radio was "
         "switched off. The readouts keep what the radio said last.\n\n{waiting}"),
     Opens::Never},
    {Waiting, QT_TRANSLATE_NOOP("PortStatus", "waiting for the radio on {device}"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, waiting for the radio"), nullptr,
     Opens::Never},
    {Answering, QT_TRANSLATE_NOOP("PortStatus", "radio answering · {device} · {speed} bit/s"), true,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, radio answering{unreadable}"), nullptr,
     Opens::Never},
    {AnsweringAs, QT_TRANSLATE_NOOP("PortStatus", "{radio} · {device} · {speed} bit/s"), true,
     QT_TRANSLATE_NOOP("PortStatus",
                       "Port 1: {path}, {radio} at {speed} bit/s, radio answering{unreadable}"),
     nullptr, Opens::Never},
    {Searching, QT_TRANSLATE_NOOP("PortStatus", "searching {device} for the radio's speed"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, looking for the radio's speed"), nullptr,
     Opens::Never},
    {NoSpeed, QT_TRANSLATE_NOOP("PortStatus", "no answer at any speed since {since}"), false,
     QT_TRANSLATE_NOOP("PortStatus",
                       "Port 1: {path}, no answer at any speed since {since}{several}"),
     QT_TRANSLATE_NOOP(
         "PortStatus",
         "The display polls {path}, but nothing answers there at any speed, and {hint}"),
     Opens::AmongSeveral},
    {Silent, QT_TRANSLATE_NOOP("PortStatus", "no answer since {since}"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, no answer since {since}{several}"),
     QT_TRANSLATE_NOOP("PortStatus",
                       "The display polls {path}, but nothing answers there, and {hint}"),
     Opens::AmongSeveral},
    {NotAnswering, QT_TRANSLATE_NOOP("PortStatus", "the radio does not answer {command}"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, the radio does not answer {command}"),
     nullptr, Opens::Never},
    {Served, QT_TRANSLATE_NOOP("PortStatus", "radio answering · {device}"), true,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, radio answering{unreadable}{cache}"), nullptr,
     Opens::Never},
    {ServedAs, QT_TRANSLATE_NOOP("PortStatus", "{radio} · {device}"), true,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, {radio}, radio answering{cache}"), nullptr,
     Opens::Never},
    {ServerAlone, QT_TRANSLATE_NOOP("PortStatus", "{device} answers, its radio does not"), false,
     QT_TRANSLATE_NOOP("PortStatus",
                       "Port 1: {path}{model}, the server answers, but its radio does not"),
     nullptr, Opens::Never},
    {ServerNotAnswering, QT_TRANSLATE_NOOP("PortStatus", "the radio does not answer {command}"),
     false, QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, the server does not answer {command}"),
     nullptr, Opens::Never},
    {ServerGone, QT_TRANSLATE_NOOP("PortStatus", "{server} went away"), false,
     QT_TRANSLATE_NOOP("PortStatus", "Port 1: {path}, gone; looking for it again"),
     QT_TRANSLATE_NOOP(
         "PortStatus",
         "{server} went away: the program that served the radio was closed.\n\nThe display "
         "looks for it again once a second, and meanwhile for the radio's serial port, which "
         "the server may have let go."),
     Opens::Never},
    {Refusing, QT_TRANSLATE_NOOP("PortStatus", "the radio does not understand {command}"), false,
     QT_TRANSLATE_NOOP("PortStatus",
                       "Port 1: {path}, the {refuser} does not understand {command}{several}"),
     QT_TRANSLATE_NOOP(
         "PortStatus",
         "The display polls {path}, but the device there does not understand {command}, and "
         "{hint}"),
     Opens::AmongSeveral},
};

// One row for each state, in the order of the states, so that a state's row is found by its value.
constexpr bool oneRowEachInOrder()
{
    for (std::size_t i = 0; i < std::size(stateTable); ++i) {
        if (stateTable[i].glance != PortStatus::Glance(i))
            return false;
    }
    return std::size(stateTable) == std::size_t(PortStatus::Glance::Refusing) + 1;
}
static_assert(oneRowEachInOrder(), "stateTable needs one row for each state, in their order");

const StateRow& rowFor(PortStatus::Glance glance)
{
    return stateTable[std::size_t(glance)];
}

// The kernel's name of a device, as short as the status line needs: "ttyUSB0" for
// /dev/serial/by-id/usb-… that leads to /dev/ttyUSB0, "pts/3" for a pseudo-terminal. A device
// that is not there (lost, or never was) is named by its last part.
QString shortName(const std::string& device, PortKind kind)
{
    if (kind == PortKind::RigServer) // "rigctld at localhost:4532" is as short as it gets
        return QString::fromStdString(device);
    const QFileInfo file(QString::fromStdString(device));
    const QString node = file.canonicalFilePath();
    const QLatin1StringView dev("/dev/");
    if (node.startsWith(dev))
        return node.mid(dev.size());
    return file.fileName();
}

} // namespace

void PortStatus::opened(const std::string& device, PortKind kind,
                        const std::vector<OpenFailure>& passedOver)
{
    m_state = State::Open;
    m_openedOnce = true;
    if (kind == PortKind::RigServer)
        m_serverGone.clear();
    m_device = device;
    m_kind = kind;
    m_deviceShort = shortName(device, kind);
    m_waitingForIt = false;
    m_passedOver = passedOver;
    m_hearing = RadioHearing{};
}

void PortStatus::failed(const OpenFailure& failure)
{
    // Until the lost port is back, the message keeps saying it was lost.
    if (m_state == State::Lost && stillGone(failure, m_device))
        return;
    m_state = State::Failed;
    m_failure = failure;
}

void PortStatus::lost(const std::string& device, PortKind kind, bool waitingForIt)
{
    if (device != m_device)
        m_deviceShort = shortName(device, kind);
    m_state = State::Lost;
    if (kind == PortKind::RigServer)
        m_serverGone = device;
    m_device = device;
    m_kind = kind;
    m_waitingForIt = waitingForIt;
}

void PortStatus::heard(const RadioHearing& hearing)
{
    m_hearing = hearing;
    if (hearing.state == RadioHearing::State::Answering)
        m_serverGone.clear();
}

std::optional<OpenFailure> PortStatus::failure() const
{
    if (m_state != State::Failed)
        return std::nullopt;
    return m_failure;
}

std::optional<QString> PortStatus::message() const
{
    const StateRow& row = rowFor(glance());
    if (!row.message || (row.opens == Opens::AmongSeveral && !m_hearing.severalDevices))
        return std::nullopt;
    return filled(row.message);
}

bool PortStatus::opensWindow() const
{
    switch (rowFor(glance()).opens) {
    case Opens::Never:
        return false;
    case Opens::AtStart:
        return !m_openedOnce;
    case Opens::Always:
    case Opens::AmongSeveral:
        break;
    }
    return message().has_value();
}

QString PortStatus::details() const
{
    const std::optional<QString> text = message();
    return text ? summary() + QStringLiteral("\n\n") + *text : summary();
}

QString PortStatus::commandText() const
{
    // An ASCII command is quoted as it goes on the line ("MD;"); a binary one is named by what it
    // reads ("the mode read").
    const QString command = latin1(m_hearing.command);
    return command.endsWith(';') ? QStringLiteral("\"%1\"").arg(command) : command;
}

QString PortStatus::summary() const
{
    // The port itself, whatever the status line puts first.
    QString text = filled(rowFor(portGlance()).summary);
    if (m_state != State::Open)
        return text;
    QStringList passed;
    for (const OpenFailure& failure : m_passedOver) {
        if (passed.size() == passedOverNamed) {
            // A station full of devices would make a tooltip no one reads.
            passed << tr("and %n more", nullptr, int(m_passedOver.size()) - passedOverNamed);
            break;
        }
        passed << (failure.error == EBUSY && failure.user
                       ? tr("%1 %2").arg(QString::fromStdString(failure.device),
                                         reasonText(failure))
                       : tr("%1 (%2)").arg(QString::fromStdString(failure.device),
                                           errorText(failure.error)));
    }
    if (!passed.isEmpty())
        text += tr("; passed over %1").arg(passed.join(QStringLiteral(", ")));
    if (!m_serverGone.empty())
        text += tr("; %1 went away").arg(QString::fromStdString(m_serverGone));
    return text;
}

PortStatus::Glance PortStatus::glance() const
{
    const Glance port = portGlance();
    // A closed server's going stays the news while the serial port tried in its place says
    // nothing yet or will not open, unless the operator must act on why.
    if (!m_serverGone.empty() && (port == Waiting || port == Searching || port == Unopened))
        return ServerGone;
    return port;
}

PortStatus::Glance PortStatus::portGlance() const
{
    switch (m_state) {
    case State::Looking:
        return Looking;
    case State::Failed:
        if (m_failure.kind == PortKind::RigServer)
            return ServerUnreached;
        if (m_failure.error == EBUSY && m_failure.user)
            return m_waitingForIt ? RadioInUse : InUse;
        if (m_failure.noPortFound())
            return NoPort;
        return noPermission(m_failure) ? NoPermission : Unopened;
    case State::Lost:
        if (m_kind == PortKind::RigServer)
            return ServerGone;
        return m_waitingForIt ? LostRadio : Lost;
    case State::Open:
        break;
    }
    const bool served = m_kind == PortKind::RigServer;
    switch (m_hearing.state) {
    case RadioHearing::State::Waiting:
        return Waiting;
    case RadioHearing::State::Answering:
        if (served)
            return m_hearing.radio.empty() ? Served : ServedAs;
        return m_hearing.radio.empty() ? Answering : AnsweringAs;
    case RadioHearing::State::Searching:
        return Searching;
    case RadioHearing::State::NoSpeed:
        return NoSpeed;
    case RadioHearing::State::Silent:
        return Silent;
    case RadioHearing::State::NotAnswering:
        // A server that answers nothing of a command has no answer from its radio either.
        return served ? ServerNotAnswering : NotAnswering;
    case RadioHearing::State::Refusing:
        return served ? ServerAlone : Refusing;
    }
    return Waiting;
}

bool PortStatus::live() const
{
    return rowFor(glance()).live;
}

QString PortStatus::statusLine() const
{
    return filled(rowFor(glance()).words);
}

QString PortStatus::filled(const char* text) const
{
    const bool unopened = m_state == State::Failed;
    const QString path = QString::fromStdString(unopened ? m_failure.device : m_device);
    const QString radio = QString::fromStdString(m_hearing.radio);
    const auto program = [this] {
        return m_failure.user ? programName(*m_failure.user) : QString();
    };
    // Each field's value is worked out only where the text has the field.
    const std::pair<QLatin1StringView, std::function<QString()>> fields[] = {
        {QLatin1StringView("{device}"),
         [&] { return unopened ? shortName(m_failure.device, m_failure.kind) : m_deviceShort; }},
        {QLatin1StringView("{path}"), [&] { return path; }},
        {QLatin1StringView("{server}"), [this] { return QString::fromStdString(m_serverGone); }},
        {QLatin1StringView("{error}"), [this] { return errorText(m_failure.error); }},
        {QLatin1StringView("{reason}"), [this] { return reasonText(m_failure); }},
        {QLatin1StringView("{program}"), program},
        {QLatin1StringView("{closer}"),
         [&] {
             return m_failure.user && m_failure.user->known() ? program() : tr("that program");
         }},
        {QLatin1StringView("{radio}"), [&] { return radio; }},
        {QLatin1StringView("{model}"),
         [&] { return radio.isEmpty() ? QString() : QStringLiteral(", ") + radio; }},
        // A radio that answered the first tick was asked nothing else, at the speed every device
        // opens with.
        {QLatin1StringView("{speed}"),
         [this] {
             return QString::number(m_hearing.bitsPerSecond ? m_hearing.bitsPerSecond
                                                            : LineSettings{}.bitsPerSecond);
         }},
        {QLatin1StringView("{since}"), [this] { return wallTime(m_hearing.silentSince); }},
        {QLatin1StringView("{command}"), [this] { return commandText(); }},
        {QLatin1StringView("{unreadable}"),
         [this] {
             return m_hearing.command.empty()
                        ? QString()
                        : tr("; %1 cannot be read").arg(latin1(m_hearing.command));
         }},
        {QLatin1StringView("{cache}"),
         [this] {
             return m_hearing.fromCache ? tr("; the values are the server's own cache, which it "
                                             "keeps while its radio is off")
                                        : QString();
         }},
        {QLatin1StringView("{refuser}"),
         [this] { return m_hearing.severalDevices ? tr("device") : tr("radio"); }},
        {QLatin1StringView("{several}"),
         [this] {
             return m_hearing.severalDevices ? tr("; several serial devices are present: name "
                                                  "the radio's /dev/ttyCAT")
                                             : QString();
         }},
        {QLatin1StringView("{hint}"),
         [&] {
             return tr("more than one serial device is present: %1 may not be the radio's.\n\n"
                       "Name the radio's device /dev/ttyCAT with a udev rule (see \"NAMING THE "
                       "RADIO'S DEVICE\" in the manual page, man transceiver-display), and the "
                       "display will poll that device alone.")
                 .arg(path);
         }},
        {QLatin1StringView("{waiting}"),
         [&] {
             if (m_device.ends_with('/' + std::string(operatorsName)))
                 return tr("The display waits for %1 alone, the name your udev rule gives the "
                           "radio, opens no other device meanwhile, and starts polling the radio "
                           "as soon as it is back.")
                     .arg(path);
             return tr("The display waits for the radio's own device to come back, under this "
                       "name or the one the system gives it next, and opens no other device "
                       "meanwhile, not even one that now takes this name. It starts polling the "
                       "radio as soon as it is back.");
         }},
        // A radio heard in this run is the one device tried, whatever the reason it fails now
        // and whatever name it is back under.
        {QLatin1StringView("{failure}"),
         [this] { return openFailureMessage(m_failure, m_waitingForIt); }},
    };
    QString line = tr(text);
    for (const auto& [field, value] : fields) {
        if (line.contains(field))
            line.replace(field, value());
    }
    return line;
}
