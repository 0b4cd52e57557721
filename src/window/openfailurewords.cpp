// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "openfailurewords.h"

#include "portsearch.h"
#include "portstatus.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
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

} // namespace

QString errorText(int error)
{
    if (error == passedOverAsNotARadio)
        return PortStatus::tr("not a radio");
    if (error == passedOverAsKeyingPort)
        return PortStatus::tr("the radio's keying port");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString programName(const DeviceUser& user)
{
    return user.known() ? QString::fromLocal8Bit(user.program) : PortStatus::tr("another program");
}

QString userText(const DeviceUser& user)
{
    if (!user.known())
        return programName(user);
    return PortStatus::tr("%1 (process %2)").arg(programName(user)).arg(user.pid);
}

QString reasonText(const OpenFailure& failure)
{
    if (failure.error == EBUSY && failure.user)
        return PortStatus::tr("in use by %1").arg(userText(*failure.user));
    return errorText(failure.error);
}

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
