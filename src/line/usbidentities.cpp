// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "usbidentities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

using enum UsbKind;

// By IDs, first match first: the particular products ahead of their makers' whole ranges.
//
// udev's ID_MM_DEVICE_IGNORE is not among the facts used. ModemManager's own rules
// (77-mm-usb-device-blacklist.rules) set it on "West Mountain Radio devices" (10c4:814a, 10c4:814b,
// 2405:0003), interfaces that carry a radio's CAT line, and operators set it on their radio's
// cable to keep the modem manager off it: it says only that a device is no modem, and no radio
// is one. The non-radios those rules name and that matter here (Arduino boards, GPS receivers)
// are listed below by their IDs.
constexpr std::array identities{
    // The two ports of a Silicon Labs CP2105, the USB socket of Yaesu's FT-991A, FT-891, FTDX10,
    // FTDX101 and FT-710, whose serial numbers do not name the radio: interface 0 is the chip's
    // Enhanced port, which carries CAT, interface 1 its Standard port, whose RTS and DTR the
    // radio's menu may set to key the transmitter (PTT, CW keying). Silicon Labs' CP2105 data
    // sheet and tools (the Enhanced Communications Interface on USB interface 0, the Standard
    // one on interface 1); Yaesu's operating manuals ("Enhanced COM Port" for CAT, "Standard COM
    // Port" for TX control). A CP2105 sold as an adapter loses its second port to this.
    UsbIdentity{"10c4", "ea70", "00", RadioCat},
    UsbIdentity{"10c4", "ea70", "01", RadioKeying},

    // Microcontroller boards, whose reset follows DTR: Arduino's boards.txt (Arduino SA 2341,
    // Arduino Srl 2a03), SparkFun's and Adafruit's board packages (1b4f, 239a), and the LGT8F328P
    // Nano clone from ModemManager's 77-mm-usb-device-blacklist.rules. Boards on a generic
    // adapter chip (a Nano on a CH340) are told by nothing but that chip, and stay adapters.
    UsbIdentity{"2341", "", "", NotARadio},
    UsbIdentity{"2a03", "", "", NotARadio},
    UsbIdentity{"1b4f", "", "", NotARadio},
    UsbIdentity{"239a", "", "", NotARadio},
    UsbIdentity{"04d9", "b534", "", NotARadio},

    // GPS receivers: u-blox (1546, GNSS receivers and cellular modules), Garmin (091e, Linux's
    // garmin_gps.c), DeLorme Earthmate (1163:0100 and 1163:0200, Linux's cypress_m8.h), and from
    // ModemManager's blacklist rules the MediaTek GPS chip (0e8d:3329) and the PS-360 on a
    // Prolific ID (067b:aaa0). A GPS mouse on a generic PL2303 says nothing more than its chip.
    UsbIdentity{"1546", "", "", NotARadio},
    UsbIdentity{"091e", "", "", NotARadio},
    UsbIdentity{"1163", "0100", "", NotARadio},
    UsbIdentity{"1163", "0200", "", NotARadio},
    UsbIdentity{"0e8d", "3329", "", NotARadio},
    UsbIdentity{"067b", "aaa0", "", NotARadio},

    // USB-serial adapter chips, from Linux's driver ID tables: FTDI's whole range
    // (ftdi_sio_ids.h, FTDI_VID), Silicon Labs' CP2102/CP2102N/CP2104 and CP2108 (cp210x.c;
    // Icom's radios use the CP2102 with a serial number that names the radio), Prolific's PL2303
    // (pl2303.h, PL2303_VENDOR_ID) and the ATEN UC-232A built on it, WCH's CH340/CH341 and CH9102
    // (ch341.c, cdc-acm.c).
    UsbIdentity{"0403", "", "", Adapter},
    UsbIdentity{"10c4", "ea60", "", Adapter},
    UsbIdentity{"10c4", "ea71", "", Adapter},
    UsbIdentity{"067b", "", "", Adapter},
    UsbIdentity{"0557", "2008", "", Adapter},
    UsbIdentity{"1a86", "", "", Adapter},
};

