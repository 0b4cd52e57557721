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

// The places of the search order as the operator knows them: "/dev/serial/by-id",
// "/dev/ttyUSB*"; the built-in ports, which count only with hardware behind them, apart.
QString searchedPlaces(bool withHardware)
{
    QStringList places;
    for (const PortPlace& place : portSearchOrder) {
        if ((place.kind == PortPlace::Kind::WithHardware) != withHardware)
            continue;
        QString path = '/' + latin1(place.folder);
        if (!place.prefix.empty())
            path += '/' + latin1(place.prefix) + '*';
        places << path;
    }
    return places.join(QStringLiteral(", "));
}

// What the operator is told when the open device gives no answer of this command set and it may
// not be the radio's at all.
QString severalDevicesHint(const QString& device)
{
    return PortStatus::tr("more than one serial device is present: %1 may not be the radio's.\n\n"
                          "Name the radio's device /dev/ttyCAT with a udev rule (see \"NAMING THE "
                          "RADIO'S DEVICE\" in the manual page, man transceiver-display), and the "
                          "display will poll that device alone.")
        .arg(device);
}

// The tooltip names this many entries passed over, and counts the rest.
constexpr qsizetype passedOverNamed = 3;

// A failure that only says the lost port has not come back yet.
bool stillGone(const OpenFailure& failure, const std::string& lostDevice)
{
    return failure.noPortFound() ||
           (failure.device == lostDevice && meansDeviceGone(failure.error));
}

// The status line's words for each state of port 1, and whether the face then shows what the
// radio says now. The fields in braces are filled in from what the status knows.
struct GlanceWords
{
    PortStatus::Glance glance;
    const char* words;
    bool live;
};

using enum PortStatus::Glance;
constexpr GlanceWords glanceWords[] = {
    {Looking, QT_TRANSLATE_NOOP("PortStatus", "looking for the radio's port"), false},
    {NoPort, QT_TRANSLATE_NOOP("PortStatus", "no serial port found"), false},
    {Unopened, QT_TRANSLATE_NOOP("PortStatus", "cannot open {device}: {error}"), false},
    {InUse, QT_TRANSLATE_NOOP("PortStatus", "{device} in use by {program}"), false},
    {Lost, QT_TRANSLATE_NOOP("PortStatus", "{device} lost"), false},
    {LostRadio, QT_TRANSLATE_NOOP("PortStatus", "{device} lost; waiting for it to come back"),
     false},
    {Waiting, QT_TRANSLATE_NOOP("PortStatus", "waiting for the radio on {device}"), false},
    {Answering, QT_TRANSLATE_NOOP("PortStatus", "radio answering · {device} · {speed} bit/s"),
     true},
    {AnsweringAs, QT_TRANSLATE_NOOP("PortStatus", "{radio} · {device} · {speed} bit/s"), true},
    {Searching, QT_TRANSLATE_NOOP("PortStatus", "searching {device} for the radio's speed"), false},
    {NoSpeed, QT_TRANSLATE_NOOP("PortStatus", "no answer at any speed since {since}"), false},
    {Silent, QT_TRANSLATE_NOOP("PortStatus", "no answer since {since}"), false},
    {NotAnswering, QT_TRANSLATE_NOOP("PortStatus", "the radio does not answer {command}"), false},
    {Served, QT_TRANSLATE_NOOP("PortStatus", "radio answering · {device}"), true},
    {ServedAs, QT_TRANSLATE_NOOP("PortStatus", "{radio} · {device}"), true},
    {ServerAlone, QT_TRANSLATE_NOOP("PortStatus", "{device} answers, its radio does not"), false},
    {ServerGone, QT_TRANSLATE_NOOP("PortStatus", "{device} went away"), false},
    {Refusing, QT_TRANSLATE_NOOP("PortStatus", "the radio does not understand {command}"), false},
};

// One row for each state, in the order of the states, so that a state's row is found by its value.
constexpr bool oneRowEachInOrder()
{
    for (std::size_t i = 0; i < std::size(glanceWords); ++i) {
        if (glanceWords[i].glance != PortStatus::Glance(i))
            return false;
    }
    return std::size(glanceWords) == std::size_t(PortStatus::Glance::Refusing) + 1;
}
static_assert(oneRowEachInOrder(), "glanceWords needs one row for each state, in their order");

const GlanceWords& wordsFor(PortStatus::Glance glance)
{
    return glanceWords[std::size_t(glance)];
}

