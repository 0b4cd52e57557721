// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "portsearch.h"

#include <algorithm>
#include <charconv>
#include <fstream>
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

// Whether the name leads to something: a link into nothing is no device.
bool present(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

// The first device present at one place of the search order.
std::optional<std::string> firstAt(const fs::path& root, const PortPlace& place)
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
        if (!present(device))
            continue;
        if (place.kind == PortPlace::Kind::WithHardware && !hasHardware(root, name))
            continue;
        return device.string();
    }
    return std::nullopt;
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

std::optional<std::string> PortSearch::find() const
{
    if (isPinned())
        return m_pinned;
    // Stops at the first device found. A device reached under two names (by-id and by-path, or
    // a by-id link and the ttyUSB it leads to) is thereby taken once, under the first name.
    for (const PortPlace& place : portSearchOrder) {
        if (auto device = firstAt(m_root, place))
            return device;
    }
    return std::nullopt;
}
