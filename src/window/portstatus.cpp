// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portstatus.h"

#include <QDateTime>
#include <QObject>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString wallTime(RadioHearing::WallClock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count()).toString(QStringLiteral("HH:mm:ss"));
}

// Said after every message: the operator need not restart anything.
QString keepsLooking()
{
    return QObject::tr("\n\nThe display keeps looking for the port once a second and starts "
                       "polling the radio as soon as it opens.");
}

QString noPortMessage()
{
    return QObject::tr("No serial port for the radio was found. The display looks for USB serial "
                       "devices (/dev/serial/by-id, /dev/serial/by-path, /dev/ttyUSB*, "
                       "/dev/ttyACM*) and for serial ports with hardware behind them "
                       "(/dev/ttyS*).\n\nPlug in the radio's CAT cable or USB lead and switch "
                       "the radio on.") +
           keepsLooking();
}

QString lostMessage(const QString& device)
{
    return QObject::tr("The radio's serial port %1 was lost: its cable was pulled, or the radio "
                       "was switched off. The readouts keep what the radio said last.")
               .arg(device) +
           keepsLooking();
}

// A failure that only says the lost port has not come back yet.
bool stillGone(const OpenFailure& failure, const std::string& lostDevice)
{
    return failure.noPortFound() ||
           (failure.device == lostDevice &&
            (failure.error == ENOENT || failure.error == ENODEV || failure.error == ENXIO));
}

} // namespace

QString openFailureMessage(const OpenFailure& failure)
{
    if (failure.noPortFound())
        return noPortMessage();
    const QString device = QString::fromStdString(failure.device);
    QString text = QObject::tr("The radio's serial port %1 could not be opened: %2.")
                       .arg(device, errorText(failure.error));
    switch (failure.error) {
    case EACCES:
    case EPERM:
        text += QObject::tr("\n\nYour user may not use serial ports. Add it to the \"dialout\" "
                            "group (sudo adduser $USER dialout), then log out and in again.");
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        text += QObject::tr("\n\nCheck that the radio's cable is plugged in and the radio is "
                            "switched on.");
        break;
    case EIO:
        text += QObject::tr("\n\n%1 is a serial port with no hardware behind it: the machine has "
                            "no such port, or its adapter is not connected.")
                    .arg(device);
        break;
    case ENOTTY:
        text += QObject::tr("\n\n%1 is not a serial port.").arg(device);
        break;
    case EBUSY:
        text += QObject::tr("\n\nAnother program may be holding the port.");
        break;
    default:
        break;
    }
    return text + keepsLooking();
}

void PortStatus::opened(const std::string& device)
{
    m_state = State::Open;
    m_device = device;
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

void PortStatus::lost(const std::string& device)
{
    m_state = State::Lost;
    m_device = device;
}

void PortStatus::heard(const RadioHearing& hearing)
{
    m_hearing = hearing;
}

std::optional<QString> PortStatus::message() const
{
    switch (m_state) {
    case State::Open:
        return std::nullopt;
    case State::Failed:
        return openFailureMessage(m_failure);
    case State::Lost:
        return lostMessage(QString::fromStdString(m_device));
    }
    return std::nullopt;
}

QString PortStatus::summary() const
{
    if (m_state == State::Failed && m_failure.noPortFound())
        return QObject::tr("Port 1: no serial port found");
    const QString device =
        QString::fromStdString(m_state == State::Failed ? m_failure.device : m_device);
    switch (m_state) {
    case State::Failed:
        return QObject::tr("Port 1: %1, could not be opened: %2")
            .arg(device, errorText(m_failure.error));
    case State::Lost:
        return QObject::tr("Port 1: %1, lost").arg(device);
    case State::Open:
        break;
    }
    switch (m_hearing.state) {
    case RadioHearing::State::Waiting:
        return QObject::tr("Port 1: %1, waiting for the radio").arg(device);
    case RadioHearing::State::Answering:
        return QObject::tr("Port 1: %1, radio answering").arg(device);
    case RadioHearing::State::Silent:
        return QObject::tr("Port 1: %1, no answer since %2")
            .arg(device, wallTime(m_hearing.silentSince));
    case RadioHearing::State::Refusing:
        return QObject::tr("Port 1: %1, the radio does not understand \"%2\": this display needs "
                           "Kenwood-style CAT commands FR, FA/FB and MD")
            .arg(device, QString::fromLatin1(m_hearing.refusedCommand.data(),
                                             qsizetype(m_hearing.refusedCommand.size())));
    }
    return device;
}
