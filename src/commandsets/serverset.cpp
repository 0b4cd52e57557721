// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "serverset.h"

#include "catexchanges.h"
#include "civset.h"
#include "flrigset.h"
#include "rigctldset.h"
#include "servermodes.h"
#include "yaesuset.h"

#include <algorithm>

std::unique_ptr<ServerSet> makeServerSet(ServerProtocol protocol)
{
    // Any protocol but flrig gets the rigctld set.
    if (protocol == ServerProtocol::Flrig)
        return std::make_unique<FlrigSet>();
    return std::make_unique<RigctldSet>();
}

bool serverExchange(SerialLine& line, std::string_view question, long bound,
                    const std::function<bool(std::string_view)>& take)
{
    line.write(question);
    long counter = 0;
    // The loop ends once the count that awaitPoll returns reaches `bound`, or the line closes.
    while (counter < bound && line.isOpen()) {
        counter = line.awaitPoll(counter + 1, bound, 1);
        // What arrived is handed to `take` before isLost() is checked, so an answer that came in
        // with the loss can still complete the exchange.
        if (line.count() > 0 && take(line.read()))
            return true;
        if (line.isLost())
            return false;
    }
    return false;
}

bool connectAgainIfNeeded(SerialLine& line, bool& stale)
{
    // A connection still open, not lost and not stale is used as it is.
    if (line.isOpen() && !line.isLost() && !stale)
        return true;
    const std::string address = line.device();
    line.close();
    // The stale mark is cleared whatever the reopening does.
    stale = false;
    if (line.open(address)) {
        line.close();
        return false;
    }
    return true;
}

std::optional<std::size_t>
LineCutter::feed(std::string_view text,
                 const std::function<bool(std::string_view line, bool overlong)>& line)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '\n') {
            // Characters past `m_longest` are dropped and the line marked overlong: with 256, a
            // 300-character line is handed over once as an empty view flagged overlong.
            if (m_line.size() < m_longest)
                m_line += c;
            else
                m_overlong = true;
            continue;
        }
        std::string whole;
        // The swap empties m_line for the next line. An unended line stays in m_line across calls
        // to feed().
        whole.swap(m_line);
        const bool overlong = m_overlong;
        m_overlong = false;
        // The "\r" is dropped only from a line that was kept.
        if (!overlong && !whole.empty() && whole.back() == '\r')
            whole.pop_back();
        if (line(overlong ? std::string_view() : std::string_view(whole), overlong))
            return at + 1;
    }
    return std::nullopt;
}

ModeReading serverMode(std::string_view name)
{
    if (name.empty())
        return {};
    // rigctld's own names come first, so "PKTUSB" reads as "USB-D".
    const auto named = std::ranges::find(serverModeNames, name, &ServerMode::serverName);
    if (named != serverModeNames.end())
        return ModeReading{named->modeText, named->modeClass};
    // The display's own words for the modes of the sets it reads directly.
    const auto kenwood = std::ranges::find(modeTable, name, &ModeCode::modeText);
    if (kenwood != modeTable.end())
        return ModeReading{kenwood->modeText, kenwood->modeClass};
    const auto yaesu = std::ranges::find(yaesuModeTable, name, &ModeCode::modeText);
    if (yaesu != yaesuModeTable.end())
        return ModeReading{yaesu->modeText, yaesu->modeClass};
    // C4FM is checked on its own because yaesuModeTable gives its code 'E' as PSK.
    if (name == yaesuC4fmMode.modeText)
        return ModeReading{yaesuC4fmMode.modeText, yaesuC4fmMode.modeClass};
    for (const CivMode& mode : civModeTable) {
        if (mode.modeText == name)
            return ModeReading{mode.modeText, mode.modeClass};
        // A data-mode name keeps its own text but takes its base mode's class.
        if (!mode.dataModeText.empty() && mode.dataModeText == name)
            return ModeReading{mode.dataModeText, mode.modeClass};
    }
    return {};
}
