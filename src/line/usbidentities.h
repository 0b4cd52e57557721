// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "deviceidentity.h"

#include <span>
#include <string_view>

// What a serial device on USB says it is, as far as looking for port 1 goes: the kinds in the
// order they are tried, then the two kinds that are never opened. Every open of a serial device
// raises DTR and RTS in the Linux kernel before the display can lower them, which resets a
// microcontroller board and keys a transmitter whose keying port it is; so a device that says it
// is one of those is passed over unopened, and whatever says nothing is still tried, as a radio
// behind an adapter of its own must be found.
enum class UsbKind {
    RadioCat,    // a radio's own USB socket, its CAT port
    Adapter,     // a USB-serial adapter chip of the kinds radio cables are made with
    Unknown,     // nothing known: any other USB device, and a built-in port
    RadioKeying, // a radio's second port, whose DTR or RTS keys the transmitter: never opened
    NotARadio,   // a microcontroller board or a GPS receiver: never opened
};

constexpr bool isNeverOpened(UsbKind kind)
{
    return kind == UsbKind::RadioKeying || kind == UsbKind::NotARadio;
}

// One USB identity by its IDs as the kernel reads them from the device (lower-case hex, as sysfs
// spells them). An empty product or interface matches any.
struct UsbIdentity
{
    std::string_view vendor;
    std::string_view product;
    std::string_view interface;
    UsbKind kind;
};

// One radio's or maker's name as it appears in the USB strings of a radio's own socket.
struct RadioName
{
    enum class Match {
        Word,       // the whole word ("K3", not "K3X")
        Prefix,     // a word that starts with it ("QMX", "QMX+")
        PrefixDigit // a word that starts with it and goes on with a digit ("IC-" in "IC-7300")
    };
    std::string_view text; // compared without regard to case; a space matches a space or '_'
    Match match;
    // How a radio so named tells its second USB port, the one its menu may give the keying
    // lines: its serial number ends with this letter as a word of its own (0: never), or the
    // port is on this USB interface (empty: never).
    char secondPortLetter = 0;
    std::string_view secondPortInterface{};
};

// The tables, first match first.
std::span<const UsbIdentity> usbIdentities();
std::span<const RadioName> radioNames();

// What the device with these facts says it is. Reads nothing: the facts are what sysfs had.
UsbKind usbKindOf(const UsbFacts& facts);
