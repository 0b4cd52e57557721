// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "element.h"

#include <QMetaType>
#include <QString>
#include <QtTest/qtestcase.h>

// How Qt Test prints element values when a comparison fails.

inline char* toString(const Rgb& c)
{
    return qstrdup(QString::asprintf("Rgb(%d, %d, %d)", c.red, c.green, c.blue).toUtf8());
}

inline char* toString(const LineEnds& e)
{
    return qstrdup(
        QString::asprintf("(%.9g, %.9g) - (%.9g, %.9g)", e.x1, e.y1, e.x2, e.y2).toUtf8());
}

inline char* toString(const TwipRect& r)
{
    return qstrdup(QString::asprintf("%d, %d, %d x %d", r.left, r.top, r.width, r.height).toUtf8());
}

Q_DECLARE_METATYPE(Rgb)
