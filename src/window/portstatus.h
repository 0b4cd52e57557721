// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiohearing.h"
#include "serialline.h"

#include <QString>

#include <optional>
#include <string>

// What the operator is told about port 1: while it is not open, the text of the one message
// window (which closes itself once the port opens); at all times a line naming the device and
// whether the radio answers on it, for the readouts' tooltip and the window's accessible
// description.
class PortStatus
{
public:
    void opened(const std::string& device);
    void failed(const OpenFailure& failure);
    void lost(const std::string& device);
    void heard(const RadioHearing& hearing);

    // The message while the port is not open; nothing once it is.
    std::optional<QString> message() const;
    // "Port 1: /dev/serial/by-id/usb-…, radio answering" and the like.
    QString summary() const;

private:
    enum class State { Open, Failed, Lost };

    State m_state = State::Open;
    std::string m_device;
    OpenFailure m_failure;
    RadioHearing m_hearing;
};

// The message shown when port 1 cannot be opened, in words for the operator.
QString openFailureMessage(const OpenFailure& failure);
