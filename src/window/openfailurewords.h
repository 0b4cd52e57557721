// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <QString>

// The words the port status uses for why a device is not port 1, in its translation context.

// Why a device failed to open: the system's words for the errno; or why the search passed it
// over unopened, in the search's own words for what the device said it is.
QString errorText(int error);
// The program that has the port open: "wsjtx", or "another program" where it cannot be seen.
QString programName(const DeviceUser& user);
// The same with its process: "wsjtx (process 4242)".
QString userText(const DeviceUser& user);
// Why a device is not port 1, after its name: "in use by wsjtx (process 4242)", or the error.
QString reasonText(const OpenFailure& failure);
