// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "deviceidentity.h"
#include "serialline.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Where port 1, the radio's CAT line, is looked for, first place first. The devices present are
// tried in this order and the first that opens is polled; when another may take its place is the
// poller's to decide. USB serial devices come first, by the stable names udev gives them, because
// nearly every CAT line today is a USB-serial cable or the radio's own USB socket; the numbered
// names serve a system without udev; a built-in serial port counts only when it has hardware
// behind it, or every PC would offer its empty ttyS0. Nothing is opened or sent to while looking.
struct PortPlace
{
    enum class Kind {
        EveryEntry,  // each entry of the folder, in name order
        Numbered,    // <prefix><N>, lowest N first
        WithHardware // <prefix><N> whose kernel port type is not "unknown", lowest N first
    };

    std::string_view folder; // below the search root
    std::string_view prefix; // with Numbered and WithHardware
    Kind kind;
};

inline constexpr std::array<PortPlace, 5> portSearchOrder{{
    {"dev/serial/by-id", "", PortPlace::Kind::EveryEntry},
    {"dev/serial/by-path", "", PortPlace::Kind::EveryEntry},
    {"dev", "ttyUSB", PortPlace::Kind::Numbered},
    {"dev", "ttyACM", PortPlace::Kind::Numbered},
    {"dev", "ttyS", PortPlace::Kind::WithHardware},
}};

// The name an operator gives the radio's serial device with a udev rule (README, "Several
// adapters"): when it is present it alone is port 1, ahead of the whole search order. No rule
// that Debian 12 or 13 ships makes this name, so it is there only where the operator made it.
// While the radio is off udev removes the name; a rule in /etc/udev/rules.d or /run/udev/rules.d
// that makes it still says the operator named the radio, and then no other device is port 1.
inline constexpr std::string_view operatorsName = "dev/ttyCAT";

// Why a device the search found is passed over unopened because of what it says it is. No errno
// says either, and open() on a serial device returns neither of these, so neither can be
// mistaken for a failure to open.
inline constexpr int passedOverAsNotARadio = EMEDIUMTYPE; // a board or a GPS receiver
inline constexpr int passedOverAsKeyingPort = ENOMEDIUM;  // a radio's port that keys it

// What one look for port 1 found.
struct PortLook
{
    // The devices that may be port 1, first choice first; each leads to a character device, and
    // a device reached under two names is listed once, under the first.
    std::vector<std::string> devices;
    // Entries of the search order that were passed over without being opened, in order, and
    // why: ENOTTY for one that is no character device (a folder, a FIFO, a plain file), ELOOP
    // for a link that leads round in a circle, EACCES for one the user may not even look at;
    // then the devices that say they must not be opened (usbidentities.h), with the reasons
    // above. A link into nothing is no entry at all: udev leaves none behind, so it is not
    // worth a word.
    std::vector<OpenFailure> passedOver;
    // The operator or the build named the device (/dev/ttyCAT, or a pinned build): nothing else
    // is considered, and no other device is worth telling the operator about. A /dev/ttyCAT that
    // leads to no character device, or that the operator made but is not there now (ENOENT), is
    // then the one entry passed over, and `devices` is empty.
    bool named = false;
    // What identifies each of `devices`, in the same order; a look that leaves it empty knows
    // its devices by name alone.
    std::vector<DeviceIdentity> identities;

    // What identifies `devices[index]`.
    DeviceIdentity identity(std::size_t index) const
    {
        return index < identities.size() ? identities[index]
                                         : DeviceIdentity::ofName(devices.at(index));
    }

    bool operator==(const PortLook&) const = default;
};

// How the display finds port 1: the one device a build named, else /dev/ttyCAT when the operator
// made that name, else the devices present by the order above, looked for anew each time.
class PortSearch
{
public:
    // Searches below `root`: "/" on a real machine, a folder laid out like it in the tests.
    static PortSearch machine(std::filesystem::path root = "/");
    // The device a build named, and no other.
    static PortSearch pinned(std::string device);

    // Every device that may be port 1 now, with what identifies each: a radio's own USB socket
    // first, then the adapters radio cables are made with, then the rest, each kind in the order
    // above. Nothing is opened while looking, and only sysfs is read, so a look costs little
    // and gives the same order as long as the same devices are there.
    PortLook look() const;
    bool isPinned() const { return !m_pinned.empty(); }

private:
    PortSearch() = default;

    std::filesystem::path m_root;
    std::string m_pinned;
};
