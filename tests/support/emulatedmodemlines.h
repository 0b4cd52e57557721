// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// DTR, RTS and CTS emulated on the radio simulator's pseudo-terminal (tools/modemlines), from the
// test's side: the folder the simulator and the program under test share, the environment that
// preloads the library into that program, and the log of the lines. A test that uses it defines
// MODEM_LINES_PATH (dial_runs ... modemlines).

#include "emulation.h"
#include "modemlinehistory.h"
#include "modemlinerecord.h"

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

#ifndef MODEM_LINES_PATH
#error "MODEM_LINES_PATH names the built modemlines library"
#endif

class EmulatedModemLines
{
public:
    explicit EmulatedModemLines(QString folder) : m_folder(std::move(folder)) {}

    // What the simulator is started with to name its terminal in the folder and follow the log.
    QStringList simulatorOptions() const { return {"--modem-lines", m_folder}; }

    // `base` with the library preloaded and the folder named. Under an emulator the program's
    // launcher is the build machine's shell, which must not load an arm64 library: the emulator
    // hands the variable to the program alone. A sanitized program's runtime is not first in the
    // list of libraries then, which is no harm here, as the library does not take its part.
    QProcessEnvironment environment(QProcessEnvironment base) const
    {
        base.insert(modemlines::folderVariable, m_folder);
        const QString library = QStringLiteral(MODEM_LINES_PATH);
        if (underEmulation())
            append(base, "QEMU_SET_ENV", "LD_PRELOAD=" + library, ',');
        else
            append(base, "LD_PRELOAD", library, ':');
        append(base, "ASAN_OPTIONS", "verify_asan_link_order=0", ':');
        return base;
    }

    // The log as it stands; a record still being written is left out.
    std::vector<modemlines::Record> records() const
    {
        QFile log(m_folder + '/' + modemlines::logFile);
        std::vector<modemlines::Record> taken;
        if (!log.open(QIODevice::ReadOnly))
            return taken;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (const auto record = modemlines::parse(line.toStdString()))
                taken.push_back(*record);
        }
        return taken;
    }

    modemlines::History history() const
    {
        modemlines::History lines;
        for (const modemlines::Record& record : records())
            lines.take(record);
        return lines;
    }

    // The log's clock.
    static std::int64_t now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    static void append(QProcessEnvironment& environment, const QString& name, const QString& value,
                       char separator)
    {
        const QString before = environment.value(name);
        environment.insert(name, before.isEmpty() ? value : before + separator + value);
    }

    QString m_folder;
};
