// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Cuts the bytes arriving on the line into commands, each ending in ";". The bytes of one
// command may come in several reads and one read may carry several commands.
class CatFramer
{
public:
    // A command longer than this without its ";" is noise; only its tail is kept, so the
    // buffer stays small and the next ";" still ends a (rejected) command.
    static constexpr std::size_t maxCommandLength = 32;

    // Returns the commands completed by these bytes, ";" included, in order. Carriage returns
    // and line feeds are dropped, so a person typing into the line from a terminal is heard.
    std::vector<std::string> feed(std::string_view bytes);

    // The bytes of a command not yet ended.
    const std::string& pending() const { return m_pending; }
    // Forgets a command begun, as noise on the line spoils it.
    void clear() { m_pending.clear(); }

private:
    std::string m_pending;
};
