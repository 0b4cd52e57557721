// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"
#include "fivebyteset.h"
#include "poller.h"
#include "serialline.h"
#include "steppedclock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A radio as the line meets it: the set it answers in, at one speed, and its ways with RTS.
struct Radio
{
    CatSet set = CatSet::Kenwood;
    int speed = 9600;        // 0: at none (switched off, its USB chip still powered)
    std::string id = "023";  // its answer to "ID;"
    bool needsRts = false;   // an RS-232 radio that sends only while RTS is raised
    bool refusesVfo = false; // answers "?;" to "FR;" (a (tr)uSDX) or to "VS;" (an FT-991A)
    bool busy = false;       // answers "?;" to everything, as a Yaesu after a band change
    bool ignoresVfo = false; // leaves "FR;" or "VS;" unanswered
    // What a Kenwood set answers to "FA;" and "MD;"; a Yaesu set is at 14.074 MHz in DATA-U.
    std::string kenwoodFrequency = "00014074000";
    char kenwoodMode = '2'; // USB
};

// The serial devices of a station on one fake line, as the poller's search and line see them:
// each in its place of the search order, opening or failing with an errno, silent (a GPS
// receiver, a keyer) or a radio, and another program that opens one of them beside the display.
// Each device plugged in is a device of its own, whatever its name: one unplugged stays lost to the
// line that had it open, even when the next device gets its name. Every command is recorded with
// the settings it was sent at and when; the fake clock moves on through every reply wait.
class Station final : public SerialLine
{
public:
    struct Device
    {
        std::string name;
        std::optional<Radio> radio; // nothing: a device that answers nothing
        std::string byId;           // udev's names for it, none until given
        std::string byPath;         // the USB socket
        int openError = 0;
        std::optional<DeviceUser> user; // another program that has it open
        // Opening fails with this although nothing seen without opening says so: another user's
        // program holding it with the terminal's exclusive flag.
        int unseenError = 0;
        std::vector<std::string> heard;                 // "38400 2 ID;", "rts 9600 1 FR;"
        std::vector<Poller::Clock::time_point> heardAt; // when each of them was written
        int opens = 0;
        int instance = 0;
    };

    // A Kenwood radio at 9600 on 14.070 MHz in CW, and one that answers "?;" to everything.
    static Radio answering()
    {
        Radio radio;
        radio.kenwoodFrequency = "00014070000";
        radio.kenwoodMode = '3';
        return radio;
    }
    static Radio refusing()
    {
        Radio radio;
        radio.busy = true;
        return radio;
    }

    // Settable: the line takes every speed the search asks for. Fixed: a line that cannot change
    // its speed, so the search's looks at other speeds send nothing and a device hears only the
    // tick at 9600: for tests of which device is port 1, where the looks would only blur what
    // they watch.
    enum class Speed { Settable, Fixed };

    explicit Station(SteppedClock& clock, Speed speed = Speed::Settable)
        : m_clock(clock), m_speed(speed)
    {}

    // Plugged in at the front of the search order, or at its end.
    void plug(const std::string& name, std::optional<Radio> radio, bool ahead)
    {
        unplug(name);
        Device device;
        device.name = name;
        device.radio = std::move(radio);
        device.instance = ++m_instances;
        m_devices.insert(ahead ? m_devices.begin() : m_devices.end(), device);
    }
    void unplug(const std::string& name) { std::erase_if(m_devices, named(name)); }
    Device* find(const std::string& name)
    {
        const auto device = std::find_if(m_devices.begin(), m_devices.end(), named(name));
        return device == m_devices.end() ? nullptr : &*device;
    }
    Device& at(const std::string& name)
    {
        Device* device = find(name);
        if (!device)
            throw std::out_of_range("no device " + name);
        return *device;
    }
    const std::vector<Device>& devices() const { return m_devices; }
    int opensOf(const std::string& name) { return find(name) ? find(name)->opens : 0; }

    PortLook look() const
    {
        PortLook look;
        for (const Device& device : m_devices) {
            look.devices.push_back(device.name);
            DeviceIdentity identity = DeviceIdentity::ofName(device.name);
            if (!device.byId.empty())
                identity.byId = {device.byId};
            if (!device.byPath.empty())
                identity.byPath = {device.byPath};
            look.identities.push_back(identity);
        }
        return look;
    }