using enum RadioName::Match;

// Names in a radio's own USB strings, as udev's by-id names show them. Icom's CP2102 reports
// "IC-7300 02012345" as its serial number; a radio with two ports on two chips (IC-9700) reports
// "IC-9700 13012345 A" and "… B"; one with its own USB (IC-705) is "Icom Inc." "IC-705" with two
// ports on interfaces 0 and 2. A carries CI-V; B, or interface 2, is the port the menu may give
// the keying lines (USB SEND, USB keying). QRP Labs' QMX is "QRP Labs" "QMX Transceiver" on an
// STMicroelectronics ID (0483:a34c). The makers' names catch sockets that name only the maker.
constexpr std::array names{
    RadioName{"IC-", PrefixDigit, 'B', "02"}, // Icom
    RadioName{"FT-", PrefixDigit},            // Yaesu
    RadioName{"FTDX", PrefixDigit},           // Yaesu
    RadioName{"TS-", PrefixDigit},            // Kenwood
    RadioName{"K2", Word},                    // Elecraft
    RadioName{"K3", Word},
    RadioName{"K3S", Word},
    RadioName{"K4", Word},
    RadioName{"K4D", Word},
    RadioName{"K4HD", Word},
    RadioName{"KX2", Word},
    RadioName{"KX3", Word},
    RadioName{"QMX", Prefix}, // QRP Labs
    RadioName{"QDX", Prefix},
    RadioName{"Icom", Word},
    RadioName{"Yaesu", Word},
    RadioName{"Kenwood", Word},
    RadioName{"JVCKENWOOD", Word},
    RadioName{"Elecraft", Word},
    RadioName{"QRP Labs", Word},
};

bool matches(const UsbIdentity& identity, const UsbFacts& facts)
{
    return identity.vendor == facts.vendor &&
           (identity.product.empty() || identity.product == facts.product) &&
           (identity.interface.empty() || identity.interface == facts.interface);
}

// Spaces and udev's underscores alike separate words; case does not count.
char folded(char c)
{
    return c == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether `text` holds `name` where a word begins, ending as the name's match asks.
bool holdsName(std::string_view text, const RadioName& name)
{
    std::string folding(text);
    std::transform(folding.begin(), folding.end(), folding.begin(), folded);
    std::string wanted(name.text);
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), folded);
    for (std::size_t at = folding.find(wanted); at != std::string::npos;
         at = folding.find(wanted, at + 1)) {
        if (at != 0 && folding[at - 1] != ' ')
            continue;
        const std::size_t end = at + wanted.size();
        const bool ended = end == folding.size() || folding[end] == ' ';
        if ((name.match == Word && ended) || name.match == Prefix ||
            (name.match == PrefixDigit && !ended && isDigit(folding[end])))
            return true;
    }
    return false;
}

bool endsWithWord(std::string_view text, char letter)
{
    return text.size() >= 2 && folded(text[text.size() - 2]) == ' ' &&
           folded(text.back()) == folded(letter);
}

} // namespace

std::span<const UsbIdentity> usbIdentities()
{
    return identities;
}

std::span<const RadioName> radioNames()
{
    return names;
}

UsbKind usbKindOf(const UsbFacts& facts)
{
    const auto identity = std::find_if(identities.begin(), identities.end(),
                                       [&facts](const auto& row) { return matches(row, facts); });
    const UsbKind byIds = identity == identities.end() ? Unknown : identity->kind;
    // A board or a keying port stays one whatever its strings say: a rotator controller on an
    // Arduino may well be named after the radio maker's rotator.
    if (isNeverOpened(byIds))
        return byIds;
    for (const RadioName& name : names) {
        if (!holdsName(facts.serial, name) && !holdsName(facts.productName, name) &&
            !holdsName(facts.manufacturer, name))
            continue;
        const bool secondPort =
            (name.secondPortLetter != 0 && endsWithWord(facts.serial, name.secondPortLetter)) ||
            (!name.secondPortInterface.empty() && facts.interface == name.secondPortInterface);
        return secondPort ? RadioKeying : RadioCat;
    }
    return byIds;
}
