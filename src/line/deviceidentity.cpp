// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "deviceidentity.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Links followed at most from a name to its node, as the kernel's own limit on a path.
constexpr int linkLimit = 40;

bool isBelow(const fs::path& path, const fs::path& folder)
{
    const auto [inFolder, inPath] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

// The device node a name leads to: the last path on its way that lies below /dev. On a machine
// that is the node the kernel made (udev's links lead to it); in a test tree laid out like one,
// it is the entry that stands in for the node. Followed by hand rather than by canonical(), which
// would go past the tree's stand-ins to what they lead to.
fs::path nodeOf(const fs::path& dev, const fs::path& name)
{
    fs::path at = name.lexically_normal();
    fs::path node;
    for (int hops = 0; hops < linkLimit; ++hops) {
        if (isBelow(at, dev))
            node = at;
        std::error_code error;
        const fs::path target = fs::read_symlink(at, error);
        if (error)
            break; // no link: the end of the way
        at = (target.is_absolute() ? target : at.parent_path() / target).lexically_normal();
    }
    return node.empty() ? at : node;
}

bool shares(const std::vector<std::string>& some, const std::vector<std::string>& others)
{
    return std::any_of(some.begin(), some.end(), [&others](const std::string& name) {
        return std::find(others.begin(), others.end(), name) != others.end();
    });
}

void addMissing(std::vector<std::string>& names, const std::vector<std::string>& more)
{
    for (const std::string& name : more) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}

// A sysfs attribute's value without its line end; empty when the device has no such attribute.
std::string attribute(const fs::path& folder, const char* name)
{
    std::ifstream file(folder / name);
    std::string value;
    std::getline(file, value);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
        value.pop_back();
    return value;
}

bool hasAttribute(const fs::path& folder, const char* name)
{
    std::error_code error;
    return fs::is_regular_file(folder / name, error);
}

// The USB facts of the kernel's tty `kernelName`: from its device up to the USB interface
// (bInterfaceNumber) and on to the USB device (idVendor), whose folder is named after the bus and
// the ports on the way to it. A tty that is not on USB (a built-in port) has none.
std::optional<UsbFacts> usbFacts(const fs::path& sys, const std::string& kernelName)
{
    std::error_code error;
    const fs::path device = fs::canonical(sys / "class/tty" / kernelName / "device", error);
    if (error)
        return std::nullopt;
    UsbFacts facts;
    facts.portNumber = attribute(device, "port_number");
    for (fs::path folder = device; isBelow(folder, sys); folder = folder.parent_path()) {
        if (facts.interface.empty() && hasAttribute(folder, "bInterfaceNumber"))
            facts.interface = attribute(folder, "bInterfaceNumber");
        if (hasAttribute(folder, "idVendor")) {
            facts.vendor = attribute(folder, "idVendor");
            facts.product = attribute(folder, "idProduct");
            facts.serial = attribute(folder, "serial");
            facts.manufacturer = attribute(folder, "manufacturer");
            facts.productName = attribute(folder, "product");
            facts.usbPort = folder.filename().string();
            return facts;
        }
    }
    return std::nullopt;
}

// The entries of one of udev's folders under /dev/serial, each with the node it leads to.
// Hidden entries are udev's links in the making.
std::multimap<fs::path, std::string> linksIn(const fs::path& dev, const char* folder)
{
    std::multimap<fs::path, std::string> links;
    std::error_code error;
    for (fs::directory_iterator entry(dev / "serial" / folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (!name.starts_with('.'))
            links.emplace(nodeOf(dev, entry->path()), std::move(name));
    }
    return links;
}

std::vector<std::string> leadingTo(const std::multimap<fs::path, std::string>& links,
                                   const fs::path& node)
{
    std::vector<std::string> names;
    const auto [first, last] = links.equal_range(node);
    for (auto link = first; link != last; ++link)
        names.push_back(link->second);
    return names;
}

} // namespace

DeviceIdentity DeviceIdentity::ofName(std::string name)
{
    DeviceIdentity identity;
    identity.node = name;
    identity.name = std::move(name);
    return identity;
}

std::vector<DeviceIdentity> DeviceIdentity::read(const fs::path& root,
                                                 const std::vector<std::string>& names)
{
    const fs::path dev = (root / "dev").lexically_normal();
    // The walk up from a device stays below sys as canonical() spells it.
    std::error_code error;
    fs::path sys = fs::canonical(root / "sys", error);
    if (error)
        sys = (root / "sys").lexically_normal();
    const auto byId = linksIn(dev, "by-id");
    const auto byPath = linksIn(dev, "by-path");
    std::vector<DeviceIdentity> identities;
    for (const std::string& name : names) {
        const fs::path node = nodeOf(dev, name);
        DeviceIdentity identity{name, node.string(), leadingTo(byId, node), leadingTo(byPath, node),
                                std::nullopt};
        if (node.parent_path() == dev)
            identity.usb = usbFacts(sys, node.filename().string());
        identities.push_back(std::move(identity));
    }
    return identities;
}

bool DeviceIdentity::recognises(const DeviceIdentity& other) const
{
    if (named)
        return other.name == name;
    if (usb) {
        // A device on USB is told by what its adapter says. An adapter without a serial number
        // is only told from its twin by the socket it is plugged into.
        if (!other.usb || other.usb->vendor != usb->vendor || other.usb->product != usb->product ||
            other.usb->interface != usb->interface || other.usb->portNumber != usb->portNumber)
            return false;
        return usb->serial.empty() ? other.usb->usbPort == usb->usbPort
                                   : other.usb->serial == usb->serial;
    }
    // udev's names alone. A by-id name leads to whichever adapter of that name came last, so the
    // socket (by-path) decides, unless the device there carries another adapter's by-id name.
    if (!byPath.empty())
        return shares(byPath, other.byPath) &&
               (byId.empty() || other.byId.empty() || shares(byId, other.byId));
    if (!byId.empty())
        return shares(byId, other.byId);
    return other.node == node;
}

void DeviceIdentity::join(const DeviceIdentity& later)
{
    addMissing(byId, later.byId);
    addMissing(byPath, later.byPath);
    if (!usb)
        usb = later.usb;
}
