// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// One character on port 1 at 9600 bit/s, 8N1: a start bit, eight data bits and a stop bit.
inline constexpr std::chrono::nanoseconds characterTime{1'041'667};

// How the line is set for the radio: its speed, its stop bits (always eight data bits, no parity,
// no flow control) and whether the exchanges raise RTS. A line opens at the first of these, 9600
// 8N1 with RTS low; a radio found at other settings keeps its own. RTS rises only for a radio
// found with it raised, and even then only where the device shows the evidence mayRaiseRts()
// asks for (rtsevidence.h).
struct LineSettings
{
    int bitsPerSecond = 9600;
    int stopBits = 1;
    bool raiseRts = false;

    bool operator==(const LineSettings&) const = default;
};

// One character on a line with these settings: a start bit, eight data bits and the stop bits.
inline constexpr std::chrono::nanoseconds characterTimeAt(const LineSettings& settings)
{
    constexpr long long nanosecondsPerSecond = 1'000'000'000;
    return std::chrono::nanoseconds{(1 + 8 + settings.stopBits) * nanosecondsPerSecond /
                                    settings.bitsPerSecond};
}

// Errors that say the device itself is not there (cable pulled, radio switched off with its USB
// port, a name udev has not made yet), not that one call on it failed.
inline bool meansDeviceGone(int error)
{
    return error == ENOENT || error == EIO || error == ENXIO || error == ENODEV;
}

// Another program that has a device open: its name as the system shows it ("wsjtx") and its
// process. Both are empty where the device was opened by a process the display cannot see.
struct DeviceUser
{
    std::string program;
    int pid = 0;

    bool known() const { return pid != 0; }
    bool operator==(const DeviceUser&) const = default;
};

// Why a device could not be port 1: opening it failed, or the search passed over it.
// What port 1 is: a serial device ("/dev/ttyUSB0") or a rig server ("rigctld at shack-pi:4532"),
// so that nobody need tell them apart by their names.
enum class PortKind { SerialDevice, RigServer };

struct OpenFailure
{
    OpenFailure() = default;
    OpenFailure(std::string failedDevice, int failedWith, std::optional<DeviceUser> holder = {})
        : device(std::move(failedDevice)), error(failedWith), user(std::move(holder))
    {}

    std::string device; // the device path that was tried; empty when no serial port was found
    int error = 0;      // errno of the failing call
    // With EBUSY: the program found holding the device, where one was seen.
    std::optional<DeviceUser> user;
    PortKind kind = PortKind::SerialDevice; // what `device` names

    bool noPortFound() const { return device.empty(); }
    bool operator==(const OpenFailure&) const = default;
};

// What the display does with the radio's serial line, and the pacing hook the reply wait uses.
// The real line is PosixSerialLine; tests script a fake one.
class SerialLine
{
public:
    virtual ~SerialLine() = default;

    // Opens `device` as port 1, raw at 9600 8N1, closing whatever was open first. Empty on
    // success.
    [[nodiscard]] virtual std::optional<OpenFailure> open(const std::string& device) = 0;
    // Closes the line and puts back the line settings the device had when it was opened.
    virtual void close() = 0;
    // Whether `device` could be opened now, asked without opening it (an open raises its modem
    // lines), changing anything or closing what is open: 0, or the errno opening it would fail
    // with, as far as that can be seen without opening. A line that cannot tell
    // answers 0, and the device is then tried for real.
    virtual int checkOpenable(const std::string& device) const
    {
        (void)device;
        return 0;
    }
    // Sets the open line's speed and stop bits, and lowers RTS for settings that keep it low (a
    // radio keyed by RTS transmits while it is high). Never raises a control line. Input waiting
    // at the old speed is dropped. A line that cannot change its speed answers false.
    virtual bool configure(const LineSettings& settings)
    {
        (void)settings;
        return false;
    }
    // The settings the line now has: those of open(), until configure() changes them.
    virtual LineSettings settings() const { return {}; }
    // Raises RTS. Called only by startExchange() (catexchanges.h), and there only where the
    // settings and the device's evidence allow it.
    virtual void raiseRts() = 0;
    // Whether the device asserts CTS: its own handshake output, with which a radio that sends
    // only while RTS is raised shows itself (rtsevidence.h). Empty where the line has no modem
    // lines to ask.
    virtual std::optional<bool> clearToSend() { return std::nullopt; }
    // Drops every character waiting in the receive buffer.
    virtual void discardInput() = 0;
    // Sends every character of the text, adding nothing.
    virtual void write(std::string_view text) = 0;
    // Characters waiting in the receive buffer, returned at once.
    virtual int count() = 0;
    // Every waiting character, in order of arrival.
    virtual std::string read() = 0;

    virtual bool isOpen() const = 0;
    // The device that is port 1 while the line is open, and after a close the one it was.
    virtual std::string device() const { return {}; }
    // The device went away while open (cable pulled, radio switched off with its USB port): every
    // exchange now times out at once, and only closing and opening the line again can help.
    virtual bool isLost() const = 0;
    // Another program opened the device while the line had it: the line has stopped writing, every
    // exchange times out at once, and close() leaves the device's settings as they are (they are
    // the other program's now). Names the program where it can be seen.
    virtual std::optional<DeviceUser> displacedBy() const { return std::nullopt; }
    // Ends the reply wait that is running, and any later one, at once, as a time-out. The one
    // operation that may be called from another thread.
    virtual void interruptWaits() {}
    // Lifts interruptWaits(): later waits run their course again. Called once the thread that
    // was interrupted has stopped, and by open().
    virtual void resumeWaits() {}

    // The reply wait is counted in polls of count(); poll k falls due k x 10 us after the
    // command was written (k x 15 us on a line whose radio answered after a wait gave up). Lets
    // time pass until poll `next` is due or until `minimumCount` characters wait, but no later than
    // poll `last`, and returns the number of the poll that is due now (never less than `next`). A
    // line without a clock answers `next` at once, so the counted loop runs poll by poll.
    virtual long awaitPoll(long next, long last, int minimumCount)
    {
        (void)last;
        (void)minimumCount;
        return next;
    }
};
