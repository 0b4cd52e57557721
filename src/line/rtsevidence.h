// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <optional>

// The one rule for the serial port's control lines: when the display may raise RTS. DTR it never
// raises, and both go low right after every open (PosixSerialLine::open).
//
// Why the lines stay low. On many stations the CAT port's own control lines key the transmitter:
//  - the Digirig interface drives PTT from RTS, wired in hardware ("The RIG_PTT line is driven by
//    RTS", Digirig's forum);
//  - the (tr)uSDX keys on RTS ("RTS should be LOW on RX, may be HIGH to key CW/PTT", its maker's
//    details page);
//  - Icom's IC-7300, IC-705 and IC-9700 can be set to key from DTR or RTS on their USB port
//    ("USB SEND", "USB Keying (CW)"), and the Elecraft K3/K3S from RTS ("PTT-KEY");
//  - on Yaesu's radios with two virtual ports (FT-991A, FTDX10, FTDX101, FT-710) the Standard
//    port carries PC KEYING on RTS or DTR;
//  - homebrew interfaces key CW on DTR and PTT on RTS by long custom.
// Linux raises both lines inside open() (drivers/tty/tty_port.c), so the display lowers them at
// once, before any byte, and leaves them low.
//
// Why RTS may still rise. Some radios send only while RTS is raised: Kenwood's with hardware
// handshake on their RS-232 port ("Inhibit is requested when the level is low", TS-870S manual,
// appendix D; the TS-450S, TS-690, TS-850, TS-940, TS-2000, TS-570 and TS-590 are run with
// hardware handshake by Hamlib), and Yaesu's with "CAT RTS" switched on (FT-991A menu 033,
// FT-950 menu 028). Such a radio drives its own handshake output, which the computer reads as CTS
// ("Transmit enable" in Kenwood's pin tables), whatever RTS is. A keying interface has no reason to
// drive CTS, and a USB serial chip whose CTS input nothing drives reads it as not asserted. So CTS
// asserted by the device, read with every line low, is the radio's own evidence that it may want
// RTS; without it RTS is never raised, on any device, at any speed.
//
// `clearToSend`: whether the device asserts CTS now; empty where the line has no modem lines to
// ask (a pseudo-terminal, a rig server), which is no evidence.
constexpr bool mayRaiseRts(std::optional<bool> clearToSend)
{
    return clearToSend.value_or(false);
}
