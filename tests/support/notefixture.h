// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "bandplannotes.h"
#include "element.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Whole hertz over 10^6, as the radio path forms it: a frequency equal to a bound in hertz is
// then the very double of that bound.
inline double mhz(qint64 hertz)
{
    return static_cast<double>(hertz) / 1e6;
}

// The 49 note labels as the face builds them: hidden until a tick shows one.
struct NoteFixture
{
    std::vector<std::unique_ptr<Label>> labels;
    NoteLabels notes{};

    NoteFixture()
    {
        for (std::size_t index = 0; index < noteCount; ++index) {
            const BandPlanNote& note = bandPlanNotes[index];
            labels.push_back(
                std::make_unique<Label>(note.element, TwipRect{}, note.caption, LabelStyle{}));
            labels.back()->setVisible(false);
            notes[index] = labels.back().get();
        }
    }
    QStringList shown() const
    {
        QStringList names;
        for (const auto& label : labels) {
            if (label->visible())
                names << QString::fromStdString(label->name());
        }
        return names;
    }
};
