// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "deviceidentity.h"
#include "portsearch.h"

#include <functional>
#include <optional>
#include <string>

// The radio, once a device has answered as one, remembered by what identifies its device rather
// than by one name. Unplugged or switched off, it comes back under whatever name the system gives
// it then, while its old name may go to the next device plugged in (a GPS, a keyer): only a
// device with the radio's identity is the radio, and none other is port 1 for the rest of the run.
class RadioDevice
{
public:
    // A device was opened as port 1; `identity` as the search offered it.
    void opened(DeviceIdentity identity);
    // The open device answered as a radio: from now on it is the radio.
    void answered();
    // Whether a device has answered as the radio.
    explicit operator bool() const { return m_radio.has_value(); }
    // The name the radio's device was last open under.
    std::string name() const { return m_radio ? m_radio->name : std::string(); }

    // While the radio's device is open: names the system made for it since it was heard (udev's
    // links, a moment after the kernel's node) join what identifies it. `search` is run only
    // while they may still come and would tell something.
    void refresh(const std::function<PortLook()>& search);
    // While the radio is away: where `look` offers the radio's device, if it does.
    std::optional<std::size_t> findIn(const PortLook& look) const;

private:
    DeviceIdentity m_open;                 // of the device open, or last opened
    std::optional<DeviceIdentity> m_radio; // under the name and node it was last open with
};
