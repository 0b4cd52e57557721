// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// A tick's answers in words, for the command sets' tables: "VFO A", "14.074000", "USB/not cw",
// as far as the tick got.

#include "tickanswers.h"

#include <QString>
#include <QStringList>

#include <string_view>

inline QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

inline QStringList tickWords(const TickAnswers& answers)
{
    QStringList words;
    if (answers.vfo)
        words << text(answers.vfo->vfoText);
    if (answers.frequency)
        words << QString::number(*answers.frequency, 'f', 6);
    if (answers.mode)
        words << text(answers.mode->modeText) + "/" + text(answers.mode->modeClass);
    return words;
}
