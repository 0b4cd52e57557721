// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "openfailurewords.h"

#include "portsearch.h"
#include "portstatus.h"

#include <cerrno>
#include <cstring>

QString errorText(int error)
{
    if (error == passedOverAsNotARadio)
        return PortStatus::tr("not a radio");
    if (error == passedOverAsKeyingPort)
        return PortStatus::tr("the radio's keying port");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString programName(const DeviceUser& user)
{
    return user.known() ? QString::fromLocal8Bit(user.program) : PortStatus::tr("another program");
}

QString userText(const DeviceUser& user)
{
    if (!user.known())
        return programName(user);
    return PortStatus::tr("%1 (process %2)").arg(programName(user)).arg(user.pid);
}

QString reasonText(const OpenFailure& failure)
{
    if (failure.error == EBUSY && failure.user)
        return PortStatus::tr("in use by %1").arg(userText(*failure.user));
    return errorText(failure.error);
}
