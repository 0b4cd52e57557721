// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polling.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

// Records everything a poller tells, in order, as words a test can compare: "answers VFO A 14.07
// CW", "opened /dev/fake", "opened rigctld at localhost:4532 server", "opened /dev/b passed /dev/a
// 16", "failed /dev/fake 2", "failed /dev/fake 16 by wsjtx", "lost /dev/fake waiting", "heard
// answering", "heard not-answering MD;", "heard silent several". Safe to be told from another
// thread.
class PollRecorder final : public PollListener
{
public:
    void tickAnswered(const TickAnswers& answers) override
    {
        QString said = QStringLiteral("answers");
        if (answers.vfo)
            said += ' ' + QString::fromLatin1(answers.vfo->vfoText);
        if (answers.frequency)
            said += ' ' + QString::number(*answers.frequency, 'g', 12);
        if (answers.mode)
            said += ' ' + QString::fromLatin1(answers.mode->modeText);
        const std::lock_guard lock(m_mutex);
        m_handedOver.push_back(answers);
        m_events << said;
    }
    void portOpened(const std::string& device, PortKind kind,
                    const std::vector<OpenFailure>& passedOver) override
    {
        QString said = "opened " + QString::fromStdString(device);
        if (kind == PortKind::RigServer)
            said += " server";
        for (const OpenFailure& failure : passedOver)
            said += QStringLiteral(" passed %1 %2")
                        .arg(QString::fromStdString(failure.device))
                        .arg(failure.error);
        say(said);
    }
    void portFailed(const OpenFailure& failure) override
    {
        QString said = QStringLiteral("failed %1 %2")
                           .arg(QString::fromStdString(failure.device))
                           .arg(failure.error);
        if (failure.user)
            said += " by " + QString::fromStdString(failure.user->program);
        say(said);
    }
    void portLost(const std::string& device, PortKind, bool waitingForIt) override
    {
        say("lost " + QString::fromStdString(device) + (waitingForIt ? " waiting" : ""));
    }
    void radioHeard(const RadioHearing& hearing) override
    {
        static constexpr const char* states[] = {
            "waiting", "answering", "silent", "not-answering", "refusing", "searching", "no-speed"};
        QString said = QStringLiteral("heard ") + states[int(hearing.state)];
        if (!hearing.command.empty())
            said += ' ' +
                    QString::fromLatin1(hearing.command.data(), qsizetype(hearing.command.size()));
        if (!hearing.radio.empty())
            said += QStringLiteral(" %1 at %2")
                        .arg(QString::fromStdString(hearing.radio))
                        .arg(hearing.bitsPerSecond);
        if (hearing.severalDevices)
            said += QStringLiteral(" several");
        say(said);
    }

    QStringList events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<TickAnswers> handedOver() const
    {
        const std::lock_guard lock(m_mutex);
        return m_handedOver;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_events.clear();
        m_handedOver.clear();
    }

private:
    void say(const QString& event)
    {
        const std::lock_guard lock(m_mutex);
        m_events << event;
    }

    mutable std::mutex m_mutex;
    QStringList m_events;
    std::vector<TickAnswers> m_handedOver;
};