// The kernel's name of a device, as short as the status line needs: "ttyUSB0" for
// /dev/serial/by-id/usb-… that leads to /dev/ttyUSB0, "pts/3" for a pseudo-terminal. A device
// that is not there (lost, or never was) is named by its last part.
QString shortName(const std::string& device)
{
    if (namesServer(device)) // "rigctld at localhost:4532" is as short as it gets
        return QString::fromStdString(device);
    const QFileInfo file(QString::fromStdString(device));
    const QString node = file.canonicalFilePath();
    const QLatin1StringView dev("/dev/");
    if (node.startsWith(dev))
        return node.mid(dev.size());
    return file.fileName();
}

} // namespace

QString PortStatus::openFailureMessage(const OpenFailure& failure, bool waitedForAlone)
{
    const QString device = QString::fromStdString(failure.device);
    // Said after every message: the operator need not restart anything.
    QString keepsLooking =
        tr("\n\nThe display keeps looking for the port once a second and starts polling the "
           "radio as soon as it opens.");
    if (waitedForAlone || failure.device.ends_with('/' + std::string(operatorsName)))
        keepsLooking = tr("\n\nThe display tries %1 again and again, opens no other device "
                          "meanwhile, and starts polling the radio as soon as it opens.")
                           .arg(device);
    if (failure.noPortFound())
        return tr("No serial port for the radio was found. The display looks for %1 first, "
                  "then for USB serial devices (%2) and for serial ports with hardware behind "
                  "them (%3).\n\nPlug in the radio's CAT cable or USB lead and switch the "
                  "radio on.")
                   .arg('/' + latin1(operatorsName), searchedPlaces(false), searchedPlaces(true)) +
               keepsLooking;
    QString text = tr("The radio's serial port %1 could not be opened: %2.")
                       .arg(device, errorText(failure.error));
    switch (failure.error) {
    case EACCES:
    case EPERM:
        text += tr("\n\nYour user may not use serial ports. Add it to the \"dialout\" group "
                   "(sudo adduser $USER dialout), then log out and in again.");
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        text += tr("\n\nCheck that the radio's cable is plugged in and the radio is switched on.");
        break;
    case EIO:
        text += tr("\n\n%1 is a serial port with no hardware behind it: the machine has no such "
                   "port, or its adapter is not connected.")
                    .arg(device);
        break;
    case ENOTTY:
    case ELOOP:
        text += tr("\n\n%1 is not a serial port.").arg(device);
        break;
    case passedOverAsNotARadio:
    case passedOverAsKeyingPort:
        // Told only when no other device was there to try.
        text = tr("The display does not open %1: its USB identity says that it is %2. Opening a "
                  "serial device raises its DTR and RTS lines, which resets a microcontroller "
                  "board and keys a transmitter through its keying port.\n\nIf the radio is "
                  "connected through this device, name it /dev/ttyCAT with a udev rule (see "
                  "\"NAMING THE RADIO'S DEVICE\" in the manual page, man transceiver-display).")
                   .arg(device, failure.error == passedOverAsNotARadio
                                    ? tr("no radio: a microcontroller board or a GPS receiver")
                                    : tr("a radio's second port, whose lines may key it"));
        break;
    case EBUSY:
        if (!failure.user) {
            text += tr("\n\nAnother program may be holding the port.");
            break;
        }
        text = tr("The radio's serial port %1 is in use by %2.\n\nTwo programs cannot share "
                  "one serial port: each would take the other's answers. The display sends "
                  "nothing to the port while another program has it open. To read the radio "
                  "beside that program, serve the radio with rigctld or flrig and point every "
                  "program at the server: the display finds it by itself.")
                   .arg(device, userText(*failure.user));
        break;
    default:
        break;
    }
    return text + keepsLooking;
}

