// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "element.h"

#include <QString>
#include <QStringList>
#include <QTest>

// Records, in order, the name of every element that reports a real change; writing a value a
// property already holds reports nothing.
class ElementChanges final : public ElementObserver
{
public:
    void elementChanging(const Element&) override {}
    void elementChanged(const Element& element) override
    {
        sequence << QString::fromStdString(element.name());
    }

    // How many changes one element reported.
    int count(const QString& name) const { return int(sequence.count(name)); }
    // The elements that changed, each once, sorted.
    QStringList changed() const
    {
        QStringList names = sequence;
        names.removeDuplicates();
        names.sort();
        return names;
    }
    void reset() { sequence.clear(); }

    QStringList sequence;
};

// Qt Test compares floats fuzzily; line end points must be the exact single-precision value.
inline QString describeFloats(float actual, float expected)
{
    return QStringLiteral("got %1, expected %2").arg(actual, 0, 'g', 9).arg(expected, 0, 'g', 9);
}
#define VERIFY_EXACTLY(actual, expected)                                                           \
    QVERIFY2((actual) == (expected), qPrintable(describeFloats((actual), (expected))))
