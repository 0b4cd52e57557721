// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiodevice.h"

#include <utility>

void RadioDevice::opened(DeviceIdentity identity)
{
    m_open = std::move(identity);
    // The radio back: under its new name and node, with what is known of it now.
    if (m_radio && m_radio->recognises(m_open)) {
        m_radio->name = m_open.name;
        m_radio->node = m_open.node;
        m_radio->join(m_open);
    }
}

void RadioDevice::answered()
{
    if (!m_radio)
        m_radio = m_open;
}

void RadioDevice::refresh(const std::function<PortLook()>& search)
{
    // Names tell nothing more of a device known by its own name or by its USB facts, and udev
    // makes a device's by-id and by-path names together.
    if (!m_radio || m_radio->named || m_radio->usb ||
        (!m_radio->byId.empty() && !m_radio->byPath.empty()))
        return;
    const PortLook look = search();
    // The device is held open, so no other device can have its node meanwhile.
    for (std::size_t index = 0; index < look.devices.size(); ++index) {
        const DeviceIdentity now = look.identity(index);
        if (now.node == m_radio->node)
            m_radio->join(now);
    }
}

std::optional<std::size_t> RadioDevice::findIn(const PortLook& look) const
{
    if (!m_radio)
        return std::nullopt;
    for (std::size_t index = 0; index < look.devices.size(); ++index) {
        if (m_radio->recognises(look.identity(index)))
            return index;
    }
    return std::nullopt;
}