void PortStatus::opened(const std::string& device, const std::vector<OpenFailure>& passedOver)
{
    m_state = State::Open;
    if (namesServer(device))
        m_serverGone.clear();
    m_device = device;
    m_deviceShort = shortName(device);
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

void PortStatus::lost(const std::string& device, bool waitingForIt)
{
    if (device != m_device)
        m_deviceShort = shortName(device);
    m_state = State::Lost;
    if (namesServer(device))
        m_serverGone = device;
    m_device = device;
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
    const QString device = QString::fromStdString(m_device);
    switch (m_state) {
    case State::Failed:
        // A radio heard in this run is the one device tried, whatever the reason it fails now and
        // whatever name it is back under.
        return openFailureMessage(m_failure, m_waitingForIt);
    case State::Lost:
        if (namesServer(m_device))
            return tr("%1 went away: the program that served the radio was closed.\n\nThe "
                      "display looks for it again once a second, and meanwhile for the radio's "
                      "serial port, which the server may have let go.")
                .arg(device);
        if (m_waitingForIt && m_device.ends_with('/' + std::string(operatorsName)))
            return tr("The radio's serial port %1 was lost: its cable was pulled, or the radio "
                      "was switched off. The readouts keep what the radio said last.\n\nThe "
                      "display waits for %1 alone, the name your udev rule gives the radio, "
                      "opens no other device meanwhile, and starts polling the radio as soon as "
                      "it is back.")
                .arg(device);
        if (m_waitingForIt)
            return tr("The radio's serial port %1 was lost: its cable was pulled, or the radio "
                      "was switched off. The readouts keep what the radio said last.\n\nThe "
                      "display waits for the radio's own device to come back, under this name or "
                      "the one the system gives it next, and opens no other device meanwhile, not "
                      "even one that now takes this name. It starts polling the radio as soon as "
                      "it is back.")
                .arg(device);
        return tr("The serial port %1 was lost before the radio answered on it.\n\nThe display "
                  "keeps looking for the port once a second and starts polling the radio as "
                  "soon as it opens.")
            .arg(device);
    case State::Looking:
        return std::nullopt;
    case State::Open:
        break;
    }
    if (!m_hearing.severalDevices)
        return std::nullopt;
    if (m_hearing.state == RadioHearing::State::Silent)
        return tr("The display polls %1, but nothing answers there, and %2")
            .arg(device, severalDevicesHint(device));
    if (m_hearing.state == RadioHearing::State::NoSpeed)
        return tr("The display polls %1, but nothing answers there at any speed, and %2")
            .arg(device, severalDevicesHint(device));
    if (m_hearing.state == RadioHearing::State::Refusing)
        return tr("The display polls %1, but the device there does not understand %2, and %3")
            .arg(device, commandText(), severalDevicesHint(device));
    return std::nullopt;
}

QString PortStatus::commandText() const
{
    // An ASCII command is quoted as it goes on the line ("MD;"); a binary one is named by what it
    // reads ("the mode read").
    const QString command = latin1(m_hearing.command);
    return command.endsWith(';') ? QStringLiteral("\"%1\"").arg(command) : command;
}

QString PortStatus::hearingText(const QString& device) const
{
    // A server that answers with an error, or with nothing, has no answer from its radio.
    if (namesServer(m_device) && m_hearing.state == RadioHearing::State::Refusing)
        return m_hearing.radio.empty()
                   ? tr("Port 1: %1, the server answers, but its radio does not").arg(device)
                   : tr("Port 1: %1, %2, the server answers, but its radio does not")
                         .arg(device, QString::fromStdString(m_hearing.radio));
    if (namesServer(m_device) && m_hearing.state == RadioHearing::State::NotAnswering)
        return tr("Port 1: %1, the server does not answer %2").arg(device, commandText());
    switch (m_hearing.state) {
    case RadioHearing::State::Waiting:
        return tr("Port 1: %1, waiting for the radio").arg(device);
    case RadioHearing::State::Answering: {
        if (!m_hearing.radio.empty() && m_hearing.bitsPerSecond == 0) // read through a server
            return tr("Port 1: %1, %2, radio answering")
                .arg(device, QString::fromStdString(m_hearing.radio));
        QString answering = tr("Port 1: %1, radio answering").arg(device);
        if (!m_hearing.radio.empty())
            answering = tr("Port 1: %1, %2 at %3 bit/s, radio answering")
                            .arg(device, QString::fromStdString(m_hearing.radio))
                            .arg(m_hearing.bitsPerSecond);
        if (!m_hearing.command.empty())
            answering += tr("; %1 cannot be read").arg(latin1(m_hearing.command));
        return answering;
    }
    case RadioHearing::State::Searching:
        return tr("Port 1: %1, looking for the radio's speed").arg(device);
    case RadioHearing::State::NoSpeed:
        if (m_hearing.severalDevices)
            return tr("Port 1: %1, no answer at any speed since %2; several serial devices are "
                      "present: name the radio's /dev/ttyCAT")
                .arg(device, wallTime(m_hearing.silentSince));
        return tr("Port 1: %1, no answer at any speed since %2")
            .arg(device, wallTime(m_hearing.silentSince));
    case RadioHearing::State::Silent:
        if (m_hearing.severalDevices)
            return tr("Port 1: %1, no answer since %2; several serial devices are present: "
                      "name the radio's /dev/ttyCAT")
                .arg(device, wallTime(m_hearing.silentSince));
        return tr("Port 1: %1, no answer since %2").arg(device, wallTime(m_hearing.silentSince));
    case RadioHearing::State::NotAnswering:
        return tr("Port 1: %1, the radio does not answer %2").arg(device, commandText());
    case RadioHearing::State::Refusing:
        if (m_hearing.severalDevices)
            return tr("Port 1: %1, the device does not understand %2; several serial devices are "
                      "present: name the radio's /dev/ttyCAT")
                .arg(device, commandText());
        return tr("Port 1: %1, the radio does not understand %2").arg(device, commandText());
    }
    return device;
}

QString PortStatus::summary() const
{
    if (m_state == State::Failed && m_failure.noPortFound())
        return tr("Port 1: no serial port found");
    switch (m_state) {
    case State::Failed:
        if (m_failure.error == EBUSY && m_failure.user && m_waitingForIt) {
            const DeviceUser& user = *m_failure.user;
            return tr("Port 1: the radio on %1 is in use by %2; it is read again when %3 closes it")
                .arg(QString::fromStdString(m_failure.device), programName(user),
                     user.known() ? programName(user) : tr("that program"));
        }
        if (m_failure.error == EBUSY && m_failure.user)
            return tr("Port 1: %1 %2")
                .arg(QString::fromStdString(m_failure.device), reasonText(m_failure));
        return tr("Port 1: %1, could not be opened: %2")
            .arg(QString::fromStdString(m_failure.device), errorText(m_failure.error));
    case State::Lost:
        if (namesServer(m_device))
            return tr("Port 1: %1, gone; looking for it again")
                .arg(QString::fromStdString(m_device));
        if (m_waitingForIt)
            return tr("Port 1: %1, lost; waiting for it to come back")
                .arg(QString::fromStdString(m_device));
        return tr("Port 1: %1, lost").arg(QString::fromStdString(m_device));
    case State::Looking:
        return tr("Port 1: looking for the radio's serial port");
    case State::Open:
        break;
    }
    QString text = hearingText(QString::fromStdString(m_device));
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
    switch (m_state) {
    case State::Looking:
        return Looking;
    case State::Failed:
        if (m_failure.error == EBUSY && m_failure.user)
            return InUse;
        return m_failure.noPortFound() ? NoPort : Unopened;
    case State::Lost:
        if (namesServer(m_device))
            return ServerGone;
        return m_waitingForIt ? LostRadio : Lost;
    case State::Open:
        break;
    }
    if (namesServer(m_device) && m_hearing.state == RadioHearing::State::Answering)
        return m_hearing.radio.empty() ? Served : ServedAs;
    if (namesServer(m_device) && m_hearing.state == RadioHearing::State::Refusing)
        return ServerAlone;
    switch (m_hearing.state) {
    case RadioHearing::State::Waiting:
        return Waiting;
    case RadioHearing::State::Answering:
        return m_hearing.radio.empty() ? Answering : AnsweringAs;
    case RadioHearing::State::Searching:
        return Searching;
    case RadioHearing::State::NoSpeed:
        return NoSpeed;
    case RadioHearing::State::Silent:
        return Silent;
    case RadioHearing::State::NotAnswering:
        return NotAnswering;
    case RadioHearing::State::Refusing:
        return Refusing;
    }
    return Waiting;
}

bool PortStatus::live() const
{
    return wordsFor(glance()).live;
}

QString PortStatus::statusLine() const
{
    const bool unopened = m_state == State::Failed;
    // A radio that answered the first tick was asked nothing else, at the speed every device
    // opens with.
    const int speed =
        m_hearing.bitsPerSecond ? m_hearing.bitsPerSecond : LineSettings{}.bitsPerSecond;
    const std::pair<QLatin1StringView, QString> fields[] = {
        {QLatin1StringView("{device}"), unopened ? shortName(m_failure.device) : m_deviceShort},
        {QLatin1StringView("{error}"), errorText(m_failure.error)},
        {QLatin1StringView("{program}"), m_failure.user ? programName(*m_failure.user) : QString()},
        {QLatin1StringView("{radio}"), QString::fromStdString(m_hearing.radio)},
        {QLatin1StringView("{speed}"), QString::number(speed)},
        {QLatin1StringView("{since}"), wallTime(m_hearing.silentSince)},
        {QLatin1StringView("{command}"), commandText()},
    };
    QString line = tr(wordsFor(glance()).words);
    for (const auto& [field, value] : fields)
        line.replace(field, value);
    return line;
}
