// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "poller.h"
#include "serialline.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The serial devices of a station as the poller's search and line see them: each in its place of
// the search order, opening or failing with an errno, a radio answering every command, a device
// that answers nothing (a GPS receiver, a keyer) or one that answers "?;" to everything, and
// another program that opens one of them beside the display. Each
// device plugged in is a device of its own, whatever its name: one unplugged stays lost to the
// line that had it open, even when the next device gets its name. Counts the commands each is sent.
class Station final : public SerialLine
{
public:
    enum class Kind { Radio, Silent, Refusing };
    struct Device
    {
        std::string name;
        Kind kind = Kind::Silent;
        std::string byId;   // udev's names for it, none until given
        std::string byPath; // the USB socket
        int openError = 0;
        std::optional<DeviceUser> user; // another program that has it open
        int commands = 0;
        int opens = 0;
        int instance = 0;
        // Opening fails with this although nothing seen without opening says so: another user's
        // program holding it with the terminal's exclusive flag.
        int unseenError = 0;
    };

    // Plugged in at the front of the search order, or at its end.
    void plug(const std::string& name, Kind kind, bool ahead)
    {
        unplug(name);
        const Device device{name, kind, {}, {}, 0, {}, 0, 0, ++m_instances};
        m_devices.insert(ahead ? m_devices.begin() : m_devices.end(), device);
    }
    void unplug(const std::string& name) { std::erase_if(m_devices, named(name)); }
    Device* find(const std::string& name)
    {
        const auto device = std::find_if(m_devices.begin(), m_devices.end(), named(name));
        return device == m_devices.end() ? nullptr : &*device;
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
        return std::nullopt;
    }
    void close() override { m_open = 0; }
    // Asked without opening: how an open would fail now, permission and all.
    int probe(const std::string& name) const override
    {
        const auto device = std::find_if(m_devices.begin(), m_devices.end(), named(name));
        if (device == m_devices.end())
            return ENOENT;
        return device->user ? EBUSY : device->openError;
    }
    void raiseRts() override {}
    void discardInput() override { m_buffer.clear(); }
    void write(std::string_view command) override
    {
        Device* device = openDevice();
        if (!device || device->user)
            return; // a line another program has opened since takes nothing more
        ++device->commands;
        static const std::map<std::string_view, std::string> replies{
            {"FR;", "FR0;"}, {"FA;", "FA00014070000;"}, {"MD;", "MD3;"}};
        if (device->kind == Kind::Radio)
            m_buffer = replies.at(command);
        else if (device->kind == Kind::Refusing)
            m_buffer = "?;";
    }
    int count() override { return isLost() ? 0 : int(m_buffer.size()); }
    std::string read() override { return std::exchange(m_buffer, {}); }
    bool isOpen() const override { return m_open != 0; }
    bool isLost() const override
    {
        return m_open != 0 &&
               std::none_of(m_devices.begin(), m_devices.end(),
                            [this](const Device& d) { return d.instance == m_open; });
    }
    std::string device() const override { return m_last; }
    std::optional<DeviceUser> displacedBy() const override
    {
        const auto device = std::find_if(m_devices.begin(), m_devices.end(),
                                         [this](const Device& d) { return d.instance == m_open; });
        return device == m_devices.end() ? std::nullopt : device->user;
    }

private:
    static std::function<bool(const Device&)> named(const std::string& name)
    {
        return [name](const Device& device) { return device.name == name; };
    }
    Device* openDevice()
    {
        const auto device = std::find_if(m_devices.begin(), m_devices.end(),
                                         [this](const Device& d) { return d.instance == m_open; });
        return device == m_devices.end() ? nullptr : &*device;
    }

    std::vector<Device> m_devices; // in search order
    std::string m_last;            // open, or last tried
    std::string m_buffer;
    int m_open = 0; // the instance open; 0 while closed
    int m_instances = 0;
};

// A poller on a fake clock that moves only as the test says.
struct SteppedClock
{
    Poller::Clock::time_point now = Poller::Clock::time_point{} + std::chrono::hours(1000);
    std::chrono::system_clock::time_point wall =
        std::chrono::system_clock::time_point{} + std::chrono::hours(2000);

    PollClocks clocks()
    {
        PollClocks fake;
        fake.now = [this] { return now; };
        fake.wallNow = [this] {
            return wall + (now - (Poller::Clock::time_point{} + std::chrono::hours(1000)));
        };
        return fake;
    }
};

// Runs the poller's steps for `span` of fake time, each when it falls due.
inline void runFor(Poller& poller, SteppedClock& clock, std::chrono::milliseconds span)
{
    const Poller::Clock::time_point end = clock.now + span;
    while (clock.now < end)
        clock.now = std::max(clock.now, std::min(poller.step(), end));
}
