// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiohearing.h"
#include "serialline.h"

#include <QCoreApplication>
#include <QString>

#include <optional>
#include <string>
#include <vector>

// What the operator is told about port 1, and the one place the window keeps the port's state:
// at all times a line naming the device and whether the radio answers on it, for the readouts'
// tooltip and the window's accessible description; a few words of it for the status line on the
// face; whether what the face shows is the radio's now; and, where the state has one, a message
// in full. The message opens a window only where the operator must act; the events of an
// ordinary day (the radio switched off, another program on its port, a rig server closed) are
// told on the status line alone, whose tooltip carries the message.
class PortStatus
{
    Q_DECLARE_TR_FUNCTIONS(PortStatus)

public:
    // Each state of port 1 the operator tells apart at a glance: one row of the state table a
    // state, in this order. Refusing is the last: the table's size is counted from it.
    enum class Glance {
        Looking,            // before the first try at the port
        NoPort,             // no serial port found
        NoPermission,       // the user may not open the device
        Unopened,           // the device could not be opened for another reason
        ServerUnreached,    // the rig server named for port 1 could not be reached
        InUse,              // another program has the device open
        RadioInUse,         // another program has the radio's device open; it alone is waited for
        Lost,               // the open device went away before the radio answered on it
        LostRadio,          // the radio's device went away; it alone is waited for
        Waiting,            // open, no whole tick answered yet
        Answering,          // whole ticks are answered, at the first tick's speed
        AnsweringAs,        // whole ticks are answered by a radio the search found, or found before
        Searching,          // looking for the radio's speed
        NoSpeed,            // nothing answered at any speed
        Silent,             // nothing answered for a second
        NotAnswering,       // a command of the tick goes unanswered
        Served,             // read through a rig server, which named no model
        ServedAs,           // read through a rig server, which named the model
        ServerAlone,        // the rig server answers, its radio does not
        ServerNotAnswering, // the rig server does not answer a command of the tick
        ServerGone,         // the rig server that was port 1 went away; its serial port is tried
        Refusing            // a command of the tick is refused
    };

    void opened(const std::string& device, PortKind kind,
                const std::vector<OpenFailure>& passedOver);
    void failed(const OpenFailure& failure);
    void lost(const std::string& device, PortKind kind, bool waitingForIt);
    void heard(const RadioHearing& hearing);

    // Why port 1 could not be opened, while it is not open.
    std::optional<OpenFailure> failure() const;
    // The message in full, in the states that have one.
    std::optional<QString> message() const;
    // Whether the message opens a window: only where the operator must act on it.
    bool opensWindow() const;
    // The summary, and the message below it where there is one: the status line's tooltip and
    // accessible description, so that what a window would say is never lost.
    QString details() const;
    // "Port 1: /dev/serial/by-id/usb-…, radio answering" and the like.
    QString summary() const;
    Glance glance() const;
    // "FT-991A · ttyUSB0 · 38400 bit/s", "no answer since 23:16:05" and the like.
    QString statusLine() const;
    // Whether the readouts, the marker and the notes show what the radio says now: false while
    // the port is not open and while the radio has not answered a whole tick for a second.
    bool live() const;

    // The message shown when a device cannot be port 1, in words for the operator.
    // `waitedForAlone`: the device is the radio's, heard earlier in this run, and no other is
    // tried meanwhile.
    static QString openFailureMessage(const OpenFailure& failure, bool waitedForAlone = false);

private:
    enum class State { Looking, Open, Failed, Lost };

    // The state of the port itself, before a closed server's going is put first.
    Glance portGlance() const;
    // `text` with the fields in braces filled in from what the status knows.
    QString filled(const char* text) const;
    QString commandText() const;

    State m_state = State::Looking; // until the polling's first try at the port
    std::string m_device;
    PortKind m_kind = PortKind::SerialDevice; // what m_device names
    QString m_deviceShort;       // the device as the status line names it, kept while it is lost
    bool m_waitingForIt = false; // lost, and the radio's: with Lost, and Failed after it
    bool m_openedOnce = false;   // a port was open in this run: a failure is no longer start-up's
    std::vector<OpenFailure> m_passedOver;
    OpenFailure m_failure;
    RadioHearing m_hearing;
    // The rig server that was port 1 and went away, told beside the serial port polled in its
    // place until the radio answers there, and in its place while that port is only tried.
    std::string m_serverGone;
};
