// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// The built radio simulator as a child process, driven by script lines on its standard input.
// Shared by the simulator's own process tests, the end-to-end tests and the benchmarks; each
// defines RADIOSIM_PATH.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

#ifndef RADIOSIM_PATH
#error "RADIOSIM_PATH names the built radiosim executable"
#endif

class RadioSimProcess
{
public:
    RadioSimProcess() = default;
    RadioSimProcess(const RadioSimProcess&) = delete;
    RadioSimProcess& operator=(const RadioSimProcess&) = delete;
    ~RadioSimProcess() { stop(); }

    // Starts the radio on a pseudo-terminal linked at `link`, driven from standard input and
    // answering after `answerDelay`, and returns once it has said the line is up. False when it
    // did not come up in time.
    bool start(const QString& link, std::chrono::milliseconds answerDelay)
    {
        return start(link, {"--stdin", "--delay", QString::number(answerDelay.count())});
    }

    // The same with any other options after the link ("--tour", "--script FILE", ...).
    bool start(const QString& link, const QStringList& options)
    {
        if (!m_errorFile.isEmpty())
            m_process.setStandardErrorFile(m_errorFile, QIODevice::Append);
        else
            m_process.setProcessChannelMode(m_keepErrors ? QProcess::SeparateChannels
                                                         : QProcess::ForwardedErrorChannel);
        m_process.start(RADIOSIM_PATH, QStringList{"--link", link} + options);
        if (!m_process.waitForStarted(startLimitMs))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(startLimitMs))
                return false;
        }
        return m_process.readLine() == "ready " + QFile::encodeName(link) + "\n";
    }

    // Hands the radio script lines ("freq 14.070000", "silent on", ...), one per line.
    bool send(const QByteArray& lines)
    {
        QByteArray text = lines;
        if (!text.endsWith('\n'))
            text += '\n';
        return m_process.write(text) == text.size() && m_process.waitForBytesWritten(startLimitMs);
    }

    // From the next start on, what the radio says on standard error ("heard FA;" with --verbose)
    // is kept for errors() rather than passed on ...
    void keepErrors() { m_keepErrors = true; }
    // ... which gives everything it said there since the last call.
    QString errors() { return QString::fromLatin1(m_process.readAllStandardError()); }
    // ... or goes to `file`, for a test that reads it while the radio runs.
    void sendErrorsTo(const QString& file) { m_errorFile = file; }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    bool waitForExit() { return m_process.waitForFinished(startLimitMs); }
    QProcess& process() { return m_process; }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(startLimitMs)) {
            m_process.kill();
            m_process.waitForFinished(startLimitMs);
        }
    }

private:
    static constexpr int startLimitMs = 5000;

    QProcess m_process;
    bool m_keepErrors = false;
    QString m_errorFile;
};
