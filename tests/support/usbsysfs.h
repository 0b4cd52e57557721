// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Lays out below `root` what sysfs shows of the serial device `tty` on USB, as far as the port
// search reads it: /sys/class/tty/<tty>/device leading into the USB device, which carries the
// USB vendor ID `vendor` ("2341"). Whether it all could be made.
inline bool layOutUsbTty(const QString& root, const QString& tty, const QString& vendor)
{
    const QString usb = root + "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";
    QFile id(usb + "/idVendor");
    return QDir().mkpath(usb + "/1-1:1.0/" + tty) && id.open(QIODevice::WriteOnly) &&
           id.write((vendor + '\n').toLatin1()) > 0 &&
           QDir().mkpath(root + "/sys/class/tty/" + tty) &&
           QFile::link("../../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/" + tty,
                       root + "/sys/class/tty/" + tty + "/device");
}
