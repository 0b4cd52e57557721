// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "scriptrunner.h"

#include <algorithm>

namespace {

std::string lineError(int lineNumber, const std::string& why)
{
    return "line " + std::to_string(lineNumber) + ": " + why;
}

} // namespace

ParsedScript parseScript(std::string_view text)
{
    ParsedScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        ParsedLine parsed = parseScriptLine(line);
        if (parsed.command)
            script.commands.push_back(*parsed.command);
        else if (!parsed.error.empty())
            script.errors.push_back(lineError(lineNumber, parsed.error));
    }
    return script;
}

void ScriptRunner::load(std::vector<ScriptCommand> commands, bool loop)
{
    const bool waits = std::any_of(commands.begin(), commands.end(), [](const ScriptCommand& c) {
        return c.kind == ScriptCommand::Kind::Wait && c.duration.count() > 0;
    });
    m_commands = std::move(commands);
    m_next = 0;
    m_loop = loop && waits;
    m_waitUntil.reset();
}

std::vector<std::string> ScriptRunner::feed(std::string_view text)
{
    std::vector<std::string> errors;
    for (char c : text) {
        if (c != '\n') {
            m_unfinishedLine += c;
            continue;
        }
        const std::string line = std::move(m_unfinishedLine);
        m_unfinishedLine.clear();
        for (std::string& error : takeLine(line))
            errors.push_back(std::move(error));
    }
    return errors;
}

std::vector<std::string> ScriptRunner::finish()
{
    if (m_unfinishedLine.empty())
        return {};
    const std::string line = std::move(m_unfinishedLine);
    m_unfinishedLine.clear();
    return takeLine(line);
}

std::vector<std::string> ScriptRunner::takeLine(std::string_view line)
{
    ++m_lineNumber;
    ParsedLine parsed = parseScriptLine(line);
    if (!parsed.error.empty())
        return {lineError(m_lineNumber, parsed.error)};
    if (parsed.command) {
        // Commands already carried out are of no more use unless the script loops.
        if (!m_loop && m_next == m_commands.size()) {
            m_commands.clear();
            m_next = 0;
        }
        m_commands.push_back(*parsed.command);
    }
    return {};
}

std::optional<ScriptCommand> ScriptRunner::next(Clock::time_point now)
{
    if (m_waitUntil) {
        if (now < *m_waitUntil)
            return std::nullopt;
        m_waitUntil.reset();
    }
    if (m_next == m_commands.size() && m_loop)
        m_next = 0;
    if (m_next == m_commands.size())
        return std::nullopt;
    const ScriptCommand command = m_commands[m_next++];
    if (command.kind == ScriptCommand::Kind::Wait)
        m_waitUntil = now + command.duration;
    return command;
}

std::optional<ScriptRunner::Clock::time_point> ScriptRunner::wakeAt(Clock::time_point now) const
{
    if (m_waitUntil)
        return *m_waitUntil;
    if (m_next < m_commands.size() || (m_loop && !m_commands.empty()))
        return now;
    return std::nullopt;
}