    std::optional<OpenFailure> open(const std::string& name) override
    {
        close();
        m_last = name;
        Device* device = find(name);
        if (!device)
            return OpenFailure{name, ENOENT};
        ++device->opens;
        if (device->user)
            return OpenFailure{name, EBUSY, device->user};
        if (device->openError != 0 || device->unseenError != 0)
            return OpenFailure{name,
                               device->openError != 0 ? device->openError : device->unseenError};
        m_open = device->instance;
        m_settings = {};
        m_rts = false; // lowered at once after opening
        return std::nullopt;
    }
    void close() override { m_open = 0; }
    // Asked without opening: how an open would fail now, permission and all.
    int checkOpenable(const std::string& name) const override
    {
        const auto device = std::find_if(m_devices.begin(), m_devices.end(), named(name));
        if (device == m_devices.end())
            return ENOENT;
        return device->user ? EBUSY : device->openError;
    }
    bool configure(const LineSettings& settings) override
    {
        if (m_speed == Speed::Fixed)
            return false;
        m_settings = settings;
        if (!settings.raiseRts)
            m_rts = false;
        m_buffer.clear();
        return true;
    }
    LineSettings settings() const override { return m_settings; }
    void raiseRts() override { m_rts = true; }
    // A radio with hardware handshake drives CTS; nothing else here does.
    std::optional<bool> clearToSend() override
    {
        const Device* device = openDevice();
        return device && device->radio && device->radio->needsRts;
    }
    void discardInput() override { m_buffer.clear(); }
    void write(std::string_view command) override
    {
        Device* device = openDevice();
        if (!device || device->user)
            return; // a line another program has opened since takes nothing more
        device->heard.push_back((m_rts ? "rts " : "") + std::to_string(m_settings.bitsPerSecond) +
                                ' ' + std::to_string(m_settings.stopBits) + ' ' +
                                std::string(command));
        device->heardAt.push_back(m_clock.now);
        const std::optional<Radio>& radio = device->radio;
        if (radio && radio->speed == m_settings.bitsPerSecond && (m_rts || !radio->needsRts))
            m_buffer = reply(*radio, command);
    }
    int count() override { return isLost() ? 0 : int(m_buffer.size()); }
    std::string read() override { return std::exchange(m_buffer, {}); }
    // A silent wait takes its full length of fake time; an answer is there at once.
    long awaitPoll(long next, long last, int minimumCount) override
    {
        return m_clock.awaitPoll(next, last, count() >= minimumCount);
    }
    bool isOpen() const override { return m_open != 0; }
    bool isLost() const override { return m_open != 0 && openDevice() == nullptr; }
    std::string device() const override { return m_last; }
    std::optional<DeviceUser> displacedBy() const override
    {
        const Device* device = openDevice();
        return device ? device->user : std::nullopt;
    }

private:
    static std::function<bool(const Device&)> named(const std::string& name)
    {
        return [name](const Device& device) { return device.name == name; };
    }
    const Device* openDevice() const
    {
        const auto device = std::find_if(m_devices.begin(), m_devices.end(),
                                         [this](const Device& d) { return d.instance == m_open; });
        return device == m_devices.end() ? nullptr : &*device;
    }
    Device* openDevice() { return const_cast<Device*>(std::as_const(*this).openDevice()); }

    // An IC-7300 at its default address, in USB-D at 14.074 MHz: the reads' answers, from Icom's
    // CI-V reference. Anything that is no frame to it (the ";" after the ID read) goes unheard.
    static std::string civReply(std::string_view command)
    {
        const std::string to7300("\xFE\xFE\x94\xE0", 4);
        const std::string broadcast("\xFE\xFE\x00\xE0", 4);
        const std::string_view body = command.substr(std::min<std::size_t>(4, command.size()));
        if (command.rfind(to7300, 0) != 0 && command.rfind(broadcast, 0) != 0)
            return {};
        const std::map<std::string_view, std::string> answers{
            {std::string_view("\x19\x00\xFD", 3), std::string("\x19\x00\x94\xFD", 4)},
            {std::string_view("\x03\xFD", 2), std::string("\x03\x00\x40\x07\x14\x00\xFD", 7)},
            {std::string_view("\x04\xFD", 2), std::string("\x04\x01\x01\xFD", 4)},
            {std::string_view("\x1A\x06\xFD", 3), std::string("\x1A\x06\x01\x01\xFD", 5)},
        };
        const auto known = answers.find(body);
        const std::string from7300("\xFE\xFE\xE0\x94", 4);
        return from7300 + (known == answers.end() ? std::string("\xFA\xFD", 2) : known->second);
    }

    static std::string reply(const Radio& radio, std::string_view command)
    {
        if (radio.set == CatSet::Civ)
            return civReply(command);
        // 14.074 MHz in tens of hertz, USB; anything but the read is no command it answers.
        if (radio.set == CatSet::FiveByte)
            return command == fiveByteRead ? std::string("\x01\x40\x74\x00\x01", 5) : "";
        if (radio.busy)
            return "?;";
        if (command == "ID;")
            return "ID" + radio.id + ";";
        const bool yaesu = radio.set == CatSet::Yaesu;
        const std::map<std::string_view, std::string> replies =
            yaesu ? std::map<std::string_view, std::string>{{"VS;", "VS0;"},
                                                            {"FA;", "FA014074000;"},
                                                            {"MD0;", "MD0C;"}}
                  : std::map<std::string_view, std::string>{
                        {"FR;", "FR0;"},
                        {"FA;", "FA" + radio.kenwoodFrequency + ';'},
                        {"MD;", std::string("MD") + radio.kenwoodMode + ';'}};
        if (radio.refusesVfo && (command == "FR;" || command == "VS;"))
            return "?;";
        if (radio.ignoresVfo && (command == "FR;" || command == "VS;"))
            return "";
        const auto known = replies.find(command);
        return known == replies.end() ? "?;" : known->second;
    }

    SteppedClock& m_clock;
    Speed m_speed;
    std::vector<Device> m_devices; // in search order
    std::string m_last;            // open, or last tried
    std::string m_buffer;
    LineSettings m_settings;
    int m_open = 0; // the instance open; 0 while closed
    int m_instances = 0;
    bool m_rts = false;
};
