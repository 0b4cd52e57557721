// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "modemlinehistory.h"
#include "modemlinerecord.h"

#include <optional>
#include <string>
#include <vector>

// The radio's side of the emulated modem lines (tools/modemlines): it names the terminal end whose
// lines the display's process emulates, asserts CTS or not, and follows the log of DTR and RTS
// that the display's process appends to, woken by inotify as the log grows.
class ModemLineWatch
{
public:
    ModemLineWatch() = default;
    ModemLineWatch(const ModemLineWatch&) = delete;
    ModemLineWatch& operator=(const ModemLineWatch&) = delete;
    ~ModemLineWatch();

    // Writes the terminal's path and CTS into `folder` and starts an empty log there. Empty on
    // success, else why.
    std::optional<std::string> open(const std::string& folder, const std::string& terminal,
                                    bool clearToSend);

    // Readable when the log has grown; -1 before open().
    int fd() const { return m_inotify; }
    struct Change
    {
        modemlines::Record record;
        bool keyingChanged = false; // whether a line is held high changed with it
        bool keyed = false;         // a line is held high after it
    };
    // The records added to the log since the last call, in order, each already taken into
    // history(). Reads the file itself, so it is up to date whatever the inotify events say.
    std::vector<Change> readNew();
    const modemlines::History& history() const { return m_history; }

private:
    int m_inotify = -1;
    std::string m_logPath;
    long long m_offset = 0;
    std::string m_partial; // a record whose end has not been written yet
    modemlines::History m_history;
};
