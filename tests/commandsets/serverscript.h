// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// A rig server's answers scripted on a fake line, for the servers' protocol tables: each row a
// list of answers, one to each question in turn, "-" for none.

#include "commandset.h"
#include "scriptedline.h"
#include "tickwords.h"

#include <QStringList>

#include <initializer_list>
#include <string>

// The line as a connection to a server at `address`.
inline ScriptedLine serverLine(const std::string& address)
{
    ScriptedLine line;
    (void)line.open(address);
    return line;
}

inline QStringList replyList(std::initializer_list<std::string> replies)
{
    QStringList list;
    for (const std::string& reply : replies)
        list << QString::fromStdString(reply);
    return list;
}

inline void scriptReplies(ScriptedLine& line, const QStringList& replies)
{
    for (const QString& reply : replies) {
        if (reply == "-")
            line.stayQuiet();
        else
            line.answer(reply.toStdString());
    }
}

// "VFO A, 14.070000, USB-D/not cw" for a whole tick; one that stopped ends with the question that
// went unanswered: "VFO A, time-out at f refused".
inline QString heardThrough(const TickAnswers& answers, const CommandSet& set)
{
    QStringList parts = tickWords(answers);
    if (!answers.mode)
        parts << "time-out at " + text(set.unansweredCommand(answers)) +
                     (answers.refused ? " refused" : "");
    return parts.join(", ");
}

// One tick of `set` on a server that answers `replies`, in words; the line for a look at what
// was asked.
template <typename Set>
QString tickThrough(Set& set, ScriptedLine& line, const QStringList& replies)
{
    scriptReplies(line, replies);
    set.setAnswerBound(2000);
    return heardThrough(set.tick(line), set);
}
