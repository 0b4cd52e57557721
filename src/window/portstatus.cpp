// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portstatus.h"

#include "portsearch.h"
#include "rigserver.h"

#include <QDateTime>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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
                          "Name the radio's device /dev/ttyCAT with a udev rule (see \"Several "
                          "adapters\" in the README or the manual page), and the display will poll "
                          "that device alone.")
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
    case EBUSY:
        text += tr("\n\nAnother program may be holding the port.");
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
    case RadioHearing::State::Answering:
        if (!m_hearing.radio.empty() && m_hearing.bitsPerSecond == 0) // read through a server
            return tr("Port 1: %1, %2, radio answering")
                .arg(device, QString::fromStdString(m_hearing.radio));
        if (!m_hearing.radio.empty())
            return tr("Port 1: %1, %2 at %3 bit/s, radio answering")
                .arg(device, QString::fromStdString(m_hearing.radio))
                .arg(m_hearing.bitsPerSecond);
        return tr("Port 1: %1, radio answering").arg(device);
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
        passed << tr("%1 (%2)").arg(QString::fromStdString(failure.device),
                                    errorText(failure.error));
    }
    if (!passed.isEmpty())
        text += tr("; passed over %1").arg(passed.join(QStringLiteral(", ")));
    if (!m_serverGone.empty())
        text += tr("; %1 went away").arg(QString::fromStdString(m_serverGone));
    return text;
}
