// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portsearch.h"

#include "usbidentities.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The number after `prefix` in a device name ("ttyUSB12" → 12); nothing for any other name.
std::optional<unsigned> deviceNumber(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() == prefix.size())
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// Whether a built-in serial port has a UART behind it. The kernel registers ttyS0 to ttyS3 (or
// more) whether or not the machine has the hardware; their port type reads 0, "unknown", then.
bool hasHardware(const fs::path& root, const std::string& name)
{
    std::ifstream type(root / "sys/class/tty" / name / "type");
    int portType = 0;
    return static_cast<bool>(type >> portType) && portType != 0;
}

// What a name leads to, for the search: a character device (0), nothing at all (ENOENT: a link
// into nothing), or something that cannot be a serial port (ENOTTY: a folder, a FIFO, a plain
// file; ELOOP: links in a circle; EACCES: a folder on the way the user may not search).
int leadsTo(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return ENOENT;
    if (error)
        return error.value();
    return status.type() == fs::file_type::character ? 0 : ENOTTY;
}

// The names in a folder, hidden ones left out: udev makes each link under a hidden temporary
// name and renames it at once, and a radio heard under that name would be waited for in vain.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (!name.starts_with('.'))
            names.push_back(std::move(name));
    }
    return names;
}

// The entries at one place of the search order, in order: devices, and entries passed over.
void lookAt(const fs::path& root, const PortPlace& place, PortLook& look)
{
    const fs::path folder = root / place.folder;
    std::vector<std::pair<unsigned, std::string>> found; // ordered by number, then by name
    for (std::string& name : namesIn(folder)) {
        unsigned order = 0;
        if (place.kind != PortPlace::Kind::EveryEntry) {
            const auto number = deviceNumber(name, place.prefix);
            if (!number)
                continue;
            order = *number;
        }
        found.emplace_back(order, std::move(name));
    }
    std::sort(found.begin(), found.end());
    for (const auto& [number, name] : found) {
        const fs::path device = folder / name;
        if (place.kind == PortPlace::Kind::WithHardware && !hasHardware(root, name))
            continue;
        const int kind = leadsTo(device);
        if (kind == 0)
            look.devices.push_back(device.string());
        else if (kind != ENOENT)
            look.passedOver.push_back(OpenFailure{device.string(), kind});
    }
}

// Whether a udev rule line gives a device the operator's name: SYMLINK="…" or SYMLINK+="…" with
// "ttyCAT" among the names it lists. A commented-out rule makes nothing.
bool makesOperatorsName(std::string_view line)
{
    const std::string_view name = operatorsName.substr(operatorsName.rfind('/') + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return false;
    for (std::size_t at = line.find("SYMLINK"); at != std::string_view::npos;
         at = line.find("SYMLINK", at + 1)) {
        std::string_view rest = line.substr(at + std::string_view("SYMLINK").size());
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t+"), rest.size()));
        if (!rest.starts_with('=') || rest.starts_with("=="))
            continue; // a match, SYMLINK=="…", names nothing
        rest.remove_prefix(std::min(rest.find('"'), rest.size()));
        if (rest.empty())
            continue;
        rest.remove_prefix(1);
        std::string_view names = rest.substr(0, rest.find('"'));
        while (!names.empty()) {
            const std::size_t end = std::min(names.find(' '), names.size());
            if (names.substr(0, end) == name)
                return true;
            names.remove_prefix(std::min(end + 1, names.size()));
        }
    }
    return false;
}

// Whether the operator made the name for the radio, present now or not: a link of that name that
// leads nowhere, or a rule of the operator's that makes it (udev removes the name while the radio
// is off, and reads the operator's rules from these two folders).
bool operatorMadeTheName(const fs::path& root)
{
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(root / operatorsName, error)))
        return true;
    for (const char* folder : {"etc/udev/rules.d", "run/udev/rules.d"}) {
        for (const std::string& file : namesIn(root / folder)) {
            if (!file.ends_with(".rules"))
                continue;
            std::ifstream rules(root / folder / file);
            for (std::string line; std::getline(rules, line);) {
                if (makesOperatorsName(line))
                    return true;
            }
        }
    }
    return false;
}

// What a device says it is; a device not on USB, or one sysfs says nothing of, is unknown.
UsbKind kindOf(const DeviceIdentity& identity)
{
    return identity.usb ? usbKindOf(*identity.usb) : UsbKind::Unknown;
}

// Leaves out the devices that say they must not be opened, telling why, and puts the rest in the
// order of their kinds, keeping the search order within each kind.
void orderByKind(PortLook& look)
{
    std::vector<std::pair<UsbKind, std::size_t>> kinds;
    for (std::size_t index = 0; index < look.devices.size(); ++index) {
        const UsbKind kind = kindOf(look.identities[index]);
        if (!isNeverOpened(kind)) {
            kinds.emplace_back(kind, index);
            continue;
        }
        look.passedOver.push_back(OpenFailure{look.devices[index], kind == UsbKind::NotARadio
                                                                       ? passedOverAsNotARadio
                                                                       : passedOverAsKeyingPort});
    }
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    std::vector<std::string> devices;
    std::vector<DeviceIdentity> identities;
    for (const auto& [kind, index] : kinds) {
        devices.push_back(std::move(look.devices[index]));
        identities.push_back(std::move(look.identities[index]));
    }
    look.devices = std::move(devices);
    look.identities = std::move(identities);
}

} // namespace

PortSearch PortSearch::machine(fs::path root)
{
    PortSearch search;
    search.m_root = std::move(root);
    return search;
}

PortSearch PortSearch::pinned(std::string device)
{
    PortSearch search;
    search.m_pinned = std::move(device);
    return search;
}

PortLook PortSearch::look() const
{
    PortLook look;
    if (isPinned()) {
        // The build named it, perhaps a pseudo-terminal far from /dev: its name is all it is.
        look.devices.push_back(m_pinned);
        look.named = true;
        look.identities.push_back(DeviceIdentity::ofName(m_pinned));
        look.identities.back().named = true;
        return look;
    }
    const fs::path named = m_root / operatorsName;
    if (const int kind = leadsTo(named); kind != ENOENT || operatorMadeTheName(m_root)) {
        // The operator's name for the radio: that device alone, whatever else is present, and
        // while the radio is off nothing at all. A name that leads to no terminal is the
        // operator's rule gone wrong, which the operator is told of; taking another device
        // instead could key the transmitter through a keyer.
        look.named = true;
        if (kind == 0) {
            look.devices.push_back(named.string());
            // Known by the operator's name, which the operator's rule gives the radio alone; what
            // else identifies it lets a radio heard before the rule was made be found under it.
            look.identities = DeviceIdentity::read(m_root, look.devices);
            look.identities.back().named = true;
        } else {
            look.passedOver.push_back(OpenFailure{named.string(), kind});
        }
        return look;
    }
    for (const PortPlace& place : portSearchOrder)
        lookAt(m_root, place, look);
    // A device reached under two names (by-id and by-path, or a by-id link and the ttyUSB it
    // leads to) is kept once, under its first name.
    std::vector<std::string> unique;
    std::vector<fs::path> targets;
    for (std::string& device : look.devices) {
        std::error_code error;
        fs::path target = fs::canonical(device, error);
        if (!error && std::find(targets.begin(), targets.end(), target) != targets.end())
            continue;
        targets.push_back(std::move(target));
        unique.push_back(std::move(device));
    }
    look.devices = std::move(unique);
    look.identities = DeviceIdentity::read(m_root, look.devices);
    orderByKind(look);
    return look;
}
