// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where port 1, the radio's CAT line, is looked for, first place first. The first device present
// is port 1. USB serial devices come first, by the stable names udev gives them, because nearly
// every CAT line today is a USB-serial cable or the radio's own USB socket; the numbered names
// serve a system without udev; a built-in serial port counts only when it has hardware behind it,
// or every PC would offer its empty ttyS0. Nothing is opened or sent to while looking.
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

// How the display finds port 1: the one device a build named, or the first device present by
// the order above, looked for anew each time the line is to be opened.
class PortSearch
{
public:
    // Searches below `root`: "/" on a real machine, a folder laid out like it in the tests.
    static PortSearch machine(std::filesystem::path root = "/");
    // The device a build named, and no other.
    static PortSearch pinned(std::string device);

    // The device that is port 1 now; nothing when no serial port is present.
    std::optional<std::string> find() const;
    bool isPinned() const { return !m_pinned.empty(); }

private:
    PortSearch() = default;

    std::filesystem::path m_root;
    std::string m_pinned;
};
