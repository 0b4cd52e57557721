// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// The simulated radio a command line plays, for the simulator's tests without a pseudo-terminal.

#include "options.h"
#include "transceiver.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

// The radio of the options given after "--link r": "--radio ic7300 --transceive".
inline Transceiver radioOf(const QString& options)
{
    std::vector<std::string> owned{"--link", "r"};
    for (const QString& option : options.split(' ', Qt::SkipEmptyParts))
        owned.push_back(option.toStdString());
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    const ParsedOptions parsed = parseOptions(views);
    if (!parsed.error.empty())
        qFatal("radio options \"%s\": %s", qPrintable(options), parsed.error.c_str());
    return Transceiver(parsed.options.radio);
}
