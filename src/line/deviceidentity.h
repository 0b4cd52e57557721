// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the kernel says of a serial device on USB: the adapter (or the radio's own USB socket),
// which of its ports this is, and where it is plugged in.
struct UsbFacts
{
    std::string vendor;       // idVendor, "1a86"
    std::string product;      // idProduct, "7523"
    std::string serial;       // the serial number the adapter reports; empty when it has none
    std::string manufacturer; // the maker's name the device reports, "Silicon Labs"; may be empty
    std::string productName;  // the product's name it reports, "CP2102 USB to UART Bridge …"
    std::string interface;    // bInterfaceNumber of the interface the port belongs to, "00"
    std::string portNumber;   // the port of an adapter with several behind one interface
    std::string usbPort;      // the USB socket: the kernel's name of the USB device, "1-1.4"

    bool operator==(const UsbFacts&) const = default;
};

// What tells one serial device from another beyond the name it was found under, so that the
// radio is known again after it was unplugged or switched off. The kernel's names (ttyUSB0) go
// to devices in the order they appear and are handed on as soon as a device goes; a by-id name
// leads to whichever of two adapters without a serial number was plugged in last. Neither alone
// says that a device is the radio.
//
// The facts come from sysfs (/sys/class/tty/<node>/device, up to the USB interface and the USB
// device): they are there as soon as the kernel makes the node, before udev has made any link,
// every user may read them, and they are the kernel's own, where udev's database under
// /run/udev/data is a format udev keeps to itself. udev's links under /dev/serial are read too,
// as the names that lead to the device.
struct DeviceIdentity
{
    std::string name; // as the search offered it: "/dev/serial/by-id/usb-…", "/dev/ttyUSB0"
    std::string node; // the device node the name leads to, the kernel's name: "/dev/ttyUSB0"
    std::vector<std::string> byId;   // names under /dev/serial/by-id that lead to the node
    std::vector<std::string> byPath; // names under /dev/serial/by-path: the USB socket, for udev
    std::optional<UsbFacts> usb;
    // The operator or the build named the device: its name alone says that it is the radio.
    bool named = false;

    bool operator==(const DeviceIdentity&) const = default;

    // A device of which nothing is known but its name (a pseudo-terminal, a build's named
    // device): the name is its identity.
    static DeviceIdentity ofName(std::string name);
    // Each of `names`, below `root` ("/" on a real machine, a folder laid out like it in the
    // tests). Nothing is opened; a fact that cannot be read is left out.
    static std::vector<DeviceIdentity> read(const std::filesystem::path& root,
                                            const std::vector<std::string>& names);

    // Whether `other`, found now, is the device this identity was taken from, by the strongest
    // facts both have: the USB facts (the serial number where the adapter has one, else the USB
    // socket it is plugged into); else udev's names (the by-path name, the socket, where there is
    // one, as a by-id name may be shared; else the by-id name); and only where nothing else is
    // known the device node. A named device is known by its name.
    bool recognises(const DeviceIdentity& other) const;
    // What was read of the same device later (a link udev made meanwhile) joins what is known.
    void join(const DeviceIdentity& later);
};
